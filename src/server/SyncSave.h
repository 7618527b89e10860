// One version of a synced game as the store keeps it: the save line itself, what it holds at a
// glance (written by the game's own reader when it came in) and when the server received it.
#pragma once

#include <cstdint>
#include <string>

struct SaveSummary {
    std::int32_t level = 0;
    std::string cash;  // BigAmount parts, "1.5e3"
    std::string btc;
    std::int32_t rebirths = 0;

    bool operator==(const SaveSummary&) const = default;
};

struct SyncSave {
    std::string text;  // the one-line save the game exports
    SaveSummary summary;
    std::int64_t receivedMs = 0;  // since 1970

    bool operator==(const SyncSave&) const = default;
};

// A version and the save it holds.
struct SyncVersion {
    std::int64_t version = 0;
    SyncSave save;
};
