// ServerTime: the time the game goes by for the daily rewards and the price's age. The device
// clock is the player's to move, so the game learns how far it is from the server's clock (the
// `Date` of the price answers) and keeps that offset in the preferences with the server time it
// was learned at; the device clock alone serves only while no offset was ever learned here.
#pragma once

#include <cstdint>
#include <optional>

#include "host/DateTime.h"

class Preferences;
class WallClock;

class ServerTime {
public:
    static constexpr const char* offsetKey = "serverClockOffset";    // seconds, server minus device
    static constexpr const char* learnedKey = "serverClockLearned";  // the server time it was set at

    // The answer's time to the second, plus its trip: an offset within this of the kept one is
    // the same offset, and is not written again.
    static constexpr int32_t sameWithinSeconds = 2;

    ServerTime(const WallClock& clock, Preferences& preferences) : clock_(clock), preferences_(preferences) {}

    // The server said it is `serverNow` as the device reads its own clock now.
    void learn(DateTime serverNow);
    // Now by the server's clock when an offset is known, else by the device's.
    DateTime now() const;
    std::optional<int32_t> offsetSeconds() const;

private:
    const WallClock& clock_;
    Preferences& preferences_;
};
