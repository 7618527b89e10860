/*
 * Sells locked product kinds for Cash and keeps each shop showing either a kind's row or its
 * unlock button. The stored state decides which: below 2 is locked, 2 and above unlocked.
 * ApplyAllStates turns the stored states into visibility, unlock changes one state together with
 * its two elements, and Update touches only prices and button colours. The player data must
 * therefore be loaded before Start, since no later frame reads the states again. The wrapper
 * methods fix a family and an area, so that the handler table can bind each name to one shop.
 */
#include "game/UnlockProduct.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/Counts.h"
#include "game/base/CryptoMethods.h"
#include "game/base/KindIds.h"
#include "game/base/PlayerFields.h"

namespace {

// The states are applied, and the prices shown, energy first and then GPUs.
constexpr Family familiesInTurn[] = {Family::Energy, Family::Gpu};

// The entries of lockedKinds start out null, so elements that were not set are passed over.
void setShown(Element* element, bool shown) {
    if (element)
        element->setShown(shown);
}

}  // namespace

std::string UnlockProduct::unlockHandlerName(Family family, int area) {
    return familyTable(family).unlockHandler + (area == 1 ? std::string() : std::to_string(area));
}

void UnlockProduct::Start() {
    ApplyAllStates();
}

void UnlockProduct::ApplyAllStates() {
    // Each reads the record the central controller has loaded.
    for (Family family : familiesInTurn) {
        for (int area = 1; area <= areaCount; ++area)
            applyStates(family, area);
    }
}

void UnlockProduct::unlock(Family family, int area, const std::string& id) {
    const FamilyTable& table = familyTable(family);
    const int kind = KindIds::kindOf(id, table.unlockId, firstLockedKind, table.kindCount);
    // 0 stands for an id that names no lockable kind. The test must come before the lookups below,
    // which are indexed by kind.
    if (kind == 0)
        return;
    PlayerData& data = Basesystem.Data;
    // The record is const, but its fields refer into the player data, so assigning to unlock below
    // changes the stored state itself.
    const KindRecord record = table.record(data, area, kind);
    // Too little Cash does nothing, without a notice: the grey button already says so.
    if (data.Cash < record.unlockValue)
        return;
    // Cash equal to the price is enough and leaves 0; showPrices colours the button by the same
    // bound.
    data.Cash -= record.unlockValue;
    // The state is not checked: an unlocked kind's button is hidden, so it cannot be pressed.
    record.unlock = clampedCountSum(record.unlock, 1);
    // A state of 1 has just become 2. Nothing runs applyStates after a purchase, so the elements
    // are switched here, or the button would stay up and could be pressed again.
    LockedKind& elements = lockedKinds.at(family, area, kind);
    setShown(elements.unlockButton, false);
    setShown(elements.row, true);
}

void UnlockProduct::applyStates(Family family, int area) {
    const FamilyTable& table = familyTable(family);
    for (int kind = firstLockedKind; kind <= table.kindCount; ++kind) {
        const int32_t* state =
            intFieldByName(Basesystem.Data, table.unlockSavedStem + std::to_string(kind) + areaSuffix(area));
        // The field is looked up by a name built from stem, kind and area suffix. Without such a
        // field the kind keeps its present visibility and the loop goes on to the next.
        if (!state)
            continue;
        LockedKind& elements = lockedKinds.at(family, area, kind);
        // The two tests are complements for whole numbers, so just one element shows: the button
        // at state 1, the row at state 2.
        setShown(elements.unlockButton, *state < 2);
        setShown(elements.row, *state > 1);
    }
}

void UnlockProduct::Update(float) {
    for (Family family : familiesInTurn) {
        for (int area = 1; area <= areaCount; ++area) {
            // Hidden shops are skipped to spare the work; their prices are written in the first
            // frame they are shown. A family and area without a panel is passed over as well.
            if (Panel* panel = scene.shopPanel(family, area); panel && panel->shown())
                showPrices(family, area);
        }
    }
}

void UnlockProduct::showPrices(Family family, int area) {
    PlayerData& data = Basesystem.Data;
    const FamilyTable& table = familyTable(family);
    for (int kind = firstLockedKind; kind <= table.kindCount; ++kind) {
        const BigAmount& price = table.record(data, area, kind).unlockValue;
        LockedKind& elements = lockedKinds.at(family, area, kind);
        // Each label has its own entry in priceTexts_, so the indices here must match those of
        // lockedKinds.
        priceTexts_.at(family, area, kind).show(elements.priceLabel, price, [](const BigAmount& p) {
            return CryptoMethods::NotationMethod(p, "F0");
        });
        // Set on every pass, even while the price stands still, because the Cash moves.
        if (elements.unlockImage)
            elements.unlockImage->setColor(data.Cash >= price ? ActiveColor : DefaultColor);
    }
}

const std::vector<HandlerRow<UnlockProduct>>& UnlockProduct::handlerTable() {
    using U = UnlockProduct;
    using IdWrapper = void (U::*)(const std::string&);
    using Wrapper = void (U::*)();
    // The named wrappers by family and area.
    static constexpr IdWrapper unlockers[familyCount][areaCount] = {
        {&U::UnlockProductGPUID, &U::UnlockProductGPUID2, &U::UnlockProductGPUID3, &U::UnlockProductGPUID4,
         &U::UnlockProductGPUID5, &U::UnlockProductGPUID6, &U::UnlockProductGPUID7},
        {&U::UnlockEnergyProductID, &U::UnlockEnergyProductID2, &U::UnlockEnergyProductID3,
         &U::UnlockEnergyProductID4, &U::UnlockEnergyProductID5, &U::UnlockEnergyProductID6,
         &U::UnlockEnergyProductID7},
    };
    // Both tables are indexed by familyIndex, with GPU first and energy second, unlike the order
    // of familiesInTurn. A missing entry would still compile, as a null member pointer.
    static constexpr Wrapper appliers[familyCount][areaCount] = {
        {&U::SaveGPUArea1, &U::SaveGPUArea2, &U::SaveGPUArea3, &U::SaveGPUArea4, &U::SaveGPUArea5,
         &U::SaveGPUArea6, &U::SaveGPUArea7},
        {&U::SaveEnergyArea1, &U::SaveEnergyArea2, &U::SaveEnergyArea3, &U::SaveEnergyArea4,
         &U::SaveEnergyArea5, &U::SaveEnergyArea6, &U::SaveEnergyArea7},
    };
    static const std::vector<HandlerRow<U>> table = [] {
        std::vector<HandlerRow<U>> rows;
        for (Family family : families) {
            const FamilyTable& names = familyTable(family);
            const size_t f = familyIndex(family);
            // One id list serves all areas of a family: the area is told by the handler's name,
            // not by the id.
            const std::vector<std::string> ids =
                KindIds::all(names.unlockId, firstLockedKind, names.kindCount);
            for (int area = 1; area <= areaCount; ++area) {
                // Areas count from 1 and the table columns from 0.
                rows.push_back(idHandler(unlockHandlerName(family, area), unlockers[f][area - 1], ids));
                // These names carry their number in area 1 too, unlike the unlock handlers.
                rows.push_back(
                    plainHandler(names.stateApplier + std::to_string(area), appliers[f][area - 1]));
            }
        }
        return rows;
    }();
    return table;
}
