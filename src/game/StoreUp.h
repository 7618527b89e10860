// StoreUp: the Diamond store. Each offer is bought from its confirmation panel, whose button
// passes the offer's id: instant BTC, more slots, permanent doublings and potions. While the store
// is shown it writes the balances and the instant gains into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/BigAmount.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class BaseSystem;
class SceneManager;
struct StoreOffer;

class StoreUp : public Controller {
public:
    StoreUp(SceneManager& scene, BaseSystem& base) : Scenemanager(scene), Basesystem(base) {}
    const char* name() const override { return "StoreUp"; }
    void Start() override { Save(); }
    void Update(float deltaTime) override;

    SceneManager& Scenemanager;
    BaseSystem& Basesystem;

    Label* DiamondSText = nullptr;
    Label* BTCSText = nullptr;
    Label* Instant6hText = nullptr;
    Label* Instant3dText = nullptr;
    Element* Energy2xOwned = nullptr;
    Element* Mining2xOwned = nullptr;
    Element* Exp2xOwned = nullptr;

    // The purchase handlers; each acts only on the ids of its own offers.
    void Instant(const std::string& InstantID);
    void SlotUpgrade(const std::string& SlotID);
    void Forever2x(const std::string& Idle2xID);
    void PotionsStore(const std::string& PotionsID);

    // Shows each owned marker whose doubling has been bought.
    void Save();

    static const std::vector<HandlerRow<StoreUp>>& handlerTable();

private:
    void buy(const std::string& handler, const std::string& id);
    void apply(const StoreOffer& offer);
    // The BTC an instant offer grants at the current rate (a fixed amount while nothing is mined).
    BigAmount instantGain(const StoreOffer& offer) const;
};
