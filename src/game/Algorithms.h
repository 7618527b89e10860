// Algorithms: the hash-algorithm bonus. `currentAlgoValue` scales all BTC production; it is 1
// until the player chooses an algorithm.
#pragma once

#include "host/Controller.h"
#include "host/Element.h"

class Algorithms : public Controller {
public:
    const char* name() const override { return "Algorithms"; }
    void Start() override { currentAlgoValue = 1.0f; }

    float currentAlgoValue = 1.0f;
    Panel* InfoObject = nullptr;  // the notice shown when the values are redrawn
};
