// The panels above the main panel, one row each, in the order of SceneManager's fields. GameS
// closes them, the navigation handlers show and hide them through their fields, and the screen's
// layout makes each one, with its look, title and close button, from this one table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "game/SceneManager.h"

struct OverlayPanel {
    Panel* SceneManager::*field;
    const char* name;    // the field's name; the panel's address is "SceneManager.<name>"
    bool closedByGameS;  // every overlay; OfflineGain stays until its own buttons close it
    const char* role;    // "sheet" (a full panel) or "dialog" (a small notice or confirmation)
    const char* title;
    const char* closeHandler;  // the close button's SceneManager handler and id
    const char* closeId;
    const char* closeCaption = "Close";  // "Cancel" where the panel asks a question
};

inline constexpr size_t overlayPanelCount = 38;
extern const std::array<OverlayPanel, overlayPanelCount> overlayPanels;

// The roles of the panels that lie above the game: every row's, and those of the few panels made
// elsewhere (the shell's dialogs, a restore's confirmation). Each such panel is modal: while it is
// on screen only the topmost one takes presses. The scene marks them so; the runner's `click` and
// the page (through the tree's modal flag) both go by that mark.
inline constexpr std::array<std::string_view, 2> overlayRoles = {"sheet", "dialog"};

constexpr bool isOverlayRole(std::string_view role) {
    for (std::string_view r : overlayRoles) {
        if (r == role)
            return true;
    }
    return false;
}
