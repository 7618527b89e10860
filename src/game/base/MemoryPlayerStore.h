// A save slot held in memory, for tests: it keeps the last record saved and counts the saves (the
// periodic ones and those of presses apart) and the loads. It has no backup, so every save is a
// main one.
#pragma once

#include <optional>

#include "game/base/PlayerStore.h"

class MemoryPlayerStore : public PlayerStore {
public:
    bool exists() const override { return saved.has_value(); }
    std::optional<PlayerData> load() override {
        ++loads;
        return saved;
    }
    void save(const PlayerData& data) override {
        saved = data;
        ++saves;
        ++changes;
    }
    void saveMain(const PlayerData& data) override {
        saved = data;
        ++mainSaves;
        ++changes;
    }
    uint64_t changeCount() const override { return changes; }
    // The slot emptied, as when the file is gone.
    void remove() {
        saved.reset();
        ++changes;
    }

    std::optional<PlayerData> saved;
    int saves = 0;      // periodic
    int mainSaves = 0;  // outside the rotation
    int loads = 0;
    uint64_t changes = 0;
};
