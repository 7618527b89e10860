#include "game/base/BaseSystem.h"

#include "game/base/CryptoMethods.h"
#include "game/base/Economics.h"
#include "game/base/PlayerStore.h"
#include "host/AppHost.h"
#include "host/Preferences.h"

namespace {

constexpr double blinkInterval = 0.5;
const char* const firstRunKey = "BTCStart2";

}  // namespace

void BaseSystem::Start() {
    host_.setTargetFrameRate(60);
    host_.timers().every(TimeBase::Game, blinkInterval, blinkInterval, [this] { ToggleTextVisibility(); });
    // Loaded even without a main file: a backup alone is a game that a new one would overwrite
    // within two seconds. Neither file yielding a record leaves the starting values; the store
    // keeps the damaged files aside before anything overwrites them.
    if (auto loaded = store_.load())
        Data = *loaded;
    CryptoMethods::CryptoNotationSettings = Data.cryptonotationType;
    for (const auto* catchUp :
         {&wiring_.offlineEarningsCatchUp, &wiring_.speedBoostCatchUp, &wiring_.potionsCatchUp}) {
        if (*catchUp)
            (*catchUp)();
    }
}

void BaseSystem::Update(float deltaTime) {
    Data.BTCPerSecond = ComputeBTCPerSecond();
    writeBalanceLabels();

    Preferences& preferences = host_.platform().preferences;
    if (!preferences.hasKey(firstRunKey)) {
        preferences.setInt(firstRunKey, 1);
        // Preferences can be lost while the save is not (cleared, or a damaged file): the reset
        // goes ahead, but the saved game is kept aside rather than overwritten.
        if (store_.exists())
            store_.keepAside();
        FullReset();
        wiring_.welcome->setShown(true);
    }
    // After the balances and the first-run check, before the accrual: the panels show the
    // figures this frame starts from.
    writePanelLabels();

    Data.BTC += Data.BTCPerSecond * BigAmount(deltaTime);
    savePeriodically(deltaTime);
}

int32_t BaseSystem::MiningPotionFactor(const PlayerData& d) {
    return Economics::MiningPotionFactor(d);
}

int32_t BaseSystem::EnergyPotionFactor(const PlayerData& d) {
    return Economics::EnergyPotionFactor(d);
}

BigAmount BaseSystem::TotalEnergy() const {
    return totals_.of(Data).production;
}

BigAmount BaseSystem::EnergyUtilization() const {
    return totals_.of(Data).consumption;
}

BigAmount BaseSystem::GPUTotalCoinsPerS() const {
    return totals_.of(Data).coinsPerS;
}

BigAmount BaseSystem::AreaCoinsPerS(int area) const {
    return Economics::AreaCoinsPerS(Data, area, totals_.of(Data));
}

BigAmount BaseSystem::TotalSlot() const {
    return Economics::TotalSlot(Data);
}

BigAmount BaseSystem::ComputeBTCPerSecond() const {
    return WithMiningMultipliers(GPUTotalCoinsPerS());
}

BigAmount BaseSystem::WithMiningMultipliers(const BigAmount& raw) const {
    return Economics::WithMiningMultipliers(Data, raw, wiring_.algorithmFactor());
}

std::vector<std::string> BaseSystem::unwired() const {
    const Wiring& w = wiring_;
    const std::pair<const char*, bool> links[] = {
        {"welcome", w.welcome != nullptr},         {"refusal", w.refusal != nullptr},
        {"gamePanel", w.gamePanel != nullptr},     {"tradePanel", w.tradePanel != nullptr},
        {"energyPanel", w.energyPanel != nullptr}, {"algorithmFactor", bool(w.algorithmFactor)},
        {"batchSize", bool(w.batchSize)},          {"bitcoinPrice", bool(w.bitcoinPrice)},
    };
    std::vector<std::string> missing;
    for (const auto& [name, set] : links) {
        if (!set)
            missing.push_back(name);
    }
    for (const auto& family : w.shopPanels) {
        for (const Panel* panel : family) {
            if (!panel)
                missing.push_back("shopPanels");
        }
    }
    return missing;
}

void BaseSystem::OtherButton(const std::string& otherID) {
    if (otherID != "SellBitcoin")
        return;
    Data.Cash += SaleCash(Data.BTC, wiring_.bitcoinPrice());
    Data.BTC = BigAmount();
}

BigAmount BaseSystem::SaleCash(const BigAmount& btc, double price) const {
    return Economics::SaleCash(Data, btc, price);
}

void BaseSystem::FullReset() {
    Data = PlayerData();
}

void BaseSystem::AddDiamond(int32_t value) {
    Data.Diamond += BigAmount(value);
}

void BaseSystem::AddSlot(int32_t value) {
    Data.SlotLimit += BigAmount(value);
}

const std::vector<HandlerRow<BaseSystem>>& BaseSystem::handlerTable() {
    using B = BaseSystem;
    static const std::vector<HandlerRow<B>> table = [] {
        std::vector<HandlerRow<B>> rows = tradeHandlerRows();
        rows.push_back(idHandler("OtherButton", &B::OtherButton, {"SellBitcoin"}));
        rows.push_back(plainHandler("FullReset", &B::FullReset));
        rows.push_back(textHandler("ChangeTextColor", &B::ChangeTextColor));
        rows.push_back(textHandler("ChangeTextColor1", &B::ChangeTextColor1));
        rows.push_back(plainHandler("ToggleTextVisibility", &B::ToggleTextVisibility));
        return rows;
    }();
    return table;
}
