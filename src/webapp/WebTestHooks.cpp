// What only the browser tests and the frame benchmark call; the player's build leaves this file
// out, so a player's page cannot step frames by hand or open a panel its buttons would not.
#include <emscripten.h>

#include "webapp/PageGame.h"

bool WebGame::showPanel(const std::string& address) {
    auto* panel = dynamic_cast<Panel*>(find(address));
    if (!panel)
        return false;
    panel->setShown(true);
    return true;
}

extern "C" {

// One game frame of `realSeconds`, outside the fixed step (the benchmark times frames alone).
EMSCRIPTEN_KEEPALIVE void tycoon_frame(double realSeconds) {
    pageGame()->frame(realSeconds);
}
EMSCRIPTEN_KEEPALIVE double tycoon_time_scale() {
    return pageGame()->timeScale();
}
EMSCRIPTEN_KEEPALIVE int tycoon_show_panel(const char* address) {
    return pageGame()->showPanel(address) ? 1 : 0;
}
}
