// AreaMarks: while the map is open, marks the card of the area the player is in (the area whose
// GPU shop is on screen) and takes that card's travel button away: the player is there already.
#pragma once

#include <array>

#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"

class SceneManager;

class AreaMarks : public Controller {
public:
    explicit AreaMarks(SceneManager& sceneManager) : scene(sceneManager) {}
    const char* name() const override { return "AreaMarks"; }
    void Update(float deltaTime) override;

    SceneManager& scene;
    // The "you are here" mark of each area's map card, by area (index area - 1).
    std::array<Label*, areaCount> here{};
    // Each card's "Go there" button, by area.
    std::array<Button*, areaCount> travel{};
};
