// BaseSystem's main screen display: the balances every frame, the labels of each shown panel, the
// energy warning's blink and the colour of the energy balance.
#include <iterator>

#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/Economics.h"
#include "game/base/GameSummary.h"

namespace {

const char* const balanceColor = "#31DD0B";
// From this many slots on, the counter goes through the money notation.
const BigAmount slotNotationFrom(10000);

bool shown(const Panel* panel) {
    return panel && panel->shown();
}

void setText(Label* label, const std::string& text) {
    if (label)
        label->setText(text);
}

std::string money(const BigAmount& value, const char* format) {
    return CryptoMethods::NotationMethod(value, format);
}

std::string watts(const BigAmount& value) {
    return CryptoMethods::EnergyWatt(value, "F0");
}

// A row's buy and sell labels for a batch of `quantity` units.
void writePrices(Label* buy, Label* sell, const BigAmount& cost, const BigAmount& sellPrice,
                 int32_t quantity) {
    setText(buy, "$" + money(cost * BigAmount(quantity), "F0"));
    setText(sell, "$" + money(sellPrice * BigAmount(quantity), "F0"));
}

}  // namespace

void BaseSystem::writeBalanceLabels() {
    setText(Cash, money(Data.Cash, "F0"));
    // Up to a hundred thousand diamonds are written out in full.
    setText(Diamond, Data.Diamond > BigAmount(100000) ? money(Data.Diamond, "F0") : Data.Diamond.toFixed(0));
    setText(BTC, btcAmountText(Data.BTC));
    const char* rateFormat = Data.BTCPerSecond < BigAmount(0.01) ? "F4" : "F2";
    setText(BTCPerSecond, money(Data.BTCPerSecond, rateFormat) + "  /s");
}

void BaseSystem::writePanelLabels() {
    if (shown(wiring_.gamePanel))
        writeSlotLabel();
    // 0 for a mode outside the three: the price labels then keep their text.
    const int32_t quantity = wiring_.batchSize();
    for (Family family : families) {
        for (int area = 1; area <= areaCount; ++area) {
            if (shown(wiring_.shopPanels[familyIndex(family)][area - 1]))
                writeShop(family, area, quantity);
        }
    }
    if (shown(wiring_.tradePanel))
        writeExchange();
    if (shown(wiring_.energyPanel))
        writeEnergyOverview();
}

void BaseSystem::writeSlotLabel() {
    const BigAmount used = TotalSlot();
    const BigAmount& limit = Data.SlotLimit;
    if (limit < slotNotationFrom) {
        setText(SlotLimit, used.toFixed(0) + "/" + limit.toFixed(0));
    } else {
        setText(SlotLimit, money(used, "F0") + "/" + money(limit, "F0"));
    }
}

void BaseSystem::UpdateGPUInfo(Label* gpuNumText, Label* gpuPerSecondText, Label* gpuUtilizationText,
                               int32_t gpuNum, const BigAmount& gpuPower, const BigAmount& mining2x,
                               const BigAmount& gpuUtilization) {
    setText(gpuNumText, money(BigAmount(gpuNum), "F0"));
    // One unit with the permanent doubling, before every other multiplier.
    setText(gpuPerSecondText, "BTC: " + money(gpuPower * mining2x, "F5") + "/s");
    setText(gpuUtilizationText, watts(gpuUtilization));
}

void BaseSystem::writeShop(Family family, int area, int32_t quantity) {
    using FigureWriter = void (BaseSystem::*)(RowLabels&, int, int);
    static constexpr FigureWriter figureWriters[] = {&BaseSystem::writeGpuFigures,
                                                     &BaseSystem::writeEnergyFigures};
    static_assert(std::size(figureWriters) == familyCount);
    const FamilyTable& table = familyTable(family);
    for (int k = 1; k <= table.kindCount; ++k) {
        RowLabels& labels = rowLabels.at(family, area, k);
        (this->*figureWriters[familyIndex(family)])(labels, area, k);
        if (quantity > 0) {
            const KindRecord kind = table.record(Data, area, k);
            writePrices(labels.buyCost, labels.sellCost, kind.cost, kind.sell, quantity);
        }
    }
}

void BaseSystem::writeGpuFigures(RowLabels& labels, int area, int kind) {
    const GpuKind& gpu = Data.gpu(area, kind);
    UpdateGPUInfo(labels.num, labels.perSecondInfo, labels.utilizationInfo, gpu.num, gpu.power,
                  BigAmount(Data.mining2x), gpu.utili);
}

void BaseSystem::writeEnergyFigures(RowLabels& labels, int area, int kind) {
    const EnergyKind& energy = Data.energy(area, kind);
    setText(labels.num, money(BigAmount(energy.num), "F0"));
    // The permanent doubling only: potions come and go, the row shows what a unit is.
    setText(labels.productionInfo, watts(energy.prod * BigAmount(Data.energy2x)));
}

void BaseSystem::writeExchange() {
    // The amounts the sell button pays.
    const BigAmount value = Economics::SaleValue(Data, Data.BTC, wiring_.bitcoinPrice());
    const BigAmount commission = Economics::SaleCommission(value);
    setText(ExchangeBTCText, money(value, "F0") + " Cash");
    setText(ExchangeBTC20Text, "-" + money(commission, "F0") + " (20% Commision)");
    setText(TotalMultiExcBTCText, "= " + money(value - commission, "F0") + " Cash");
}

void BaseSystem::writeEnergyOverview() {
    const BigAmount production = TotalEnergy();
    const BigAmount consumption = EnergyUtilization();
    setText(Energyproduction, watts(production));
    setText(Energyutilization, watts(consumption));
    setText(EnergyBalance, watts(production - consumption));
    ChangeTextColor(balanceColor);

    const bool boosted = Data.gameSpeedTimer > 0;
    if (production >= consumption) {
        setText(MiningPercent, boosted ? "200%" : "100%");
        return;
    }
    BigAmount percent = production / consumption * BigAmount(100);
    if (boosted)
        percent *= BigAmount(Data.gameSpeedIncome);
    setText(MiningPercent, money(percent, "F2") + "%");
}

void BaseSystem::ToggleTextVisibility() {
    if (!WarningText)
        return;
    if (TotalEnergy() >= EnergyUtilization()) {
        WarningText->setShown(false);
    } else {
        WarningText->setShown(!WarningText->shown());
    }
}

void BaseSystem::ChangeTextColor(const std::string& hexColor) {
    const std::optional<Color> color = Color::parseHtml(hexColor);
    if (color && EnergyBalance)
        EnergyBalance->setColor(*color);
}
