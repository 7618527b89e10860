// Helpers for laying out a screen: make elements with their addresses and roles, and wire
// buttons to the screen's named handlers.
#pragma once

#include <functional>
#include <string>

#include "host/Screen.h"

class SceneBuilder {
public:
    explicit SceneBuilder(Screen& screen) : screen_(screen), tree_(screen.elements()) {}

    ElementTree& tree() { return tree_; }
    Screen& screen() { return screen_; }

    Panel& panel(const std::string& address, Element* parent, const std::string& role, bool shown = true);
    Label& label(const std::string& address, Element* parent, const std::string& role,
                 const std::string& text = {});
    Image& image(const std::string& address, Element* parent, const std::string& role);
    InputField& input(const std::string& address, Element* parent, const std::string& role);
    Slider& slider(const std::string& address, Element* parent, const std::string& role);
    ControlGroup& group(const std::string& address, Element* parent, const std::string& role);
    // A button that calls the screen's handler `handler` with `id` when pressed; `caption` is its
    // text for the front end (a child label "<address>.Text" when not empty).
    Button& button(const std::string& address, Element* parent, const std::string& role,
                   const std::string& handler, const std::string& id, const std::string& caption = {});

    // What every button made from now on does when a player presses it, before its handler (the
    // click effect). Calling the handler by name does not run it.
    std::function<void()> pressEffect;
    // Wraps every press of a button made from now on: it gets the button, its handler's name and
    // id, and the press itself to run, so it can tell what the press did (the action feedback).
    using PressWatch = std::function<void(const Button& button, const std::function<void()>& press)>;
    PressWatch pressWatch;

private:
    Screen& screen_;
    ElementTree& tree_;
};
