/*
 * Turns a save line into the few figures stored beside it. The key and vector are fixed at
 * construction, and each read decodes the text with them before summing up the record.
 */
#include "server/SyncSaveReader.h"

#include "game/base/GameSummary.h"
#include "game/base/SaveCodec.h"
#include "game/scene/Settings.h"
#include "host/native/OpenSslCrypto.h"

#include <fstream>
#include <iterator>

struct SyncSaveReader::Codec {
    // Declared before the codec because members are built in this order and the codec's
    // constructor is handed it.
    OpenSslCrypto crypto;
    SaveCodec codec;

    Codec(std::string encryptKey, std::string initVector)
        : codec(crypto, std::move(encryptKey), std::move(initVector)) {}
};

SyncSaveReader::SyncSaveReader(std::string encryptKey, std::string initVector)
    : codec_(std::make_unique<Codec>(std::move(encryptKey), std::move(initVector))) {}

// Defined here, where Codec is complete, since the unique_ptr must be able to delete it.
SyncSaveReader::~SyncSaveReader() = default;

std::unique_ptr<SyncSaveReader> SyncSaveReader::fromSettings(const std::filesystem::path& file,
                                                             std::string& error) {
    Settings settings;
    // An empty path skips the file, leaving the default key settings.
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            error = "--settings: cannot read " + file.string();
            return nullptr;
        }
        if (!in.is_open()) {
            error = "--settings: cannot read " + file.string();
            return nullptr;
        }
        if (!settings.applyJson(text, error)) {
            // The right side is built first, so the parser's reason survives behind the prefix.
            error = "--settings: " + file.string() + ": " + error;
            return nullptr;
        }
    }
    return std::make_unique<SyncSaveReader>(settings.text("encryptKey"), settings.text("initVector"));
}

std::optional<SaveSummary> SyncSaveReader::read(std::string_view text, std::string& error) const {
    const DecodedSave decoded = codec_->codec.decode(text);
    if (!decoded.record) {
        error = decoded.error;
        return std::nullopt;
    }
    const GameSummary game = GameSummary::of(*decoded.record);
    // Filled by position: cash and btc are both strings, so swapping them would still compile.
    return SaveSummary{game.level, game.cash.toParts(), game.btc.toParts(), game.rebirths};
}
