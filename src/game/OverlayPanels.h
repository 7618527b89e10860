// The panels above the main panel, one row each, in the order of SceneManager's fields. GameS
// closes them, the navigation handlers show and hide them through their fields, and the screen's
// layout makes each one, with its look, title and close button, from this one table.
#pragma once

#include <array>
#include <cstddef>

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

inline constexpr size_t overlayPanelCount = 37;
extern const std::array<OverlayPanel, overlayPanelCount> overlayPanels;
