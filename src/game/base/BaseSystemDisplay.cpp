// BaseSystem's main screen display: the balances every frame, the labels of each shown panel, the
// energy warning's blink and the colour of the energy balance.
#include <iterator>

#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/Economics.h"
#include "game/base/GameSummary.h"

namespace {

// ChangeTextColor ignores text it can't parse, so this must stay in one of the HTML forms it
// accepts, or the label keeps its previous colour.
const char* const balanceColor = "#31DD0B";
// From this many slots on, the counter goes through the money notation.
const BigAmount slotNotationFrom(10000);

// A null panel counts as hidden, so a shopPanels entry left at its nullptr default is skipped by
// writePanelLabels.
bool shown(const Panel* panel) {
    return panel && panel->shown();
}

// For texts written directly, without a NumberText remembering the last number; a null label is
// skipped.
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

std::string cashText(const BigAmount& value) {
    return money(value, "F0");
}

std::string priceText(const BigAmount& value) {
    return "$" + money(value, "F0");
}

std::string countText(const BigAmount& count) {
    return money(count, "F0");
}

// One unit's BTC per second.
std::string gpuRateText(const BigAmount& rate) {
    return "BTC: " + money(rate, "F5") + "/s";
}

}  // namespace

// Each builder handed to show must depend only on the numbers passed with it. An unchanged number
// does not build its text again, so a change in anything else the builder read would go unseen.
void BaseSystem::writeBalanceLabels() {
    texts_.cash.show(Cash, Data.Cash, cashText);
    // Up to a hundred thousand diamonds are written out in full.
    texts_.diamond.show(Diamond, Data.Diamond, [](const BigAmount& diamonds) {
        // The comparison is strict: exactly 100000 is still written out, and 100001 goes through
        // the money notation.
        return diamonds > BigAmount(100000) ? money(diamonds, "F0") : diamonds.toFixed(0);
    });
    texts_.btc.show(BTC, Data.BTC, btcAmountText);
    texts_.btcPerSecond.show(BTCPerSecond, Data.BTCPerSecond, [](const BigAmount& rate) {
        // Two decimals would round a rate such as 0.004 to 0.00, so rates below 0.01, zero
        // included, take four.
        return money(rate, rate < BigAmount(0.01) ? "F4" : "F2") + "  /s";
    });
}

// Labels of a hidden panel are not touched and keep their last text until a pass finds the panel
// shown. The batch size is read once, so every shop written in a pass is priced for the same
// quantity.
void BaseSystem::writePanelLabels() {
    if (shown(wiring_.gamePanel))
        writeSlotLabel();
    // 0 for a mode outside the three: the price labels then keep their text.
    const int32_t quantity = wiring_.batchSize();
    for (Family family : families) {
        for (int area = 1; area <= areaCount; ++area) {
            // Areas count from 1 and the panel array from 0, hence the shift; writeShop takes the
            // area unshifted.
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
    // Both numbers are remembered, so a purchased slot and a raised limit each rebuild the text.
    texts_.slots.show(SlotLimit, TotalSlot(), Data.SlotLimit,
                      [](const BigAmount& used, const BigAmount& limit) {
                          // The limit alone picks the form, so both sides of the slash match: 40
                          // used of 9999 gives "40/9999", while from a limit of 10000 on both go
                          // through the notation.
                          if (limit < slotNotationFrom)
                              return used.toFixed(0) + "/" + limit.toFixed(0);
                          return money(used, "F0") + "/" + money(limit, "F0");
                      });
}

// Builds all three texts on every call, without the remembered numbers in rowTexts_ that
// writeGpuFigures relies on.
void BaseSystem::UpdateGPUInfo(Label* gpuNumText, Label* gpuPerSecondText, Label* gpuUtilizationText,
                               int32_t gpuNum, const BigAmount& gpuPower, const BigAmount& mining2x,
                               const BigAmount& gpuUtilization) {
    setText(gpuNumText, countText(BigAmount(gpuNum)));
    // One unit with the permanent doubling, before every other multiplier.
    setText(gpuPerSecondText, gpuRateText(gpuPower * mining2x));
    setText(gpuUtilizationText, watts(gpuUtilization));
}

void BaseSystem::writeShop(Family family, int area, int32_t quantity) {
    using FigureWriter = void (BaseSystem::*)(RowLabels&, int, int);
    // The order must follow familyIndex, which picks the writer. The assertion below catches a
    // missing entry, not a swapped one.
    static constexpr FigureWriter figureWriters[] = {&BaseSystem::writeGpuFigures,
                                                     &BaseSystem::writeEnergyFigures};
    static_assert(std::size(figureWriters) == familyCount);
    const FamilyTable& table = familyTable(family);
    for (int k = 1; k <= table.kindCount; ++k) {
        RowLabels& labels = rowLabels.at(family, area, k);
        (this->*figureWriters[familyIndex(family)])(labels, area, k);
        if (quantity > 0) {
            // A row's buy and sell labels for a batch of `quantity` units.
            const KindRecord kind = table.record(Data, area, k);
            RowTexts& texts = rowTexts_.at(family, area, k);
            // The same product trade charges: a unit cost of 250 at a batch of 10 shows 2500.
            texts.buyCost.show(labels.buyCost, kind.cost * BigAmount(quantity), priceText);
            texts.sellCost.show(labels.sellCost, kind.sell * BigAmount(quantity), priceText);
        }
    }
}

void BaseSystem::writeGpuFigures(RowLabels& labels, int area, int kind) {
    // As UpdateGPUInfo writes them, each text built only when its number changed.
    const GpuKind& gpu = Data.gpu(area, kind);
    RowTexts& texts = rowTexts_.at(Family::Gpu, area, kind);
    texts.num.show(labels.num, BigAmount(gpu.num), countText);
    // The remembered number is the product, so a change in either the unit's power or the
    // permanent doubling rebuilds the text.
    texts.perSecondInfo.show(labels.perSecondInfo, gpu.power * BigAmount(Data.mining2x), gpuRateText);
    texts.utilizationInfo.show(labels.utilizationInfo, gpu.utili, watts);
}

void BaseSystem::writeEnergyFigures(RowLabels& labels, int area, int kind) {
    const EnergyKind& energy = Data.energy(area, kind);
    RowTexts& texts = rowTexts_.at(Family::Energy, area, kind);
    texts.num.show(labels.num, BigAmount(energy.num), countText);
    // The permanent doubling only: potions come and go, the row shows what a unit is.
    texts.productionInfo.show(labels.productionInfo, energy.prod * BigAmount(Data.energy2x), watts);
}

void BaseSystem::writeExchange() {
    // The amounts the sell button pays.
    const BigAmount value = Economics::SaleValue(Data, Data.BTC, wiring_.bitcoinPrice());
    const BigAmount commission = Economics::SaleCommission(value);
    texts_.exchange.show(ExchangeBTCText, value, [](const BigAmount& v) { return money(v, "F0") + " Cash"; });
    // The 20% is fixed text, not derived from the commission, so a different rate in
    // SaleCommission needs this label edited too. A value of 500 with a commission of 100 leaves a
    // total of 400.
    texts_.exchange20.show(ExchangeBTC20Text, commission,
                           [](const BigAmount& c) { return "-" + money(c, "F0") + " (20% Commision)"; });
    texts_.exchangeTotal.show(TotalMultiExcBTCText, value - commission,
                              [](const BigAmount& v) { return "= " + money(v, "F0") + " Cash"; });
}

void BaseSystem::writeEnergyOverview() {
    const BigAmount production = TotalEnergy();
    const BigAmount consumption = EnergyUtilization();
    texts_.production.show(Energyproduction, production, watts);
    texts_.utilization.show(Energyutilization, consumption, watts);
    texts_.balance.show(EnergyBalance, production - consumption, watts);
    ChangeTextColor(balanceColor);

    const bool boosted = Data.gameSpeedTimer > 0;
    // An exact match counts as enough energy. With no GPUs drawing power this branch returns, so
    // the division below does not meet a zero consumption.
    if (production >= consumption) {
        setText(MiningPercent, boosted ? "200%" : "100%");
        return;
    }
    // The share of the demand that is covered: 300 W produced against 400 W consumed gives 75, and
    // a running boost with a factor of 2 makes it 150.
    BigAmount percent = production / consumption * BigAmount(100);
    if (boosted)
        percent *= BigAmount(Data.gameSpeedIncome);
    texts_.miningPercent.show(MiningPercent, percent,
                              [](const BigAmount& p) { return money(p, "F2") + "%"; });
}

void BaseSystem::ToggleTextVisibility() {
    if (!WarningText)
        return;
    // Hiding here, rather than just stopping the blink, keeps the warning from staying lit when
    // energy recovers during its visible half. The next shortage then starts with the warning
    // shown.
    if (TotalEnergy() >= EnergyUtilization()) {
        WarningText->setShown(false);
    } else {
        WarningText->setShown(!WarningText->shown());
    }
}

void BaseSystem::ChangeTextColor(const std::string& hexColor) {
    const std::optional<Color> color = Color::parseHtml(hexColor);
    // An empty parse result leaves the current colour in place.
    if (color && EnergyBalance)
        EnergyBalance->setColor(*color);
}
