// UnlockProduct: unlocking GPU kinds 2-10 and energy kinds 2-5 of every area for Cash. At creation
// it shows each kind's shop row or its unlock button from the stored states; every frame it writes
// the prices into the shown shops' unlock buttons and colours them by whether they are affordable.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/base/Family.h"
#include "game/base/NumberText.h"
#include "host/Color.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class BaseSystem;
class SceneManager;

class UnlockProduct : public Controller {
public:
    UnlockProduct(BaseSystem& base, SceneManager& sceneManager) : Basesystem(base), scene(sceneManager) {}
    const char* name() const override { return "UnlockProduct"; }
    void Start() override;
    // Every state applier, energy areas 1-7 then GPU areas 1-7: what the creation step runs.
    void ApplyAllStates();
    void Update(float deltaTime) override;

    BaseSystem& Basesystem;
    SceneManager& scene;

    // The elements of one lockable kind: its shop row (GPUP7A3, EnergyP3A7), its unlock button
    // (UnlockGPUP7A3, UnlockEnergyP3A7), the button's image (UnlockGPUP7BA3, UnlockEnergyP3BA7)
    // and the price label (GPUUnlockP7ValueA3, UnlockP3ValueA7).
    struct LockedKind {
        Panel* row = nullptr;
        Button* unlockButton = nullptr;
        Image* unlockImage = nullptr;
        Label* priceLabel = nullptr;
    };
    // By family, area and kind (2..).
    KindGrid<LockedKind, firstLockedKind> lockedKinds;

    Color DefaultColor = Color::white();  // an unlock the player cannot afford
    Color ActiveColor = Color::white();   // an unlock the player can afford

    // [SECTION] Unlock handlers, one per area and family ("UnlockGPUP2" ... "UnlockGPUP10",
    // "UnlockEnergyP2" ... "UnlockEnergyP5")
    void UnlockProductGPUID(const std::string& UnlockGPUID) { unlock(Family::Gpu, 1, UnlockGPUID); }
    void UnlockProductGPUID2(const std::string& UnlockGPUID) { unlock(Family::Gpu, 2, UnlockGPUID); }
    void UnlockProductGPUID3(const std::string& UnlockGPUID) { unlock(Family::Gpu, 3, UnlockGPUID); }
    void UnlockProductGPUID4(const std::string& UnlockGPUID) { unlock(Family::Gpu, 4, UnlockGPUID); }
    void UnlockProductGPUID5(const std::string& UnlockGPUID) { unlock(Family::Gpu, 5, UnlockGPUID); }
    void UnlockProductGPUID6(const std::string& UnlockGPUID) { unlock(Family::Gpu, 6, UnlockGPUID); }
    void UnlockProductGPUID7(const std::string& UnlockGPUID) { unlock(Family::Gpu, 7, UnlockGPUID); }
    void UnlockEnergyProductID(const std::string& UnlockID) { unlock(Family::Energy, 1, UnlockID); }
    void UnlockEnergyProductID2(const std::string& UnlockID) { unlock(Family::Energy, 2, UnlockID); }
    void UnlockEnergyProductID3(const std::string& UnlockID) { unlock(Family::Energy, 3, UnlockID); }
    void UnlockEnergyProductID4(const std::string& UnlockID) { unlock(Family::Energy, 4, UnlockID); }
    void UnlockEnergyProductID5(const std::string& UnlockID) { unlock(Family::Energy, 5, UnlockID); }
    void UnlockEnergyProductID6(const std::string& UnlockID) { unlock(Family::Energy, 6, UnlockID); }
    void UnlockEnergyProductID7(const std::string& UnlockID) { unlock(Family::Energy, 7, UnlockID); }
    // Unlocks the kind `id` names in one area's shop of `family`, when the Cash covers its price.
    void unlock(Family family, int area, const std::string& id);

    // [SECTION] State appliers: show each kind's row or its unlock button from the stored state
    void SaveGPUArea1() { applyStates(Family::Gpu, 1); }
    void SaveGPUArea2() { applyStates(Family::Gpu, 2); }
    void SaveGPUArea3() { applyStates(Family::Gpu, 3); }
    void SaveGPUArea4() { applyStates(Family::Gpu, 4); }
    void SaveGPUArea5() { applyStates(Family::Gpu, 5); }
    void SaveGPUArea6() { applyStates(Family::Gpu, 6); }
    void SaveGPUArea7() { applyStates(Family::Gpu, 7); }
    void SaveEnergyArea1() { applyStates(Family::Energy, 1); }
    void SaveEnergyArea2() { applyStates(Family::Energy, 2); }
    void SaveEnergyArea3() { applyStates(Family::Energy, 3); }
    void SaveEnergyArea4() { applyStates(Family::Energy, 4); }
    void SaveEnergyArea5() { applyStates(Family::Energy, 5); }
    void SaveEnergyArea6() { applyStates(Family::Energy, 6); }
    void SaveEnergyArea7() { applyStates(Family::Energy, 7); }
    void applyStates(Family family, int area);

    // "UnlockProductGPUID", "UnlockProductGPUID2" ...; "UnlockEnergyProductID" ...
    static std::string unlockHandlerName(Family family, int area);

    static const std::vector<HandlerRow<UnlockProduct>>& handlerTable();

private:
    void showPrices(Family family, int area);

    KindGrid<NumberText, firstLockedKind> priceTexts_;  // each price label's last number
};
