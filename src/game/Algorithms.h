// Algorithms: the hash-algorithm bonus. `currentAlgoValue` scales all BTC production; it is 1
// until the player chooses an algorithm.
#pragma once

#include "game/base/ControllerState.h"
#include "host/Controller.h"
#include "host/Element.h"

class Algorithms : public Controller, public HasState {
public:
    const char* name() const override { return "Algorithms"; }
    void Start() override { currentAlgoValue = 1.0f; }

    float currentAlgoValue = 1.0f;
    Panel* InfoObject = nullptr;  // the notice shown when the values are redrawn

    std::vector<StateField> stateFields() override {
        return {stateField("currentAlgoValue", currentAlgoValue)};
    }
};
