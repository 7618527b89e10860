// GameSummary: what tells one game from another at a glance (level, Cash, BTC, rebirths and, when
// known, when it was last saved), for a player choosing which game to keep playing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/base/BigAmount.h"
#include "game/base/PlayerData.h"
#include "host/DateTime.h"

class WallClock;

struct GameSummary {
    int32_t level = 0;
    BigAmount cash;
    BigAmount btc;
    int32_t rebirths = 0;
    std::optional<DateTime> savedAt;  // UTC

    static GameSummary of(const PlayerData& data, std::optional<DateTime> savedAt = std::nullopt);
};

// A BTC balance as the balances bar writes it: five decimals below 1, two below 1000, then the
// money notation.
std::string btcAmountText(const BigAmount& btc);
// A UTC instant as the player's local date and minute, "2026-03-01 13:00".
std::string localMinuteText(DateTime utc, const WallClock& clock);
