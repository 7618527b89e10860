// BaseSystem's trading: the fourteen buy/sell handlers of the area shops, written once. A batch
// is bought only whole (slots and Cash) and sold only whole (units owned).
#include "game/ProductionMaxBuy.h"
#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/KindIds.h"

namespace {

const char* const buyGpu = "BuyGPU";
const char* const sellGpu = "SellGPU";
const char* const buyEnergy = "BuyEnergy";
const char* const sellEnergy = "SellEnergy";

// The kind an id names (0 for none) and whether it buys or sells.
struct TradeId {
    int kind;
    bool buying;
};

TradeId parseTradeId(const std::string& id, const char* buyStem, const char* sellStem, int lastKind) {
    if (const int kind = KindIds::kindOf(id, buyStem, 1, lastKind))
        return {kind, true};
    return {KindIds::kindOf(id, sellStem, 1, lastKind), false};
}

std::string areaHandlerName(const char* stem, int area) {
    return stem + (area == 1 ? std::string() : "Area" + std::to_string(area));
}

}  // namespace

using B = BaseSystem;

const std::array<B::IdHandler, areaCount> B::gpuTradeHandlers = {
    &B::BuySellGPU,      &B::BuySellGPUArea2, &B::BuySellGPUArea3, &B::BuySellGPUArea4,
    &B::BuySellGPUArea5, &B::BuySellGPUArea6, &B::BuySellGPUArea7,
};
const std::array<B::IdHandler, areaCount> B::energyTradeHandlers = {
    &B::BuySellEnergy,      &B::BuySellEnergyArea2, &B::BuySellEnergyArea3, &B::BuySellEnergyArea4,
    &B::BuySellEnergyArea5, &B::BuySellEnergyArea6, &B::BuySellEnergyArea7,
};

std::string BaseSystem::gpuTradeHandlerName(int area) {
    return areaHandlerName("BuySellGPU", area);
}

std::string BaseSystem::energyTradeHandlerName(int area) {
    return areaHandlerName("BuySellEnergy", area);
}

void BaseSystem::buySellGpu(int area, const std::string& id) {
    const TradeId t = parseTradeId(id, buyGpu, sellGpu, gpuKindCount);
    if (t.kind == 0)
        return;
    GpuKind& gpu = Data.gpu(area, t.kind);
    trade(t.buying, gpu.num, gpu.cost, gpu.sell);
}

void BaseSystem::buySellEnergy(int area, const std::string& id) {
    const TradeId t = parseTradeId(id, buyEnergy, sellEnergy, energyKindCount);
    if (t.kind == 0)
        return;
    EnergyKind& energy = Data.energy(area, t.kind);
    trade(t.buying, energy.num, energy.cost, energy.sell);
}

void BaseSystem::trade(bool buying, int32_t& owned, const BigAmount& cost, const BigAmount& sellPrice) {
    // Any mode outside the three trades one unit.
    const int32_t modeUnits = ProductionMaxBuy::modeQuantity(ProMax ? ProMax->BuyMode : 0);
    const int32_t n = modeUnits > 0 ? modeUnits : 1;
    const BigAmount batch(n);
    if (!buying) {
        // A sale of more than is owned is ignored, silently.
        if (owned < n)
            return;
        owned -= n;
        Data.Cash += sellPrice * batch;
        return;
    }
    // One pool of slots for every GPU and energy source of every area.
    const bool fits = TotalSlot() <= Data.SlotLimit - batch;
    const BigAmount price = cost * batch;
    if (!fits || Data.Cash < price) {
        if (Scenemanager && Scenemanager->Inventoryorenough)
            Scenemanager->Inventoryorenough->setShown(true);
        return;
    }
    Data.Cash -= price;
    owned += n;
}

const std::vector<std::string>& BaseSystem::handlerIds(const std::string& handler) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> otherIds = {"SellBitcoin"};
    static const std::vector<std::string> gpuIds = [] {
        std::vector<std::string> ids = KindIds::all(buyGpu, 1, gpuKindCount);
        for (std::string& id : KindIds::all(sellGpu, 1, gpuKindCount))
            ids.push_back(std::move(id));
        return ids;
    }();
    static const std::vector<std::string> energyIds = [] {
        std::vector<std::string> ids = KindIds::all(buyEnergy, 1, energyKindCount);
        for (std::string& id : KindIds::all(sellEnergy, 1, energyKindCount))
            ids.push_back(std::move(id));
        return ids;
    }();
    if (handler == "OtherButton")
        return otherIds;
    for (int area = 1; area <= areaCount; ++area) {
        if (handler == gpuTradeHandlerName(area))
            return gpuIds;
        if (handler == energyTradeHandlerName(area))
            return energyIds;
    }
    return none;
}
