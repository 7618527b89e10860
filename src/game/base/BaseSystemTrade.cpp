// BaseSystem's trading: the fourteen buy/sell handlers of the area shops, written once. A batch
// is bought only whole (slots and Cash) and sold only whole (units owned).
#include "game/base/BaseSystem.h"
#include "game/base/Counts.h"
#include "game/base/Economics.h"
#include "game/base/KindIds.h"

namespace {

// The kind an id names (0 for none) and whether it buys or sells.
struct TradeId {
    int kind;
    bool buying;
};

TradeId parseTradeId(const std::string& id, const FamilyTable& family) {
    if (const int kind = KindIds::kindOf(id, family.buyId, 1, family.kindCount))
        return {kind, true};
    return {KindIds::kindOf(id, family.sellId, 1, family.kindCount), false};
}

}  // namespace

std::string BaseSystem::tradeHandlerName(Family family, int area) {
    return familyTable(family).tradeHandler + (area == 1 ? std::string() : "Area" + std::to_string(area));
}

void BaseSystem::buySell(Family family, int area, const std::string& id) {
    const FamilyTable& table = familyTable(family);
    const TradeId t = parseTradeId(id, table);
    if (t.kind == 0)
        return;
    trade(t.buying, table.record(Data, area, t.kind));
}

void BaseSystem::trade(bool buying, KindRecord kind) {
    // Any mode outside the three trades one unit.
    const int32_t modeUnits = wiring_.batchSize();
    const int32_t n = modeUnits > 0 ? modeUnits : 1;
    const BigAmount batch(n);
    if (!buying) {
        // A sale of more than is owned is ignored, silently.
        if (kind.num < n)
            return;
        kind.num -= n;
        Data.Cash += kind.sell * batch;
        return;
    }
    const bool fits = Economics::BatchFits(Data, kind.num, n);
    const BigAmount price = kind.cost * batch;
    if (!fits || Data.Cash < price) {
        wiring_.refusal->setShown(true);
        return;
    }
    Data.Cash -= price;
    kind.num += n;
}

std::vector<HandlerRow<BaseSystem>> BaseSystem::tradeHandlerRows() {
    using B = BaseSystem;
    using Wrapper = void (B::*)(const std::string&);
    // The named wrappers by family and area.
    static constexpr Wrapper wrappers[familyCount][areaCount] = {
        {&B::BuySellGPU, &B::BuySellGPUArea2, &B::BuySellGPUArea3, &B::BuySellGPUArea4, &B::BuySellGPUArea5,
         &B::BuySellGPUArea6, &B::BuySellGPUArea7},
        {&B::BuySellEnergy, &B::BuySellEnergyArea2, &B::BuySellEnergyArea3, &B::BuySellEnergyArea4,
         &B::BuySellEnergyArea5, &B::BuySellEnergyArea6, &B::BuySellEnergyArea7},
    };
    std::vector<HandlerRow<B>> rows;
    for (Family family : families) {
        const FamilyTable& table = familyTable(family);
        std::vector<std::string> ids = KindIds::all(table.buyId, 1, table.kindCount);
        for (std::string& id : KindIds::all(table.sellId, 1, table.kindCount))
            ids.push_back(std::move(id));
        for (int area = 1; area <= areaCount; ++area) {
            rows.push_back(
                idHandler(tradeHandlerName(family, area), wrappers[familyIndex(family)][area - 1], ids));
        }
    }
    return rows;
}
