/*
 * Trades the player's Cash and farms for lasting multipliers once Cash reaches the rebirth price.
 * AskRebirth opens the confirmation panel, and RebirthButton tests the price again and does the
 * rebirth. When Cash falls short, RebirthButton shows a note and disables its button until
 * CloseTime undoes both. Update keeps the question, the rebirth panel and the trade panel's
 * multiplier in step with the shared player record.
 */
#include "game/RebirthSystem.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/Counts.h"
#include "game/base/CryptoMethods.h"
#include "game/base/GameSummary.h"
#include "host/AppHost.h"

namespace {

void setText(Label* label, const std::string& text) {
    if (label)
        label->setText(text);
}

std::string multiplierText(const BigAmount& value) {
    return CryptoMethods::NotationMethod(value, "F2") + "x";
}

}  // namespace

// Tests the price itself, since it is a handler of its own and Cash may have changed since the
// question opened. Cash equal to the price is enough. With 700 against a price of 1000, the note
// asks for the missing 300.
void RebirthSystem::RebirthButton(const std::string& rebirthID) {
    if (rebirthID != "Rebirth")
        return;
    PlayerData& d = basesystem.Data;
    if (d.Cash >= d.Rebirthprice) {
        rebirth();
        return;
    }
    setText(EnoughRebirthPrice,
            "You need " + CryptoMethods::NotationMethod(d.Rebirthprice - d.Cash, "F2") + " more to Rebirth!");
    if (RebirthButtonFalse)
        RebirthButtonFalse->setEnabled(false);
    InfoObjectClose();
}

bool RebirthSystem::cashCoversPrice() const {
    return basesystem.Data.Cash >= basesystem.Data.Rebirthprice;
}

void RebirthSystem::AskRebirth(const std::string& rebirthID) {
    if (rebirthID != "Rebirth")
        return;
    Panel* question = Scenemanager.RebirthConfirm;
    // Without enough Cash, RebirthButton shows its note instead of a question. Without a
    // confirmation panel, it performs the rebirth at once.
    if (!cashCoversPrice() || !question) {
        RebirthButton(rebirthID);
        return;
    }
    writeQuestion();
    question->setShown(true);
}

void RebirthSystem::rebirth() {
    PlayerData& d = basesystem.Data;
    // The farms start again from the starting kit; prices, unlocks and everything else stay.
    for (Area& area : d.areas) {
        for (GpuKind& gpu : area.gpus)
            gpu.num = 0;
        for (EnergyKind& energy : area.energies)
            energy.num = 0;
    }
    // Has to follow the loops, which set every count to zero, this one included.
    d.energy(1, 1).num = 1;
    d.Cash = BigAmount(500);
    d.BTC = BigAmount();
    d.RebirthNum = clampedCountSum(d.RebirthNum, 1);
    // The price grows by half each time: 1000 becomes 1500, then 2250. The factors 1.5, 1.3 and
    // 1.1 are written out again in writeRebirthPanel and writeQuestion as previews, so a change
    // here must be made there too.
    d.Rebirthprice = d.Rebirthprice * BigAmount(1.5);
    d.RebirthIncome = d.RebirthIncome * BigAmount(1.3);
    d.RebirthExpBonus = d.RebirthExpBonus * BigAmount(1.1);
}

// A toggle: the same call opens the note and closes it. Only the opening starts a timer, so the
// closing call from CloseTime ends the chain. The wait is on game time and stands still while the
// game clock is stopped.
void RebirthSystem::InfoObjectClose() {
    isEnoughRebirth = !isEnoughRebirth;
    if (EnoughMoneyRebirth)
        EnoughMoneyRebirth->setShown(isEnoughRebirth);
    // Each note shown starts its own wait; none is ever cancelled.
    if (isEnoughRebirth)
        host_.timers().after(TimeBase::Game, beklemeSuresi, [this] { CloseTime(); });
}

void RebirthSystem::CloseTime() {
    if (RebirthButtonFalse)
        RebirthButtonFalse->setEnabled(true);
    InfoObjectClose();
}

// Rewrites the open question every frame, because Cash can change while the player decides.
void RebirthSystem::Update(float) {
    if (Panel* question = Scenemanager.RebirthConfirm; question && question->shown()) {
        // Answered (the rebirth leaves Cash far below the next price), or no longer a question.
        if (cashCoversPrice())
            writeQuestion();
        else
            question->setShown(false);
    }
    if (Scenemanager.Rebirth && Scenemanager.Rebirth->shown())
        writeRebirthPanel();
    if (Scenemanager.Trade && Scenemanager.Trade->shown())
        setText(TradeCRebirthMulti, multiplierText(basesystem.Data.RebirthIncome));
}

void RebirthSystem::writeRebirthPanel() {
    const PlayerData& d = basesystem.Data;
    setText(CCashIRebirth, multiplierText(d.RebirthIncome));
    setText(FCashIRebirth, multiplierText(d.RebirthIncome * BigAmount(1.3)));
    setText(CExpRebirth, multiplierText(d.RebirthExpBonus));
    setText(FExpRebirth, multiplierText(d.RebirthExpBonus * BigAmount(1.1)));
    setText(CRebirthNum, CryptoMethods::NotationMethod(BigAmount(d.RebirthNum), "F0"));
    setText(FRebirthNum, CryptoMethods::NotationMethod(BigAmount(d.RebirthNum) + BigAmount(1), "F0"));
    setText(RebirthPrice, CryptoMethods::NotationMethod(d.Cash, "F2") + "/" +
                              CryptoMethods::NotationMethod(d.Rebirthprice, "F2"));
    // The filled share of the price: 250 of 1000 gives 0.25. The division relies on a price above
    // zero.
    if (RebirthSliderFill)
        RebirthSliderFill->setFill((d.Cash / d.Rebirthprice).toFloat());
}

void RebirthSystem::writeQuestion() {
    const PlayerData& d = basesystem.Data;
    // The sums are 64-bit because each kind's count is 32-bit and several large ones together
    // could overflow that.
    int64_t gpus = 0;
    int64_t energies = 0;
    for (const Area& area : d.areas) {
        for (const GpuKind& gpu : area.gpus)
            gpus += gpu.num;
        for (const EnergyKind& energy : area.energies)
            energies += energy.num;
    }
    const double price = basesystem.bitcoinPrice();
    setText(confirmCash, CryptoMethods::NotationMethod(d.Cash, "F2"));
    setText(confirmBTC, btcAmountText(d.BTC));
    // Without a positive price there is nothing to convert with, so a fixed text stands in for the
    // sale value.
    setText(confirmBTCValue, price > 0
                                 ? CryptoMethods::NotationMethod(basesystem.SaleCash(d.BTC, price), "F2")
                                 : std::string(noPriceText));
    setText(confirmHardware,
            CryptoMethods::NotationMethod(BigAmount(static_cast<double>(gpus)), "F0") + " GPUs, " +
                CryptoMethods::NotationMethod(BigAmount(static_cast<double>(energies)), "F0") +
                " energy sources");
    setText(confirmIncome,
            multiplierText(d.RebirthIncome) + " → " + multiplierText(d.RebirthIncome * BigAmount(1.3)));
    setText(confirmExp,
            multiplierText(d.RebirthExpBonus) + " → " + multiplierText(d.RebirthExpBonus * BigAmount(1.1)));
    // The price of the rebirth after this one, not the price being paid now.
    setText(confirmPrice, CryptoMethods::NotationMethod(d.Rebirthprice * BigAmount(1.5), "F2"));
}

const std::vector<HandlerRow<RebirthSystem>>& RebirthSystem::handlerTable() {
    using R = RebirthSystem;
    static const std::vector<HandlerRow<R>> table = {
        idHandler("RebirthButton", &R::RebirthButton, {"Rebirth"}),
        idHandler("AskRebirth", &R::AskRebirth, {"Rebirth"}),
        plainHandler("InfoObjectClose", &R::InfoObjectClose),
    };
    return table;
}

std::vector<StateField> RebirthSystem::stateFields() {
    return {stateField("isEnoughRebirth", isEnoughRebirth)};
}
