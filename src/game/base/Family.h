// Family: the shop's two hardware families, GPUs and energy sources. Each has one table: how many
// kinds it has, the ids and handler names that name them, its saved names, its element names and
// how to reach a kind's fields in the record. What the shop does to hardware is written once over
// these tables; the per-family documented names are built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/base/PlayerData.h"

class Label;

enum class Family : uint8_t { Gpu, Energy };
inline constexpr size_t familyCount = 2;
// In the order of the record and the shop: GPUs, then energy.
inline constexpr std::array<Family, familyCount> families = {Family::Gpu, Family::Energy};
constexpr size_t familyIndex(Family family) {
    return static_cast<size_t>(family);
}

// The most kinds of any family: the length of a per-family array of kinds.
inline constexpr int maxKindCount = gpuKindCount > energyKindCount ? gpuKindCount : energyKindCount;
// Kind 1 of every family is never locked.
inline constexpr int firstLockedKind = 2;

// The fields every kind has, whatever its family, where they stand in the record.
struct KindRecord {
    int32_t& num;            // units owned
    BigAmount& cost;         // Cash price of one unit
    BigAmount& sell;         // Cash paid for one unit sold
    int32_t& unlock;         // below 2 = locked
    BigAmount& unlockValue;  // Cash price of unlocking
};

// One kind's labels on its shop row, kept by the central controller. A row has the ones its
// family's table lists; the others stay null.
struct RowLabels {
    Label* num = nullptr;
    Label* buyCost = nullptr;
    Label* sellCost = nullptr;
    Label* perSecondInfo = nullptr;    // GPUs
    Label* utilizationInfo = nullptr;  // GPUs
    Label* productionInfo = nullptr;   // energy
};

// Where on its row a label sits: in the chip of the units owned, among the row's other figures, on
// the buy row or on the sell row.
enum class RowPart : uint8_t { Owned, Figures, Buy, Sell };

using RowLabel = Label* RowLabels::*;

// One label of a family's row: "BaseSystem." + prefix + kind + suffix + area suffix.
struct RowLabelName {
    RowLabel label;
    RowPart part;
    const char* prefix;
    const char* suffix;
};

struct FamilyTable {
    Family family;
    int kindCount;

    // Handler ids, each followed by the kind number: "BuyGPU3", "SellGPU3", "UnlockGPUP3".
    const char* buyId;
    const char* sellId;
    const char* unlockId;
    // Handler names, one per area: "BuySellGPU", "BuySellGPUArea2"; "UnlockProductGPUID",
    // "UnlockProductGPUID2"; "SaveGPUArea1".
    const char* tradeHandler;
    const char* unlockHandler;
    const char* stateApplier;

    // Saved names: savedStem + kind + "Num" + area suffix ("GPU3NumA2"); the unlock state and
    // price: unlockSavedStem + kind + area suffix, and + kind + "value" + area suffix.
    const char* savedStem;
    const char* unlockSavedStem;

    // Element names, each followed by the kind number and then the area suffix.
    const char* title;            // the row's caption: "GPU 3"
    const char* rowStem;          // the row panel: GPUP3A2
    const char* tradeStem;        // buy and sell rows and buttons: GPU3BuyA2, GPU3ButtonSellA2
    const char* quantityStem;     // the batch label: gpu3A2
    const char* unlockPriceStem;  // the unlock price label: GPUUnlockP3ValueA2
    std::span<const RowLabelName> rowLabels;

    // The kind's fields in the record; area 1..7, kind 1..kindCount.
    KindRecord (*record)(PlayerData& data, int area, int kind);
};

const FamilyTable& familyTable(Family family);

// One T per family, area and kind, reached by game numbers (area 1..7, kind firstKind..); a
// family with fewer kinds leaves the end of its rows unused.
template <class T, int firstKind = 1>
class KindGrid {
public:
    T& at(Family family, int area, int kind) {
        return cells_[familyIndex(family)][area - 1][kind - firstKind];
    }
    const T& at(Family family, int area, int kind) const {
        return cells_[familyIndex(family)][area - 1][kind - firstKind];
    }

private:
    std::array<std::array<std::array<T, maxKindCount - firstKind + 1>, areaCount>, familyCount> cells_{};
};
