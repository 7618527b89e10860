// UnlockProduct: unlocking GPU kinds 2-10 and energy kinds 2-5 of every area for Cash. At creation
// it shows each kind's shop row or its unlock button from the stored states; every frame it writes
// the prices into the shown shops' unlock buttons and colours them by whether they are affordable.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/base/PlayerData.h"
#include "host/Color.h"
#include "host/Controller.h"
#include "host/Element.h"

class BaseSystem;
class SceneManager;

class UnlockProduct : public Controller {
public:
    const char* name() const override { return "UnlockProduct"; }
    void Start() override;
    // Every state applier, energy areas 1-7 then GPU areas 1-7: what the creation step runs.
    void ApplyAllStates();
    void Update(float deltaTime) override;

    BaseSystem* Basesystem = nullptr;
    SceneManager* scene = nullptr;

    // The elements of one lockable kind: its shop row (GPUP7A3, EnergyP3A7), its unlock button
    // (UnlockGPUP7A3, UnlockEnergyP3A7), the button's image (UnlockGPUP7BA3, UnlockEnergyP3BA7)
    // and the price label (GPUUnlockP7ValueA3, UnlockP3ValueA7).
    struct LockedKind {
        Panel* row = nullptr;
        Button* unlockButton = nullptr;
        Image* unlockImage = nullptr;
        Label* priceLabel = nullptr;
    };
    static constexpr int firstLockedKind = 2;
    std::array<std::array<LockedKind, gpuKindCount - 1>, areaCount> gpuKinds{};
    std::array<std::array<LockedKind, energyKindCount - 1>, areaCount> energyKinds{};
    LockedKind& gpuKind(int area, int kind) { return gpuKinds[area - 1][kind - firstLockedKind]; }
    LockedKind& energyKind(int area, int kind) { return energyKinds[area - 1][kind - firstLockedKind]; }

    Color DefaultColor = Color::white();  // an unlock the player cannot afford
    Color ActiveColor = Color::white();   // an unlock the player can afford

    // [SECTION] Unlock handlers, one per area and family ("UnlockGPUP2" ... "UnlockGPUP10",
    // "UnlockEnergyP2" ... "UnlockEnergyP5")
    void UnlockProductGPUID(const std::string& UnlockGPUID) { unlockGpu(1, UnlockGPUID); }
    void UnlockProductGPUID2(const std::string& UnlockGPUID) { unlockGpu(2, UnlockGPUID); }
    void UnlockProductGPUID3(const std::string& UnlockGPUID) { unlockGpu(3, UnlockGPUID); }
    void UnlockProductGPUID4(const std::string& UnlockGPUID) { unlockGpu(4, UnlockGPUID); }
    void UnlockProductGPUID5(const std::string& UnlockGPUID) { unlockGpu(5, UnlockGPUID); }
    void UnlockProductGPUID6(const std::string& UnlockGPUID) { unlockGpu(6, UnlockGPUID); }
    void UnlockProductGPUID7(const std::string& UnlockGPUID) { unlockGpu(7, UnlockGPUID); }
    void UnlockEnergyProductID(const std::string& UnlockID) { unlockEnergy(1, UnlockID); }
    void UnlockEnergyProductID2(const std::string& UnlockID) { unlockEnergy(2, UnlockID); }
    void UnlockEnergyProductID3(const std::string& UnlockID) { unlockEnergy(3, UnlockID); }
    void UnlockEnergyProductID4(const std::string& UnlockID) { unlockEnergy(4, UnlockID); }
    void UnlockEnergyProductID5(const std::string& UnlockID) { unlockEnergy(5, UnlockID); }
    void UnlockEnergyProductID6(const std::string& UnlockID) { unlockEnergy(6, UnlockID); }
    void UnlockEnergyProductID7(const std::string& UnlockID) { unlockEnergy(7, UnlockID); }
    void unlockGpu(int area, const std::string& id);
    void unlockEnergy(int area, const std::string& id);

    // [SECTION] State appliers: show each kind's row or its unlock button from the stored state
    void SaveGPUArea1() { applyGpuStates(1); }
    void SaveGPUArea2() { applyGpuStates(2); }
    void SaveGPUArea3() { applyGpuStates(3); }
    void SaveGPUArea4() { applyGpuStates(4); }
    void SaveGPUArea5() { applyGpuStates(5); }
    void SaveGPUArea6() { applyGpuStates(6); }
    void SaveGPUArea7() { applyGpuStates(7); }
    void SaveEnergyArea1() { applyEnergyStates(1); }
    void SaveEnergyArea2() { applyEnergyStates(2); }
    void SaveEnergyArea3() { applyEnergyStates(3); }
    void SaveEnergyArea4() { applyEnergyStates(4); }
    void SaveEnergyArea5() { applyEnergyStates(5); }
    void SaveEnergyArea6() { applyEnergyStates(6); }
    void SaveEnergyArea7() { applyEnergyStates(7); }
    void applyGpuStates(int area);
    void applyEnergyStates(int area);

    // The handlers by area (index area - 1), for registering them under their names.
    using IdHandler = void (UnlockProduct::*)(const std::string&);
    using Applier = void (UnlockProduct::*)();
    static const std::array<IdHandler, areaCount> gpuUnlockHandlers;
    static const std::array<IdHandler, areaCount> energyUnlockHandlers;
    static const std::array<Applier, areaCount> gpuAppliers;
    static const std::array<Applier, areaCount> energyAppliers;
    // "UnlockProductGPUID", "UnlockProductGPUID2" ...; "UnlockEnergyProductID" ...
    static std::string gpuUnlockHandlerName(int area);
    static std::string energyUnlockHandlerName(int area);

    // The ids a handler acts on; empty for a handler that takes none.
    static const std::vector<std::string>& handlerIds(const std::string& handler);

private:
    enum class Family { Gpu, Energy };
    void unlock(Family family, int area, const std::string& id);
    void applyStates(Family family, int area);
    void showPrices(Family family, int area);
    LockedKind& elementsOf(Family family, int area, int kind);
};
