/*
 * Compares the player record with what was already noted and appends a milestone for whatever is
 * new. start() has to come first, because it marks the kinds already owned. The flags and counters
 * only move forward, so a kind that is lost and bought again adds nothing.
 */
#include "cli/sim/Milestones.h"

#include <algorithm>

#include "cli/sim/SimGame.h"
#include "game/MapSystem.h"
#include "game/base/PlayerData.h"

// The rebirth that opens an area is always in the file.
static_assert(*std::max_element(MapSystem::rebirthsNeeded.begin(), MapSystem::rebirthsNeeded.end()) <=
              Milestones::everyRebirthUpTo);

namespace {

struct KindState {
    int32_t num;
    int32_t unlock;
};

KindState kindState(const PlayerData& data, Family family, int area, int kind) {
    if (family == Family::Gpu)
        return {data.gpu(area, kind).num, data.gpu(area, kind).unlock};
    return {data.energy(area, kind).num, data.energy(area, kind).unlock};
}

}  // namespace

bool Milestones::keepsRebirth(int n) {
    if (n <= everyRebirthUpTo)
        return n >= 1;
    // The step is a tenth of n's leading power of ten: 1234 gives 100, so it is dropped while 1200
    // is kept; 110 gives 10 and is kept.
    int step = 1;
    for (int rest = n; rest >= 100; rest /= 10)
        step *= 10;
    return n % step == 0;
}

void Milestones::start(const PlayerData& data) {
    for (Family family : families) {
        for (int area = 1; area <= areaCount; ++area) {
            for (int kind = 1; kind <= familyTable(family).kindCount; ++kind)
                bought_.at(family, area, kind) = kindState(data, family, area, kind).num > 0;
        }
    }
    // Areas, unlocks and levels already reached are noted at second 0; only purchases are exempt.
    observe(0, data);
}

void Milestones::observe(double seconds, const PlayerData& data) {
    // Rebirths before areas before purchases: a rebirth opens an area, and a purchase may follow
    // in the same second.
    for (; rebirths_ < data.RebirthNum; ++rebirths_) {
        if (keepsRebirth(rebirths_ + 1))
            all_.push_back({seconds, "rebirth", 0, std::to_string(rebirths_ + 1)});
    }
    for (int area = 2; area <= areaCount; ++area) {
        // `areas_` is indexed by the area number itself, so it needs more than `areaCount`
        // entries.
        if (!areas_[area] && SimGame::areaOpen(data, area)) {
            areas_[area] = true;
            all_.push_back({seconds, "area", area, std::to_string(area)});
        }
    }
    for (Family family : families) {
        const FamilyTable& table = familyTable(family);
        for (int area = 1; area <= areaCount; ++area) {
            for (int kind = 1; kind <= table.kindCount; ++kind) {
                const KindState state = kindState(data, family, area, kind);
                const std::string what = table.title + std::to_string(kind);
                if (kind >= firstLockedKind && state.unlock >= 2 && !unlocked_.at(family, area, kind)) {
                    unlocked_.at(family, area, kind) = true;
                    all_.push_back({seconds, "unlock", area, what});
                }
                if (state.num > 0 && !bought_.at(family, area, kind)) {
                    bought_.at(family, area, kind) = true;
                    all_.push_back({seconds, "buy", area, what});
                }
            }
        }
    }
    // A jump from level 9 to 55 notes 10 and 50 at the same second. `levels` must stay ascending.
    for (; levelsReached_ < levels.size() && data.Level >= levels[levelsReached_]; ++levelsReached_)
        all_.push_back({seconds, "level", 0, std::to_string(levels[levelsReached_])});
}
