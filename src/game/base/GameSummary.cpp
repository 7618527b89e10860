/*
 * Condenses a game record into a few figures, and formats a balance and an instant for display.
 */
#include "game/base/GameSummary.h"

#include "game/base/CryptoMethods.h"
#include "host/WallClock.h"

GameSummary GameSummary::of(const PlayerData& data, std::optional<DateTime> savedAt) {
    return {data.Level, data.Cash, data.BTC, data.RebirthNum, savedAt};
}

std::string btcAmountText(const BigAmount& btc) {
    if (btc < BigAmount(1))
        return btc.toFixed(5);
    // Compared before rounding, so 999.999 still gets two decimals.
    if (btc < BigAmount(1000))
        return btc.toFixed(2);
    return CryptoMethods::NotationMethod(btc, "F0");
}

std::string localMinuteText(DateTime utc, const WallClock& clock) {
    // With the ticks shifted, the ISO text reads as local time; the cut drops the seconds and what
    // follows.
    const DateTime local{utc.ticks + clock.localOffsetTicks(utc)};
    std::string text = local.toIso8601().substr(0, 16);  // "2026-03-01T13:00"
    text[10] = ' ';
    return text;
}
