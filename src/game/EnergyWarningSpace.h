// EnergyWarningSpace: the room the blinking energy warning takes. It is there for as long as the
// energy falls short, so the central controller's blink hides and shows the words within it
// without moving anything else; a front end that must not blink (reduced motion) shows the
// warning steadily while the room is there.
#pragma once

#include "host/Controller.h"
#include "host/Element.h"
#include "host/Timers.h"

class AppHost;
class BaseSystem;

class EnergyWarningSpace : public Controller {
public:
    EnergyWarningSpace(AppHost& host, BaseSystem& base) : baseSystem(base), host_(host) {}
    const char* name() const override { return "EnergyWarningSpace"; }
    // Checks now and then at the blink's pace, on the game clock like the blink.
    void Start() override;

    static constexpr double checkInterval = 0.5;

    BaseSystem& baseSystem;
    Panel* space = nullptr;

    void Check();

private:
    AppHost& host_;
};
