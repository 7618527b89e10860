// XpController: experience and levels. Each frame adds experience from the mining rate and shows
// the level with its progress; reaching the target raises the level by one and the next target by
// 5 %. The level is shown only: nothing else in the game reads it.
#pragma once

#include "game/base/ControllerState.h"
#include "host/Controller.h"
#include "host/Element.h"

class BaseSystem;
class OtherSceneM;

class XpController : public Controller, public HasState {
public:
    XpController(BaseSystem& base, OtherSceneM& shell) : Basesystem(base), otherScene(shell) {}
    const char* name() const override { return "XpController"; }
    void Update(float deltaTime) override;

    BaseSystem& Basesystem;
    OtherSceneM& otherScene;
    Label* LevelText = nullptr;
    Image* XpProgressBar = nullptr;

    // The level label and bar, and at most one level gained.
    void ExperienceController();

    // Level and experience live in the record; the controller keeps none of its own.
    std::vector<StateField> stateFields() override { return {}; }
};
