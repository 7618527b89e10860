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

template <class C>
void addIdHandler(Screen& screen, const std::string& name, C& controller,
                  void (C::*handler)(const std::string&)) {
    const std::string shortName = name.substr(name.find('.') + 1);
    const std::vector<std::string>& ids = C::handlerIds(shortName);
    screen.addHandler(
        name, [&controller, handler](const std::string& id) { (controller.*handler)(id); },
        ids.empty() ? HandlerIds::AnyText : HandlerIds::Listed, ids);
}

template <class C>
void addHandler(Screen& screen, const std::string& name, C& controller, void (C::*handler)()) {
    screen.addHandler(name, [&controller, handler](const std::string&) { (controller.*handler)(); });
}

}  // namespace

void registerShopHandlers(Screen& screen, BaseSystem& base, ProductionMaxBuy& proMax, ChangeBuySell& buySell,
                          UnlockProduct& unlock) {
    for (int area = 1; area <= areaCount; ++area) {
        const size_t i = static_cast<size_t>(area - 1);
        addIdHandler(screen, "BaseSystem." + BaseSystem::gpuTradeHandlerName(area), base,
                     BaseSystem::gpuTradeHandlers[i]);
        addIdHandler(screen, "BaseSystem." + BaseSystem::energyTradeHandlerName(area), base,
                     BaseSystem::energyTradeHandlers[i]);
        addIdHandler(screen, "UnlockProduct." + UnlockProduct::gpuUnlockHandlerName(area), unlock,
                     UnlockProduct::gpuUnlockHandlers[i]);
        addIdHandler(screen, "UnlockProduct." + UnlockProduct::energyUnlockHandlerName(area), unlock,
                     UnlockProduct::energyUnlockHandlers[i]);
        addHandler(screen, "UnlockProduct.SaveGPUArea" + std::to_string(area), unlock,
                   UnlockProduct::gpuAppliers[i]);
        addHandler(screen, "UnlockProduct.SaveEnergyArea" + std::to_string(area), unlock,
                   UnlockProduct::energyAppliers[i]);
    }
    addIdHandler(screen, "BaseSystem.ChangeTextColor", base, &BaseSystem::ChangeTextColor);
    addIdHandler(screen, "BaseSystem.ChangeTextColor1", base, &BaseSystem::ChangeTextColor1);
    addHandler(screen, "BaseSystem.ToggleTextVisibility", base, &BaseSystem::ToggleTextVisibility);
    addHandler(screen, "ProductionMaxBuy.ChangeBuyMode", proMax, &ProductionMaxBuy::ChangeBuyMode);
    addHandler(screen, "ChangeBuySell.ToggleBuySell", buySell, &ChangeBuySell::ToggleBuySell);
}
