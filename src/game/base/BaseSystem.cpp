#include "game/base/BaseSystem.h"

#include "game/Algorithms.h"
#include "game/SceneManager.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/CryptoMethods.h"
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
    for (const auto* catchUp : {&offlineEarningsCatchUp, &speedBoostCatchUp, &potionsCatchUp}) {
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
        if (Scenemanager && Scenemanager->PermissionNew)
            Scenemanager->PermissionNew->setShown(true);
    }
    // After the balances and the first-run check, before the accrual: the panels show the
    // figures this frame starts from.
    writePanelLabels();

    Data.BTC += Data.BTCPerSecond * BigAmount(deltaTime);
    savePeriodically(deltaTime);
}

namespace {

// A potion's income field and the value it holds while the potion runs (0 when idle).
struct PotionIncome {
    int32_t PlayerData::*field;
    int32_t running;
};

using D = PlayerData;
// clang-format off
constexpr PotionIncome miningIncomes[] = {
    {&D::Mining2xIncome, 2}, {&D::Mining3xIncome, 3}, {&D::Mining5xIncome, 5}, {&D::Mining10xIncome, 10},
    {&D::Huge30xIncomeMining, 30},
};
constexpr PotionIncome energyIncomes[] = {
    {&D::Energy2xIncome, 2}, {&D::Energy3xIncome, 3}, {&D::Energy5xIncome, 5}, {&D::Energy10xIncome, 10},
    {&D::Huge30xIncomeEnergy, 30},
};
// clang-format on

// The sum of the incomes once any of them runs, else 1. Summed in 64 bits: a record may hold any
// income up to the 32-bit limits.
template <size_t N>
int32_t potionFactor(const PlayerData& d, const PotionIncome (&incomes)[N]) {
    bool active = false;
    int64_t sum = 0;
    for (const PotionIncome& income : incomes) {
        active = active || d.*income.field == income.running;
        sum += d.*income.field;
    }
    return active ? clampedCount(sum) : 1;
}

}  // namespace

int32_t BaseSystem::MiningPotionFactor(const PlayerData& d) {
    return potionFactor(d, miningIncomes);
}

int32_t BaseSystem::EnergyPotionFactor(const PlayerData& d) {
    return potionFactor(d, energyIncomes);
}

BigAmount BaseSystem::TotalEnergy() const {
    const BigAmount factor(EnergyPotionFactor(Data));
    const BigAmount permanent(Data.energy2x);
    BigAmount total;
    for (const Area& area : Data.areas) {
        for (const EnergyKind& e : area.energies) {
            if (e.num < 1)
                continue;
            total += BigAmount(e.num) * e.prod * permanent * factor;
        }
    }
    return total;
}

BigAmount BaseSystem::EnergyUtilization() const {
    BigAmount total;
    for (const Area& area : Data.areas) {
        for (const GpuKind& g : area.gpus)
            total += BigAmount(g.num) * g.utili;
    }
    return total;
}

namespace {

// Adds one area's GPU output to `total`, each GPU slowed by `ratio` when energy is short (null
// when it is not).
void addAreaGpuOutput(BigAmount& total, const Area& area, const BigAmount* ratio) {
    for (const GpuKind& g : area.gpus) {
        if (g.num < 1)
            continue;
        BigAmount term = g.power * BigAmount(g.num);
        total += ratio ? term * *ratio : term;
    }
}

}  // namespace

std::optional<BigAmount> BaseSystem::energyRatio() const {
    const BigAmount production = TotalEnergy();
    const BigAmount consumption = EnergyUtilization();
    if (!(production < consumption))
        return std::nullopt;
    return production / consumption;
}

BigAmount BaseSystem::GPUTotalCoinsPerS() const {
    // Energy is pooled: a shortfall slows every GPU of every area by the same ratio.
    const std::optional<BigAmount> ratio = energyRatio();
    BigAmount total;
    for (const Area& area : Data.areas)
        addAreaGpuOutput(total, area, ratio ? &*ratio : nullptr);
    return total;
}

BigAmount BaseSystem::AreaCoinsPerS(int area) const {
    const std::optional<BigAmount> ratio = energyRatio();
    BigAmount total;
    addAreaGpuOutput(total, Data.areas[area - 1], ratio ? &*ratio : nullptr);
    return total;
}

int64_t BaseSystem::slotsInUse() const {
    int64_t units = 0;
    for (const Area& area : Data.areas) {
        for (const GpuKind& g : area.gpus)
            units += g.num;
        for (const EnergyKind& e : area.energies)
            units += e.num;
    }
    return units;
}

BigAmount BaseSystem::TotalSlot() const {
    // Counted in 64 bits and kept whole: past 2^31 units a 32-bit total would wrap below the limit.
    return BigAmount(static_cast<double>(slotsInUse()));
}

BigAmount BaseSystem::ComputeBTCPerSecond() const {
    return WithMiningMultipliers(GPUTotalCoinsPerS());
}

BigAmount BaseSystem::WithMiningMultipliers(const BigAmount& raw) const {
    const float algorithm = algorithms ? algorithms->currentAlgoValue : 1.0f;
    return raw * BigAmount(Data.gameSpeedIncome) * Data.RebirthIncome * BigAmount(Data.mining2x) *
           BigAmount(algorithm) * BigAmount(MiningPotionFactor(Data));
}

void BaseSystem::OtherButton(const std::string& otherID) {
    if (otherID != "SellBitcoin")
        return;
    const double price = Bitcoinupdater ? Bitcoinupdater->bitcoinValue : 0.0;
    Data.Cash += SaleCash(Data.BTC, price);
    Data.BTC = BigAmount();
}

BigAmount BaseSystem::SaleCash(const BigAmount& btc, double price) const {
    const BigAmount value = btc * BigAmount(price) * Data.RebirthIncome;
    return value - value / BigAmount(5);  // a fifth goes as commission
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
