// The named handlers of the shop and the main screen display: trading, the batch mode, the
// buy/sell toggle, unlocking and the energy balance colour.
#include <string>

#include "game/ChangeBuySell.h"
#include "game/ProductionMaxBuy.h"
#include "game/UnlockProduct.h"
#include "game/base/BaseSystem.h"
#include "game/scene/Layout.h"
#include "host/Screen.h"

namespace {

// Registers a method that takes the id. The part of the name after the first dot,
// "ChangeTextColor" for "BaseSystem.ChangeTextColor", is what the controller's class is asked for
// its list of ids. The lambda holds the controller by reference, so the controller must outlive
// the handler.
template <class C>
void addIdHandler(Screen& screen, const std::string& name, C& controller,
                  void (C::*handler)(const std::string&)) {
    const std::string shortName = name.substr(name.find('.') + 1);
    const std::vector<std::string>& ids = C::handlerIds(shortName);
    // A method without listed ids is registered as AnyText, not as Listed with an empty list.
    screen.addHandler(
        name, [&controller, handler](const std::string& id) { (controller.*handler)(id); },
        ids.empty() ? HandlerIds::AnyText : HandlerIds::Listed, ids);
}

// For methods without an argument: the id is accepted and dropped. The controller must outlive the
// handler here too.
template <class C>
void addHandler(Screen& screen, const std::string& name, C& controller, void (C::*handler)()) {
    screen.addHandler(name, [&controller, handler](const std::string&) { (controller.*handler)(); });
}

}  // namespace

// Trade and unlock names come from the same functions that layoutShops uses for its buttons; a
// button finds its handler by this text alone, so both sides must change together.
void registerShopHandlers(Screen& screen, BaseSystem& base, ProductionMaxBuy& proMax, ChangeBuySell& buySell,
                          UnlockProduct& unlock) {
    for (Family family : families) {
        const size_t f = familyIndex(family);
        for (int area = 1; area <= areaCount; ++area) {
            // Areas count from 1 but the method tables from 0, so area 1 uses slot 0.
            const size_t i = static_cast<size_t>(area - 1);
            addIdHandler(screen, "BaseSystem." + BaseSystem::tradeHandlerName(family, area), base,
                         BaseSystem::tradeHandlers[f][i]);
            addIdHandler(screen, "UnlockProduct." + UnlockProduct::unlockHandlerName(family, area), unlock,
                         UnlockProduct::unlockHandlers[f][i]);
            addHandler(screen, "UnlockProduct." + UnlockProduct::applierName(family, area), unlock,
                       UnlockProduct::appliers[f][i]);
        }
    }
    addIdHandler(screen, "BaseSystem.ChangeTextColor", base, &BaseSystem::ChangeTextColor);
    addIdHandler(screen, "BaseSystem.ChangeTextColor1", base, &BaseSystem::ChangeTextColor1);
    addHandler(screen, "BaseSystem.ToggleTextVisibility", base, &BaseSystem::ToggleTextVisibility);
    addHandler(screen, "ProductionMaxBuy.ChangeBuyMode", proMax, &ProductionMaxBuy::ChangeBuyMode);
    addHandler(screen, "ChangeBuySell.ToggleBuySell", buySell, &ChangeBuySell::ToggleBuySell);
}
