/*
 * Credits the BTC earned while away and offers twice as much again for Diamonds.
 * LoadOfflineProduction adds the gain and keeps it in coinsGains; the later purchase works from
 * that amount, so the load has to run first. tripleRefusal is the one test behind the offer's
 * visibility, the confirmation and the purchase. It judges the gain by its displayed text, so a
 * gain too small to show counts as nothing.
 */
#include "game/OfflineManager.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/DurationParts.h"
#include "game/base/OfflineTime.h"
#include "host/AppHost.h"
#include "host/Log.h"

namespace {

void setShown(Panel* panel, bool shown) {
    if (panel)
        panel->setShown(shown);
}

void setText(Label* label, const std::string& text) {
    if (label)
        label->setText(text);
}

std::string twoDigits(int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

void OfflineManager::Start() {
    const BigAmount& diamond = baseSystem.Data.Diamond;
    setText(DiamondValue, diamond > BigAmount(100000) ? CryptoMethods::NotationMethod(diamond, "F0")
                                                      : diamond.toFormat("F0"));
}

std::string OfflineManager::TimeAwayText(float seconds) {
    const DurationParts d(seconds);
    const std::string cyan = "<color=#00FFFF>";
    // The bounds are strict: exactly 3600 s still takes the minutes form, and exactly 60 s the
    // seconds form.
    if (seconds > 86400)
        return cyan + std::to_string(d.totalDays()) + " d " + std::to_string(d.hoursPart()) + " h " +
               twoDigits(d.minutesPart()) + " m";
    if (seconds > 3600)
        return cyan + std::to_string(d.totalHours()) + " h " + twoDigits(d.minutesPart()) + " m";
    if (seconds > 60)
        return cyan + std::to_string(d.totalMinutes()) + " m " + std::to_string(d.secondsPart()) + " s";
    return cyan + std::to_string(d.totalSeconds()) + " s";
}

void OfflineManager::LoadOfflineProduction() {
    if (!baseSystem.Data.offlineProgressCheck)
        return;
    const Platform& platform = host_.platform();
    // A save in the future (the clock set back) already counts as no time away.
    const std::optional<double> away = OfflineTime::secondsAway(platform.preferences, platform.clock);
    // An unknown time is told apart from zero seconds: it leaves without opening the panel, while
    // zero goes on and shows a gain of nothing.
    if (!away) {
        platform.log.error(
            "offline earnings: the time of the last save is missing or unreadable; nothing is credited");
        return;
    }
    setShown(sceneManager.OfflineGain, true);

    const float t = static_cast<float>(*away);
    setText(timeAwayText, TimeAwayText(t));

    PlayerData& data = baseSystem.Data;
    // Dividing by 10 and then by 100 makes the thousandth: a rate of 2 BTC per second and 3600 s
    // away give 2 * 360 / 100 = 7.2 BTC.
    const BigAmount gain = data.BTCPerSecond * BigAmount(t / 10.0f) / BigAmount(100);
    data.BTC += gain;
    // Three times a gain above 1 keeps the single gain's two decimals.
    const char* format = gain > BigAmount(1) ? "F2" : "F4";
    setText(GainsText, gainText(gain) + " ");
    setText(GainsText1, gainText(gain) + " ");
    setText(GainsText3, CryptoMethods::NotationMethod(gain * BigAmount(3), format) + " ");
    // Has to be set before tripleRefusal is asked below, since that reads it.
    coinsGains = gain;
    // Three times nothing is nothing: no Diamonds are asked for it.
    const bool nothing = tripleRefusal() == TripleRefusal::NothingToTriple;
    if (tripleButton)
        tripleButton->setShown(!nothing);
    if (nothingToTriple)
        nothingToTriple->setShown(nothing);
}

std::string OfflineManager::gainText(const BigAmount& gain) {
    return CryptoMethods::NotationMethod(gain, gain > BigAmount(1) ? "F2" : "F4");
}

OfflineManager::TripleRefusal OfflineManager::tripleRefusal() const {
    // Tested before the balance, so a gain that reads as zero gives this answer even when the
    // Diamonds are short too.
    if (CryptoMethods::readsAsZero(gainText(coinsGains)))
        return TripleRefusal::NothingToTriple;
    if (baseSystem.Data.Diamond < BigAmount(triplePrice))
        return TripleRefusal::TooFewDiamonds;
    return TripleRefusal::None;
}

void OfflineManager::Offline3xGain() {
    PlayerData& data = baseSystem.Data;
    const TripleRefusal refusal = tripleRefusal();
    if (refusal == TripleRefusal::NothingToTriple)
        return;
    if (refusal == TripleRefusal::None) {
        data.Diamond -= BigAmount(triplePrice);
        // The single gain was already credited at start-up, so two more make three: 7.2 then and
        // 14.4 now are 21.6 in all.
        data.BTC += coinsGains * BigAmount(2);
        return;
    }
    // Reached only with too few Diamonds: nothing is charged, and the offer's panels give way to
    // the shortage panel.
    setShown(sceneManager.EnoughDiamond, true);
    setShown(sceneManager.OfflineGain, false);
    setShown(sceneManager.OfflineGain3xConfirm, false);
    setShown(sceneManager.OfflineGain3xOk, false);
}

void OfflineManager::ConfirmOffline3xGain() {
    // Not even the done panel for nothing.
    if (tripleRefusal() == TripleRefusal::NothingToTriple)
        return;
    // The panel step has to come before the purchase: in the other order, a refusal for Diamonds
    // would close the panels first and this step would then open its own over the refusal.
    sceneManager.GameAndClose("OfflineGain3xYes");
    Offline3xGain();
}

const std::vector<HandlerRow<OfflineManager>>& OfflineManager::handlerTable() {
    using O = OfflineManager;
    static const std::vector<HandlerRow<O>> table = {
        plainHandler("Offline3xGain", &O::Offline3xGain),
        plainHandler("ConfirmOffline3xGain", &O::ConfirmOffline3xGain),
    };
    return table;
}
