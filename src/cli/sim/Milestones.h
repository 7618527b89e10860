// The first times of a simulated game: each kind first bought and unlocked, the rebirths, each
// area opened, and levels 10, 50 and 100. A greedy day rebirths tens of thousands of times, so
// past the first hundred only rebirths of two significant digits are kept (110, 120 ... 1000,
// 1100 ...): about ninety a decade.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/base/Family.h"

class PlayerData;

struct Milestone {
    double seconds;
    std::string event;  // "buy", "unlock", "rebirth", "area", "level"
    int area;           // 0 when it belongs to no area
    std::string what;   // "GPU3", "Energy2"; the rebirth's or level's number
};

class Milestones {
public:
    // Takes the starting kit as owned from the start, not as a purchase.
    void start(const PlayerData& data);
    // Notes what is new in `data` since the last look, at `seconds`.
    void observe(double seconds, const PlayerData& data);
    const std::vector<Milestone>& all() const { return all_; }

    static constexpr std::array<int, 3> levels = {10, 50, 100};
    // Every rebirth up to this one is kept; every area opens within it.
    static constexpr int everyRebirthUpTo = 100;
    // Whether rebirth number `n` (1..) gets a milestone.
    static bool keepsRebirth(int n);

private:
    std::vector<Milestone> all_;
    KindGrid<bool> bought_;
    KindGrid<bool> unlocked_;
    int rebirths_ = 0;
    std::array<bool, 8> areas_{};
    size_t levelsReached_ = 0;
};
