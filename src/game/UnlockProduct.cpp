#include "game/UnlockProduct.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/KindIds.h"
#include "game/base/PlayerFields.h"

namespace {

// What tells the two families apart: the handler ids and the saved names of the states.
struct FamilyInfo {
    const char* idStem;     // "UnlockGPUP" + kind
    const char* stateStem;  // "unlockgpup" + kind + area suffix
    int lastKind;
};
constexpr FamilyInfo gpuFamily{"UnlockGPUP", "unlockgpup", gpuKindCount};
constexpr FamilyInfo energyFamily{"UnlockEnergyP", "unlockenergyp", energyKindCount};

// The saved state and price of one lockable kind.
struct KindFields {
    int32_t& state;
    const BigAmount& price;
};

KindFields fieldsOf(PlayerData& data, bool gpu, int area, int kind) {
    if (gpu) {
        GpuKind& g = data.gpu(area, kind);
        return {g.unlock, g.unlockValue};
    }
    EnergyKind& e = data.energy(area, kind);
    return {e.unlock, e.unlockValue};
}

void setShown(Element* element, bool shown) {
    if (element)
        element->setShown(shown);
}

}  // namespace

using U = UnlockProduct;

const std::array<U::IdHandler, areaCount> U::gpuUnlockHandlers = {
    &U::UnlockProductGPUID,  &U::UnlockProductGPUID2, &U::UnlockProductGPUID3, &U::UnlockProductGPUID4,
    &U::UnlockProductGPUID5, &U::UnlockProductGPUID6, &U::UnlockProductGPUID7,
};
const std::array<U::IdHandler, areaCount> U::energyUnlockHandlers = {
    &U::UnlockEnergyProductID,  &U::UnlockEnergyProductID2, &U::UnlockEnergyProductID3,
    &U::UnlockEnergyProductID4, &U::UnlockEnergyProductID5, &U::UnlockEnergyProductID6,
    &U::UnlockEnergyProductID7,
};
const std::array<U::Applier, areaCount> U::gpuAppliers = {
    &U::SaveGPUArea1, &U::SaveGPUArea2, &U::SaveGPUArea3, &U::SaveGPUArea4,
    &U::SaveGPUArea5, &U::SaveGPUArea6, &U::SaveGPUArea7,
};
const std::array<U::Applier, areaCount> U::energyAppliers = {
    &U::SaveEnergyArea1, &U::SaveEnergyArea2, &U::SaveEnergyArea3, &U::SaveEnergyArea4,
    &U::SaveEnergyArea5, &U::SaveEnergyArea6, &U::SaveEnergyArea7,
};

std::string UnlockProduct::gpuUnlockHandlerName(int area) {
    return "UnlockProductGPUID" + (area == 1 ? std::string() : std::to_string(area));
}

std::string UnlockProduct::energyUnlockHandlerName(int area) {
    return "UnlockEnergyProductID" + (area == 1 ? std::string() : std::to_string(area));
}

UnlockProduct::LockedKind& UnlockProduct::elementsOf(Family family, int area, int kind) {
    return family == Family::Gpu ? gpuKind(area, kind) : energyKind(area, kind);
}

void UnlockProduct::Start() {
    ApplyAllStates();
}

void UnlockProduct::ApplyAllStates() {
    // Energy first, then GPUs; each reads the record the central controller has loaded.
    for (Applier applier : energyAppliers)
        (this->*applier)();
    for (Applier applier : gpuAppliers)
        (this->*applier)();
}

void UnlockProduct::unlockGpu(int area, const std::string& id) {
    unlock(Family::Gpu, area, id);
}

void UnlockProduct::unlockEnergy(int area, const std::string& id) {
    unlock(Family::Energy, area, id);
}

void UnlockProduct::unlock(Family family, int area, const std::string& id) {
    const FamilyInfo& info = family == Family::Gpu ? gpuFamily : energyFamily;
    const int kind = KindIds::kindOf(id, info.idStem, firstLockedKind, info.lastKind);
    if (kind == 0 || !Basesystem)
        return;
    PlayerData& data = Basesystem->Data;
    const KindFields fields = fieldsOf(data, family == Family::Gpu, area, kind);
    // Too little Cash does nothing, without a notice: the grey button already says so.
    if (data.Cash < fields.price)
        return;
    data.Cash -= fields.price;
    // The state is not checked: an unlocked kind's button is hidden, so it cannot be pressed.
    fields.state += 1;
    LockedKind& elements = elementsOf(family, area, kind);
    setShown(elements.unlockButton, false);
    setShown(elements.row, true);
}

void UnlockProduct::applyGpuStates(int area) {
    applyStates(Family::Gpu, area);
}

void UnlockProduct::applyEnergyStates(int area) {
    applyStates(Family::Energy, area);
}

void UnlockProduct::applyStates(Family family, int area) {
    if (!Basesystem)
        return;
    const FamilyInfo& info = family == Family::Gpu ? gpuFamily : energyFamily;
    for (int kind = firstLockedKind; kind <= info.lastKind; ++kind) {
        const int32_t* state =
            intFieldByName(Basesystem->Data, info.stateStem + std::to_string(kind) + areaSuffix(area));
        if (!state)
            continue;
        LockedKind& elements = elementsOf(family, area, kind);
        setShown(elements.unlockButton, *state < 2);
        setShown(elements.row, *state > 1);
    }
}

void UnlockProduct::Update(float) {
    if (!scene || !Basesystem)
        return;
    for (int area = 1; area <= areaCount; ++area) {
        if (Panel* panel = scene->energyPanel(area); panel && panel->shown())
            showPrices(Family::Energy, area);
    }
    for (int area = 1; area <= areaCount; ++area) {
        if (Panel* panel = scene->gpuPanel(area); panel && panel->shown())
            showPrices(Family::Gpu, area);
    }
}

void UnlockProduct::showPrices(Family family, int area) {
    PlayerData& data = Basesystem->Data;
    const int lastKind = family == Family::Gpu ? gpuKindCount : energyKindCount;
    for (int kind = firstLockedKind; kind <= lastKind; ++kind) {
        const BigAmount& price = fieldsOf(data, family == Family::Gpu, area, kind).price;
        LockedKind& elements = elementsOf(family, area, kind);
        if (elements.priceLabel)
            elements.priceLabel->setText(CryptoMethods::NotationMethod(price, "F0"));
        if (elements.unlockImage)
            elements.unlockImage->setColor(data.Cash >= price ? ActiveColor : DefaultColor);
    }
}

const std::vector<std::string>& UnlockProduct::handlerIds(const std::string& handler) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> gpuIds =
        KindIds::all(gpuFamily.idStem, firstLockedKind, gpuKindCount);
    static const std::vector<std::string> energyIds =
        KindIds::all(energyFamily.idStem, firstLockedKind, energyKindCount);
    for (int area = 1; area <= areaCount; ++area) {
        if (handler == gpuUnlockHandlerName(area))
            return gpuIds;
        if (handler == energyUnlockHandlerName(area))
            return energyIds;
    }
    return none;
}
