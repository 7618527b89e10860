// A controller of a screen: a creation step and a per-frame step, called by the host in the order
// the screen declares its controllers.
#pragma once

#include <string>
#include <vector>

class Controller {
public:
    virtual ~Controller() = default;
    // The class name, which is also the first part of its elements' addresses.
    virtual const char* name() const = 0;
    // Once, when the screen is created, after every controller of the screen exists.
    virtual void Start() {}
    // Once per frame, with the frame's time in seconds already scaled by the game clock's speed.
    virtual void Update(float deltaTime) { (void)deltaTime; }
    // The names of what the screen's wiring hands this controller after its construction (panels,
    // callbacks) and has not handed it yet; the wiring test asks every controller of a screen.
    virtual std::vector<std::string> unwired() const { return {}; }
};
