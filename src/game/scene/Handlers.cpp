// The named handlers of the central controller that are not trading: what its buttons, the runner
// and the web front end call.
#include "game/base/BaseSystem.h"
#include "game/scene/Layout.h"
#include "host/Screen.h"

void registerHandlers(Screen& screen, BaseSystem& base) {
    screen.addHandler(
        "BaseSystem.OtherButton", [&base](const std::string& id) { base.OtherButton(id); },
        HandlerIds::Listed, BaseSystem::handlerIds("OtherButton"));
    screen.addHandler("BaseSystem.FullReset", [&base](const std::string&) { base.FullReset(); });
}
