/*
 * Turns an element into JSON for front ends in two layers: a small state that can be sent again
 * after a change, and a fuller description built on top of it. Both take their key names from the
 * patchKeys table through patchKey, and pick the kind-specific fields by the element's kind tag.
 */
#include "host/ElementPatch.h"

#include "host/EnumTable.h"

// patchKey indexes the table by enum value, so with the Kind and Parent rows swapped a kind would
// go out under "p"; this stops the build instead.
static_assert(rowsInEnumOrder<&PatchKeyRow::field>(patchKeys),
              "patchKeys lists the keys in PatchKey's order");

nlohmann::json elementState(const Element& e) {
    using K = PatchKey;
    nlohmann::json out = nlohmann::json::object();
    out[patchKey(K::Address)] = e.address();
    out[patchKey(K::Shown)] = e.shown();
    // The casts below are unchecked and rely on each class passing its own kind to the Element
    // constructor.
    switch (e.kind()) {
        case ElementKind::Label: {
            const auto& label = static_cast<const Label&>(e);
            out[patchKey(K::Text)] = label.text();
            out[patchKey(K::Color)] = label.color().toHex();
            break;
        }
        case ElementKind::Image: {
            const auto& image = static_cast<const Image&>(e);
            out[patchKey(K::Fill)] = image.fill();
            out[patchKey(K::Color)] = image.color().toHex();
            break;
        }
        case ElementKind::Button: {
            const auto& button = static_cast<const Button&>(e);
            out[patchKey(K::Enabled)] = button.enabled();
            // Sent inverted: a button whose available() is false gives true here.
            out[patchKey(K::Unavailable)] = !button.available();
            break;
        }
        case ElementKind::Slider:
            out[patchKey(K::Value)] = static_cast<const Slider&>(e).value();
            break;
        case ElementKind::InputField:
            out[patchKey(K::Text)] = static_cast<const InputField&>(e).text();
            break;
        case ElementKind::ControlGroup: {
            const auto& group = static_cast<const ControlGroup&>(e);
            out[patchKey(K::Value)] = group.alpha();
            out[patchKey(K::Interactable)] = group.interactable();
            break;
        }
        case ElementKind::Container:
            out[patchKey(K::Count)] = static_cast<const Container&>(e).count();
            break;
        case ElementKind::Panel:
            break;
    }
    return out;
}

nlohmann::json elementDescription(const Element& e) {
    using K = PatchKey;
    nlohmann::json item = elementState(e);
    item[patchKey(K::Kind)] = elementKindName(e.kind());
    item[patchKey(K::Parent)] = e.parent() ? e.parent()->address() : "";
    item[patchKey(K::Role)] = e.role();
    if (e.kind() == ElementKind::Button)
        item[patchKey(K::Handler)] = static_cast<const Button&>(e).handler();
    // The key is written only for a modal panel, so its absence means not modal.
    if (e.kind() == ElementKind::Panel && static_cast<const Panel&>(e).modal())
        item[patchKey(K::Modal)] = true;
    return item;
}
