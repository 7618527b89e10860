// FirstSaleHint: until the player's first sale of BTC, a hint on the main screen points at the next
// step (buy a GPU, then sell what it mined). Once a sale is made it goes away for good: the
// preference "hintFirstSaleDone" remembers it, outside the record, so a new game or an imported
// save does not bring it back.
#pragma once

#include "host/Controller.h"
#include "host/Element.h"

class BaseSystem;
class Preferences;

class FirstSaleHint : public Controller {
public:
    FirstSaleHint(Preferences& preferences, BaseSystem& base) : baseSystem(base), preferences_(preferences) {}
    const char* name() const override { return "FirstSaleHint"; }
    void Start() override;
    void Update(float deltaTime) override;

    static constexpr const char* doneKey = "hintFirstSaleDone";

    BaseSystem& baseSystem;
    Panel* hint = nullptr;      // the hint as a whole
    Label* buyStep = nullptr;   // while no GPU is owned
    Label* sellStep = nullptr;  // once a GPU mines

    // The first sale: the hint goes and does not come back.
    void FirstSaleMade();
    bool done() const { return done_; }

private:
    void showSteps();

    Preferences& preferences_;
    bool done_ = false;
};
