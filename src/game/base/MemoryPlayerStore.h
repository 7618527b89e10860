// A save slot held in memory, for tests: it keeps the last record saved and counts the saves.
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
    }

    std::optional<PlayerData> saved;
    int saves = 0;
    int loads = 0;
};
