/*
 * Runs the potions from one table of kinds, whose member pointers lead to the stock, timer and
 * income fields in the shared player record. PotionsUSE only moves stock into a timer; the next
 * Update sees the timer above zero and switches the incomes on. Update also writes the labels, and
 * GameTimerOfflineAd shortens the timers by the time away. The label and button arrays are indexed
 * like the table, so its order must match theirs.
 */
#include "game/PotionsSystem.h"

#include <cmath>

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/OfflineTime.h"
#include "host/AppHost.h"
#include "host/Log.h"

namespace {

using D = PlayerData;

// Writes every income of the kind on each call, running or idle, so the fields follow the timer
// and need no separate reset when a potion ends.
void setIncomes(PlayerData& data, const PotionKind& kind, bool running) {
    for (const PotionKind::Income& income : kind.incomes)
        data.*income.field = running ? income.running : income.idle;
}

// "07": one clock part, 0 to 59.
void appendTwoDigits(std::string& out, int64_t part) {
    out += static_cast<char>('0' + part / 10 % 10);
    out += static_cast<char>('0' + part % 10);
}

std::string multiplierText(int32_t factor) {
    return "x" + CryptoMethods::NotationMethod(BigAmount(factor), "F0");
}

}  // namespace

// The idle value is 0 for the income fields but 1 for Huge30xEXP. The huge potion is the one kind
// with three incomes, all driven by a single timer.
const std::array<PotionKind, potionKindCount>& PotionsSystem::kinds() {
    // clang-format off
    static const std::array<PotionKind, potionKindCount> table = {{
        // name       use id          title         stock                timer                incomes (field, running, idle)
        {"Mining2x",  "2xMiningUSE",  "Mining x2",  &D::Mining2xAmount,  &D::Mining2xTimer,  {{&D::Mining2xIncome, 2, 0}}},
        {"Mining3x",  "3xMiningUSE",  "Mining x3",  &D::Mining3xAmount,  &D::Mining3xTimer,  {{&D::Mining3xIncome, 3, 0}}},
        {"Mining5x",  "5xMiningUSE",  "Mining x5",  &D::Mining5xAmount,  &D::Mining5xTimer,  {{&D::Mining5xIncome, 5, 0}}},
        {"Mining10x", "10xMiningUSE", "Mining x10", &D::Mining10xAmount, &D::Mining10xTimer, {{&D::Mining10xIncome, 10, 0}}},
        {"Energy2x",  "2xEnergyUSE",  "Energy x2",  &D::Energy2xAmount,  &D::Energy2xTimer,  {{&D::Energy2xIncome, 2, 0}}},
        {"Energy3x",  "3xEnergyUSE",  "Energy x3",  &D::Energy3xAmount,  &D::Energy3xTimer,  {{&D::Energy3xIncome, 3, 0}}},
        {"Energy5x",  "5xEnergyUSE",  "Energy x5",  &D::Energy5xAmount,  &D::Energy5xTimer,  {{&D::Energy5xIncome, 5, 0}}},
        {"Energy10x", "10xEnergyUSE", "Energy x10", &D::Energy10xAmount, &D::Energy10xTimer, {{&D::Energy10xIncome, 10, 0}}},
        {"Huge30x",   "30xHugeUSE",   "Huge x30",   &D::Huge30xAmount,   &D::Huge30xTimer,
         {{&D::Huge30xIncomeMining, 30, 0}, {&D::Huge30xIncomeEnergy, 30, 0}, {&D::Huge30xEXP, 30, 1}}},
    }};
    // clang-format on
    return table;
}

// An unknown id changes nothing, and neither does an empty stock. Uses add up: two in a row on an
// idle kind give 1800 + 1800 = 3600 seconds, not a stronger boost.
void PotionsSystem::PotionsUSE(const std::string& PotionsID) {
    for (const PotionKind& kind : kinds()) {
        if (PotionsID != kind.useId)
            continue;
        PlayerData& data = baseystem.Data;
        if (data.*kind.amount >= 1) {
            data.*kind.amount -= 1;
            data.*kind.timer += useSeconds;
        }
        return;
    }
}

std::string PotionsSystem::timerText(float seconds) {
    // Rounds to whole milliseconds before cutting down to seconds, so a float just under a second
    // still shows that second: 89.9999 becomes 90000 ms and reads "01:30". For 5400 seconds, 90 %
    // 60 gives 30 minutes and the hour part is 1, so the text is "01:30:00".
    const int64_t ms = std::llround(static_cast<double>(seconds) * 1000.0);
    const int64_t minutes = ms / 60000 % 60;
    const int64_t secs = ms / 1000 % 60;
    std::string text;
    if (seconds > 3600.0f) {
        appendTwoDigits(text, ms / 3600000 % 24);  // whole days are not shown
        text += ':';
    }
    appendTwoDigits(text, minutes);
    text += ':';
    appendTwoDigits(text, secs);
    return text;
}

void PotionsSystem::writePanel(const PlayerData& data) {
    if (TotalMiningMulti)
        TotalMiningMulti->setText(multiplierText(BaseSystem::MiningPotionFactor(data)));
    if (EnergyMiningMulti)
        EnergyMiningMulti->setText(multiplierText(BaseSystem::EnergyPotionFactor(data)));
    if (EXPMiningMulti)
        EXPMiningMulti->setText(multiplierText(data.Huge30xEXP == 30 ? 30 : 1));
    for (size_t i = 0; i < kinds().size(); ++i) {
        const int32_t stock = data.*kinds()[i].amount;
        if (amountLabels[i])
            amountLabels[i]->setText("USE (" + CryptoMethods::NotationMethod(BigAmount(stock), "F0") + ")");
        if (useButtons[i])
            useButtons[i]->setAvailable(stock >= 1);
    }
}

void PotionsSystem::Update(float deltaTime) {
    PlayerData& data = baseystem.Data;
    // The panel shows the incomes as they stand before this frame's countdown.
    if (scenemanager.Potions && scenemanager.Potions->shown())
        writePanel(data);
    for (size_t i = 0; i < kinds().size(); ++i) {
        const PotionKind& kind = kinds()[i];
        float& timer = data.*kind.timer;
        // Taken before the countdown and used to the end of the loop, so the frame in which a
        // timer runs out still has its incomes on. With 0.01 left and a frame of 0.02 the timer
        // ends at -0.01, and the next frame sets the idle values.
        const bool running = timer > 0;
        if (Label* label = timeLabels[i]) {
            label->setShown(running);
            if (running)
                label->setText(timerText(timer));
        }
        // Not clamped: a run may end slightly below zero, and a later use adds to that.
        if (running)
            timer -= deltaTime;
        setIncomes(data, kind, running);
    }
}

void PotionsSystem::GameTimerOfflineAd() {
    PlayerData& data = baseystem.Data;
    if (!data.gameTimeBottomAd)
        return;  // never saved: no time away to charge
    // An empty result leaves timers and incomes as they were loaded; the next Update sets the
    // incomes from the timers.
    const std::optional<double> away =
        OfflineTime::secondsAway(host_.platform().preferences, host_.platform().clock);
    if (!away) {
        host_.platform().log.info("potions: no readable OfflineTime, so no time away is charged");
        return;
    }
    const auto e = static_cast<float>(*away);
    for (const PotionKind& kind : kinds()) {
        float& timer = data.*kind.timer;
        const bool running = timer > 0;
        if (running) {
            // What is left is compared with the time away itself, not with zero.
            const float d = timer - e;
            // With 5000 seconds left and 2000 away, d is 3000 and is kept. With 3000 away, d is
            // 2000, which is not above 3000, so the timer becomes 0. The incomes below still
            // follow the state before the charge, until the next Update.
            timer = d > e ? d : 0.0f;
        }
        setIncomes(data, kind, running);
    }
}

const std::vector<HandlerRow<PotionsSystem>>& PotionsSystem::handlerTable() {
    static const std::vector<HandlerRow<PotionsSystem>> table = [] {
        // The accepted ids come from kinds(), so a new row there can be used without a change
        // here. The lambda runs once, at the first call.
        std::vector<std::string> ids;
        for (const PotionKind& kind : kinds())
            ids.emplace_back(kind.useId);
        return std::vector<HandlerRow<PotionsSystem>>{
            idHandler("PotionsUSE", &PotionsSystem::PotionsUSE, ids)};
    }();
    return table;
}
