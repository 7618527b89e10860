#include "game/UnlockProduct.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/KindIds.h"
#include "game/base/PlayerFields.h"

namespace {

// The states are applied, and the prices shown, energy first and then GPUs.
constexpr Family familiesInTurn[] = {Family::Energy, Family::Gpu};

void setShown(Element* element, bool shown) {
    if (element)
        element->setShown(shown);
}

}  // namespace

using U = UnlockProduct;

const std::array<std::array<U::IdHandler, areaCount>, familyCount> U::unlockHandlers = {{
    {&U::UnlockProductGPUID, &U::UnlockProductGPUID2, &U::UnlockProductGPUID3, &U::UnlockProductGPUID4,
     &U::UnlockProductGPUID5, &U::UnlockProductGPUID6, &U::UnlockProductGPUID7},
    {&U::UnlockEnergyProductID, &U::UnlockEnergyProductID2, &U::UnlockEnergyProductID3,
     &U::UnlockEnergyProductID4, &U::UnlockEnergyProductID5, &U::UnlockEnergyProductID6,
     &U::UnlockEnergyProductID7},
}};
const std::array<std::array<U::Applier, areaCount>, familyCount> U::appliers = {{
    {&U::SaveGPUArea1, &U::SaveGPUArea2, &U::SaveGPUArea3, &U::SaveGPUArea4, &U::SaveGPUArea5,
     &U::SaveGPUArea6, &U::SaveGPUArea7},
    {&U::SaveEnergyArea1, &U::SaveEnergyArea2, &U::SaveEnergyArea3, &U::SaveEnergyArea4, &U::SaveEnergyArea5,
     &U::SaveEnergyArea6, &U::SaveEnergyArea7},
}};

std::string UnlockProduct::unlockHandlerName(Family family, int area) {
    return familyTable(family).unlockHandler + (area == 1 ? std::string() : std::to_string(area));
}

std::string UnlockProduct::applierName(Family family, int area) {
    return familyTable(family).stateApplier + std::to_string(area);
}

void UnlockProduct::Start() {
    ApplyAllStates();
}

void UnlockProduct::ApplyAllStates() {
    // Each reads the record the central controller has loaded.
    for (Family family : familiesInTurn) {
        for (Applier applier : appliers[familyIndex(family)])
            (this->*applier)();
    }
}

void UnlockProduct::unlock(Family family, int area, const std::string& id) {
    const FamilyTable& table = familyTable(family);
    const int kind = KindIds::kindOf(id, table.unlockId, firstLockedKind, table.kindCount);
    if (kind == 0 || !Basesystem)
        return;
    PlayerData& data = Basesystem->Data;
    const KindRecord record = table.record(data, area, kind);
    // Too little Cash does nothing, without a notice: the grey button already says so.
    if (data.Cash < record.unlockValue)
        return;
    data.Cash -= record.unlockValue;
    // The state is not checked: an unlocked kind's button is hidden, so it cannot be pressed.
    record.unlock += 1;
    LockedKind& elements = lockedKinds.at(family, area, kind);
    setShown(elements.unlockButton, false);
    setShown(elements.row, true);
}

void UnlockProduct::applyStates(Family family, int area) {
    if (!Basesystem)
        return;
    const FamilyTable& table = familyTable(family);
    for (int kind = firstLockedKind; kind <= table.kindCount; ++kind) {
        const int32_t* state =
            intFieldByName(Basesystem->Data, table.unlockSavedStem + std::to_string(kind) + areaSuffix(area));
        if (!state)
            continue;
        LockedKind& elements = lockedKinds.at(family, area, kind);
        setShown(elements.unlockButton, *state < 2);
        setShown(elements.row, *state > 1);
    }
}

void UnlockProduct::Update(float) {
    if (!scene || !Basesystem)
        return;
    for (Family family : familiesInTurn) {
        for (int area = 1; area <= areaCount; ++area) {
            if (Panel* panel = scene->shopPanel(family, area); panel && panel->shown())
                showPrices(family, area);
        }
    }
}

void UnlockProduct::showPrices(Family family, int area) {
    PlayerData& data = Basesystem->Data;
    const FamilyTable& table = familyTable(family);
    for (int kind = firstLockedKind; kind <= table.kindCount; ++kind) {
        const BigAmount& price = table.record(data, area, kind).unlockValue;
        LockedKind& elements = lockedKinds.at(family, area, kind);
        if (elements.priceLabel)
            elements.priceLabel->setText(CryptoMethods::NotationMethod(price, "F0"));
        if (elements.unlockImage)
            elements.unlockImage->setColor(data.Cash >= price ? ActiveColor : DefaultColor);
    }
}

const std::vector<std::string>& UnlockProduct::handlerIds(const std::string& handler) {
    static const std::vector<std::string> none;
    static const std::array<std::vector<std::string>, familyCount> unlockIds = [] {
        std::array<std::vector<std::string>, familyCount> all;
        for (Family family : families) {
            const FamilyTable& table = familyTable(family);
            all[familyIndex(family)] = KindIds::all(table.unlockId, firstLockedKind, table.kindCount);
        }
        return all;
    }();
    for (int area = 1; area <= areaCount; ++area) {
        for (Family family : families) {
            if (handler == unlockHandlerName(family, area))
                return unlockIds[familyIndex(family)];
        }
    }
    return none;
}
