/*
 * Makes the screen's elements in the tree, gives them their starting state and returns references
 * that layouts keep or use as parents. A button also gets a press closure, which runs the effect,
 * then finds its handler by name in the screen and passes it the id. A watch, if set, receives
 * that last step as a function and decides when it runs.
 */
#include "game/scene/SceneBuilder.h"

#include "game/OverlayPanels.h"

Panel& SceneBuilder::panel(const std::string& address, Element* parent, const std::string& role, bool shown) {
    Panel& p = tree_.make<Panel>(address, parent, role);
    p.setShown(shown);
    // The role alone decides whether a panel is modal.
    p.setModal(isOverlayRole(role));
    return p;
}

Label& SceneBuilder::label(const std::string& address, Element* parent, const std::string& role,
                           const std::string& text) {
    Label& l = tree_.make<Label>(address, parent, role);
    l.setText(text);
    return l;
}

Image& SceneBuilder::image(const std::string& address, Element* parent, const std::string& role) {
    return tree_.make<Image>(address, parent, role);
}

InputField& SceneBuilder::input(const std::string& address, Element* parent, const std::string& role) {
    return tree_.make<InputField>(address, parent, role);
}

Slider& SceneBuilder::slider(const std::string& address, Element* parent, const std::string& role) {
    return tree_.make<Slider>(address, parent, role);
}

ControlGroup& SceneBuilder::group(const std::string& address, Element* parent, const std::string& role) {
    return tree_.make<ControlGroup>(address, parent, role);
}

Button& SceneBuilder::button(const std::string& address, Element* parent, const std::string& role,
                             const std::string& handler, const std::string& id, const std::string& caption) {
    Button& b = tree_.make<Button>(address, parent, role);
    Screen& screen = screen_;
    // The strings, effect and watch are copied, so changing pressEffect or pressWatch later leaves
    // this button as it is.
    b.wire(handler, id, [&screen, &b, handler, id, effect = pressEffect, watch = pressWatch] {
        if (effect)
            effect();
        const std::function<void()> press = [&screen, &handler, &id] {
            // Looked up at each press, so a handler may be registered after the layout; an unknown
            // name does nothing.
            if (const Screen::Handler* h = screen.handler(handler))
                (*h)(id);
        };
        if (watch)
            watch(b, press);
        else
            press();
    });
    if (!caption.empty())
        label(address + ".Text", &b, "caption", caption);
    return b;
}
