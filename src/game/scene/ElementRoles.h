// The roles a layout gives its elements, one list: the page draws a role with the rules of
// web/styles.css (class r-ROLE) or, when it is plain, with its kind's look alone. A test holds the
// layouts and the style sheet to this list.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

enum class RoleLook : unsigned char {
    Styled,  // web/styles.css has rules for it
    Plain,   // its kind's look is enough; the page may still read it (render.js)
};

struct ElementRole {
    std::string_view name;
    RoleLook look;
};

inline constexpr size_t elementRoleCount = 173;
extern const std::array<ElementRole, elementRoleCount> elementRoles;

// The listed role of that name, or none.
const ElementRole* findElementRole(std::string_view name);
