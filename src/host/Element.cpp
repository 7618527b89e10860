/*
 * Changes element state and decides whether a button press goes through. Apart from the modal
 * switch, a setter that sees a real change stores it and queues the element with its tree, once
 * until the tree hands the changed elements out. Visibility, containment and input are worked out
 * by walking parent links upward, so descendants need no update when an ancestor changes. A press
 * combines those walks with the tree's topmost modal panel before running the wired action.
 */
#include "host/Element.h"

#include <algorithm>

#include "host/ElementTree.h"

const char* elementKindName(ElementKind kind) {
    switch (kind) {
        case ElementKind::Panel:
            return "panel";
        case ElementKind::Label:
            return "label";
        case ElementKind::Image:
            return "image";
        case ElementKind::Button:
            return "button";
        case ElementKind::Slider:
            return "slider";
        case ElementKind::InputField:
            return "input";
        case ElementKind::ControlGroup:
            return "group";
        case ElementKind::Container:
            return "container";
    }
    return "element";
}

Element::Element(ElementTree& tree, ElementKind kind, std::string address, Element* parent, std::string role)
    : tree_(tree), kind_(kind), address_(std::move(address)), parent_(parent), role_(std::move(role)) {
    if (parent_)
        parent_->children_.push_back(this);
}

void Element::setShown(bool shown) {
    if (shown_ == shown)
        return;
    shown_ = shown;
    markDirty();
}

bool Element::onScreen() const {
    for (const Element* e = this; e; e = e->parent_) {
        if (!e->shown_)
            return false;
    }
    return true;
}

bool Element::within(const Element& ancestor) const {
    for (const Element* e = this; e; e = e->parent_) {
        if (e == &ancestor)
            return true;
    }
    return false;
}

// Only the topmost modal panel on screen counts: if B is made after A and both are on screen, a
// button inside A but outside B is covered, while one inside B is free.
const Panel* Element::behindModal() const {
    const Panel* top = tree_.topModal();
    return top && !within(*top) ? top : nullptr;
}

// The flag keeps an element from entering the tree's list twice; takeDirty clears it again.
void Element::markDirty() {
    if (dirty_)
        return;
    dirty_ = true;
    tree_.noteDirty(*this);
}

void Label::setText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    markDirty();
}

void Label::setColor(Color color) {
    if (color_ == color)
        return;
    color_ = color;
    markDirty();
}

void Image::setFill(float fill) {
    // Clamping comes before the comparison, so setting 1.7 on a full image counts as no change and
    // queues nothing.
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill_ == fill)
        return;
    fill_ = fill;
    markDirty();
}

void Image::setColor(Color color) {
    if (color_ == color)
        return;
    color_ = color;
    markDirty();
}

void Button::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    markDirty();
}

void Button::setAvailable(bool available) {
    if (available_ == available)
        return;
    available_ = available;
    markDirty();
}

void Panel::setModal(bool modal) {
    // noteModal relies on this check: a repeated true would list the panel twice, and a repeated
    // false would erase an entry that is not its own.
    if (modal_ == modal)
        return;
    modal_ = modal;
    tree().noteModal(*this, modal);
}

void Button::wire(std::string handler, std::string id, std::function<void()> action) {
    handler_ = std::move(handler);
    handlerId_ = std::move(id);
    action_ = std::move(action);
}

// The first check that fails supplies the reason, so a disabled button that is also off screen
// reports "disabled". On success the refusal string is left untouched.
bool Button::press(std::string* refusal) {
    auto refuse = [&](const char* why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    if (!enabled_)
        return refuse("disabled");
    if (!onScreen())
        return refuse("not on screen");
    // One group that takes no input blocks everything below it, even if a nearer group is
    // interactable.
    for (const Element* e = parent(); e; e = e->parent()) {
        if (e->kind() == ElementKind::ControlGroup && !static_cast<const ControlGroup*>(e)->interactable()) {
            return refuse("takes no input");
        }
    }
    if (const Panel* cover = behindModal()) {
        if (refusal)
            *refusal = "behind " + cover->address();
        return false;
    }
    if (!action_)
        return refuse("not wired");
    action_();
    return true;
}

void Slider::setValue(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value_ == value)
        return;
    value_ = value;
    markDirty();
}

void InputField::setText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    markDirty();
}

void ControlGroup::setAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha_ == alpha)
        return;
    alpha_ = alpha;
    markDirty();
}

void ControlGroup::setInteractable(bool interactable) {
    if (interactable_ == interactable)
        return;
    interactable_ = interactable;
    markDirty();
}

void ControlGroup::setBlocksPointer(bool blocks) {
    if (blocksPointer_ == blocks)
        return;
    blocksPointer_ = blocks;
    markDirty();
}

Panel& Container::add() {
    // The index is taken before the count grows, so the first copy in "Shop" is "Shop[0]". A
    // copyAddress function must give a new address for each index, since a duplicate aborts in the
    // tree.
    const int index = count_++;
    std::string prefix = copyAddress ? copyAddress(index) : address() + "[" + std::to_string(index) + "]";
    // The tree is reached through the root's owner; copies hang below this container.
    Panel& copy = tree().make<Panel>(prefix, this, "copy");
    builder_(tree(), copy, prefix);
    return copy;
}
