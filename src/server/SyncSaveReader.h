// Reads a save line sent for syncing with the game's own reader (SaveCodec, the same settings as
// the game for its key), so the server keeps only what the game itself would load, and tells the
// level, Cash, BTC and rebirths it holds.
#pragma once

#include "server/SyncSave.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class SyncSaveReader {
public:
    // `encryptKey` and `initVector` as the game's settings give them; never logged.
    SyncSaveReader(std::string encryptKey, std::string initVector);
    ~SyncSaveReader();

    // The summary of a save the game would load; nothing, with `error` saying why, otherwise.
    std::optional<SaveSummary> read(std::string_view text, std::string& error) const;

private:
    struct Codec;
    std::unique_ptr<Codec> codec_;
};
