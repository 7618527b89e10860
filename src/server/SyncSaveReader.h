// Reads a save line sent for syncing with the game's own reader (SaveCodec, the same settings as
// the game for its key), so the server keeps only what the game itself would load, and tells the
// level, Cash, BTC and rebirths it holds.
#pragma once

#include "server/SyncSave.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class SyncSaveReader {
public:
    // `encryptKey` and `initVector` as the game's settings give them; never logged.
    SyncSaveReader(std::string encryptKey, std::string initVector);
    ~SyncSaveReader();

    // With the save key of the game's settings file (JSON, as `tycoon --settings` takes), or of the
    // defaults when `file` is empty; nothing, with `error` saying why, when the file does not do.
    static std::unique_ptr<SyncSaveReader> fromSettings(const std::filesystem::path& file,
                                                        std::string& error);

    // The summary of a save the game would load; nothing, with `error` saying why, otherwise.
    std::optional<SaveSummary> read(std::string_view text, std::string& error) const;

private:
    struct Codec;
    std::unique_ptr<Codec> codec_;
};
