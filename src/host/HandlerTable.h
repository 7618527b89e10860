// A controller's named handlers as one table: each row a handler's name, the member function it
// calls and the ids it acts on. Screen::add registers the rows under "Controller.Name"; the
// wiring test, the runner's `call` and the web front end find them there, ids included.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/Screen.h"

template <class C>
struct HandlerRow {
    std::string name;  // "GameAndClose", "BuySellGPUArea2"
    std::function<void(C&, const std::string&)> call;
    HandlerIds takes = HandlerIds::None;
    std::vector<std::string> ids;  // with HandlerIds::Listed: the ids it acts on
};

// A handler that acts on the listed ids and ignores any other.
template <class C>
HandlerRow<C> idHandler(std::string name, void (C::*fn)(const std::string&), std::vector<std::string> ids) {
    return {std::move(name), [fn](C& c, const std::string& id) { (c.*fn)(id); }, HandlerIds::Listed,
            std::move(ids)};
}

// A handler whose id is free text (a colour, a number).
template <class C>
HandlerRow<C> textHandler(std::string name, std::function<void(C&, const std::string&)> call) {
    return {std::move(name), std::move(call), HandlerIds::AnyText, {}};
}
template <class C>
HandlerRow<C> textHandler(std::string name, void (C::*fn)(const std::string&)) {
    return textHandler<C>(std::move(name), [fn](C& c, const std::string& id) { (c.*fn)(id); });
}

// A handler that takes no id.
template <class C>
HandlerRow<C> plainHandler(std::string name, void (C::*fn)()) {
    return {std::move(name), [fn](C& c, const std::string&) { (c.*fn)(); }, HandlerIds::None, {}};
}

// Registers every row of `C::handlerTable()` for a controller that lives outside the screen (the
// sound manager kept across screens); Screen::add does this for the screen's own controllers.
template <class C>
void registerHandlerTable(Screen& screen, C& controller) {
    screen.addHandlers(controller, C::handlerTable());
}
