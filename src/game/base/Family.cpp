/*
 * Builds one constant table per hardware family, holding the names and the accessor that shared
 * shop code needs in place of branching on the family. A caller picks the table with familyTable,
 * then calls its record function with an area and a kind. That call looks the kind up in the
 * player data and hands back references, so writing through the result changes the player data
 * itself.
 */
#include "game/base/Family.h"

#include <iterator>

namespace {

template <class Kind>
KindRecord recordOf(Kind& kind) {
    // Binds by position, in KindRecord's member order. Both counts share one type and all three
    // prices another, so swapping two of the same type would still compile.
    return {kind.num, kind.cost, kind.sell, kind.unlock, kind.unlockValue};
}

// clang-format off
constexpr RowLabelName gpuRowLabels[] = {
    // label                          part               prefix    suffix
    {&RowLabels::num,                 RowPart::Owned,    "GPUNum", ""},
    {&RowLabels::perSecondInfo,       RowPart::Figures,  "GPU",    "PerSecondInfo"},
    {&RowLabels::utilizationInfo,     RowPart::Figures,  "GPU",    "UtilizationInfo"},
    {&RowLabels::buyCost,             RowPart::Buy,      "GPU",    "BuyCost"},
    {&RowLabels::sellCost,            RowPart::Sell,     "GPU",    "SellCost"},
};
// Kind 2 gives "BaseSystem.Ene2productionInfo" before the area suffix; the lower-case p is part of
// the name.
constexpr RowLabelName energyRowLabels[] = {
    {&RowLabels::num,                 RowPart::Owned,    "EneNum", ""},
    {&RowLabels::productionInfo,      RowPart::Figures,  "Ene",    "productionInfo"},
    {&RowLabels::buyCost,             RowPart::Buy,      "Ene",    "BuyCost"},
    {&RowLabels::sellCost,            RowPart::Sell,     "Ene",    "SellCost"},
};
// clang-format on

constexpr FamilyTable tables[] = {
    {
        .family = Family::Gpu,
        .kindCount = gpuKindCount,
        .buyId = "BuyGPU",
        .sellId = "SellGPU",
        .unlockId = "UnlockGPUP",
        .tradeHandler = "BuySellGPU",
        .unlockHandler = "UnlockProductGPUID",
        .stateApplier = "SaveGPUArea",
        .savedStem = "GPU",
        .unlockSavedStem = "unlockgpup",
        .title = "GPU",
        .rowStem = "GPUP",
        .tradeStem = "GPU",
        .quantityStem = "gpu",
        .unlockPriceStem = "GPUUnlockP",
        .rowLabels = gpuRowLabels,
        .record = [](PlayerData& data, int area, int kind) { return recordOf(data.gpu(area, kind)); },
    },
    {
        .family = Family::Energy,
        .kindCount = energyKindCount,
        .buyId = "BuyEnergy",
        .sellId = "SellEnergy",
        .unlockId = "UnlockEnergyP",
        .tradeHandler = "BuySellEnergy",
        .unlockHandler = "UnlockEnergyProductID",
        .stateApplier = "SaveEnergyArea",
        .savedStem = "Energy",
        .unlockSavedStem = "unlockenergyp",
        .title = "Energy",
        .rowStem = "EnergyP",
        .tradeStem = "Energy",
        .quantityStem = "energy",
        .unlockPriceStem = "UnlockP",
        .rowLabels = energyRowLabels,
        .record = [](PlayerData& data, int area, int kind) { return recordOf(data.energy(area, kind)); },
    },
};

static_assert(std::size(tables) == familyCount, "one table per family");
// The lookup goes by position alone, so swapped tables would compile and hand each family the
// other's names and fields.
static_assert(tables[0].family == families[0] && tables[1].family == families[1], "tables in family order");

}  // namespace

// The reference is to static data and stays valid for the whole run.
const FamilyTable& familyTable(Family family) {
    return tables[familyIndex(family)];
}
