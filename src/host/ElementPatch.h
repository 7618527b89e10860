// How a front end learns the element tree: each element as a JSON object of one-letter keys, the
// whole tree once and then the changed elements after each frame. This table is the one list of
// those keys: the writer below takes them from it, and tests hold the page's reader (web/*.js)
// and the README's list to it.
#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>

#include "host/Element.h"

enum class PatchKey : uint8_t {
    Address,
    Kind,
    Parent,
    Role,
    Handler,
    Modal,
    Shown,
    Text,
    Color,
    Fill,
    Enabled,
    Unavailable,
    Value,
    Interactable,
    Count,
};

struct PatchKeyRow {
    PatchKey field;  // the page's name for it is the enumerator's, in lower camel case
    const char* key;
    const char* meaning;
};

// One row a key, in PatchKey's order. A row stays on one line: the page's test reads this table.
// clang-format off
inline constexpr std::array<PatchKeyRow, 15> patchKeys = {{
    {PatchKey::Address,      "a", "the element's address (\"BaseSystem.Cash\")"},
    {PatchKey::Kind,         "k", "its kind: panel, label, image, button, slider, input, group or container (tree only)"},
    {PatchKey::Parent,       "p", "the parent's address, \"\" for the screen's root (tree only)"},
    {PatchKey::Role,         "r", "the layout's role hint, the page's style class r-ROLE (tree only)"},
    {PatchKey::Handler,      "h", "a button's handler, \"Controller.Handler\" (tree only)"},
    {PatchKey::Modal,        "m", "true on a panel that is an overlay: while on screen only the topmost takes input (tree only)"},
    {PatchKey::Shown,        "s", "its own shown flag"},
    {PatchKey::Text,         "t", "a label's text (with its markup) or an input field's text"},
    {PatchKey::Color,        "c", "a label's or an image's colour, \"#RRGGBBAA\""},
    {PatchKey::Fill,         "f", "an image's fill amount, 0 to 1"},
    {PatchKey::Enabled,      "e", "a button takes presses"},
    {PatchKey::Unavailable,  "u", "a button looks unavailable, yet takes the press (which says why)"},
    {PatchKey::Value,        "v", "a slider's value, or a control group's opacity"},
    {PatchKey::Interactable, "i", "a control group takes input"},
    {PatchKey::Count,        "n", "a container's number of copies"},
}};
// clang-format on

constexpr const char* patchKey(PatchKey field) {
    return patchKeys[static_cast<size_t>(field)].key;
}

// An element's state: the address, the shown flag and what its kind carries; what a patch sends.
nlohmann::json elementState(const Element& element);
// The state and what never changes (kind, parent, role, handler, modal): the tree's entries.
nlohmann::json elementDescription(const Element& element);
