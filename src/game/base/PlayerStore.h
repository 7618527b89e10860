// Where the live record is kept between runs: the save slot "CryptoPlayerdata" as the central
// controller and the quantity-mode controller see it.
#pragma once

#include <cstdint>
#include <optional>

#include "game/base/PlayerData.h"

class PlayerStore {
public:
    virtual ~PlayerStore() = default;
    // The main save file exists (the backup is not consulted).
    virtual bool exists() const = 0;
    // The saved record, falling back to the backup; nothing when neither yields one.
    virtual std::optional<PlayerData> load() = 0;
    // The periodic save, in the rotation between the main file and the backup.
    virtual void save(const PlayerData& data) = 0;
    // Writes the main file alone, outside the rotation: what a press changed is kept at once.
    virtual void saveMain(const PlayerData& data) = 0;
    // Whether the next save() writes the main file (false when its turn is the backup's).
    virtual bool nextSaveWritesMain() const { return true; }
    // Moves on whenever what load() gives may have changed: the main file written, restored from
    // the backup or moved aside. A backup-only save or a failed write leaves it. Whoever follows
    // the save reloads only when it moves, instead of reading the file every frame.
    virtual uint64_t changeCount() const = 0;
    // The record load() gives, when the last move of changeCount() was this store's own save of
    // it: handed over as saved rather than read back. Null when it must be read.
    virtual const PlayerData* lastSaved() const { return nullptr; }
    // Moves the saved files aside (never deleting them) before a new game replaces the saved one,
    // so what a player had can still be brought back.
    virtual void keepAside() {}
    // The last save failed (storage full, a folder that cannot be written): the game played now
    // is not kept until a save works again.
    virtual bool saveFailing() const { return false; }
};
