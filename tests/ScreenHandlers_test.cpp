// A controller added to a screen brings its handler table with it: each row is registered under
// the controller's name, with its ids, and calls that controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HandlerTable.h"
#include "host/Screen.h"

namespace {

// A controller with a handler of each kind; each call is written down with the name it came by.
class Lamp : public Controller {
public:
    explicit Lamp(std::string name) : name_(std::move(name)) {}
    const char* name() const override { return name_.c_str(); }
    void Switch(const std::string& id) { calls.push_back(name_ + " switch " + id); }
    void Dim(const std::string& level) { calls.push_back(name_ + " dim " + level); }
    void Off() { calls.push_back(name_ + " off"); }
    static const std::vector<HandlerRow<Lamp>>& handlerTable() {
        static const std::vector<HandlerRow<Lamp>> table = {
            idHandler("Switch", &Lamp::Switch, {"On", "Blink"}),
            textHandler("Dim", &Lamp::Dim),
            plainHandler("Off", &Lamp::Off),
        };
        return table;
    }
    std::vector<std::string> calls;

private:
    std::string name_;
};

// No handler table: nothing to register.
class Clock : public Controller {
public:
    const char* name() const override { return "Clock"; }
};

TEST(ScreenHandlers, AddingAControllerRegistersEveryRowOfItsTableUnderItsName) {
    Screen screen("test");
    Lamp& hall = screen.add<Lamp>("Hall");
    Lamp& porch = screen.add<Lamp>("Porch");
    screen.add<Clock>();

    std::vector<std::string> names;
    for (const auto& [name, handler] : screen.handlers())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Hall.Dim", "Hall.Off", "Hall.Switch", "Porch.Dim",
                                               "Porch.Off", "Porch.Switch"}));

    const Screen::NamedHandler* sw = screen.namedHandler("Porch.Switch");
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->takes, HandlerIds::Listed);
    EXPECT_EQ(sw->ids, (std::vector<std::string>{"On", "Blink"}));
    EXPECT_EQ(screen.namedHandler("Hall.Dim")->takes, HandlerIds::AnyText);
    EXPECT_EQ(screen.namedHandler("Hall.Off")->takes, HandlerIds::None);

    // Each name reaches its own controller.
    (*screen.handler("Porch.Switch"))("Blink");
    (*screen.handler("Hall.Dim"))("40");
    (*screen.handler("Hall.Off"))("");
    EXPECT_EQ(porch.calls, (std::vector<std::string>{"Porch switch Blink"}));
    EXPECT_EQ(hall.calls, (std::vector<std::string>{"Hall dim 40", "Hall off"}));
}

}  // namespace
