#include "server/SyncSaveReader.h"

#include "game/base/GameSummary.h"
#include "game/base/SaveCodec.h"
#include "host/native/OpenSslCrypto.h"

struct SyncSaveReader::Codec {
    OpenSslCrypto crypto;
    SaveCodec codec;

    Codec(std::string encryptKey, std::string initVector)
        : codec(crypto, std::move(encryptKey), std::move(initVector)) {}
};

SyncSaveReader::SyncSaveReader(std::string encryptKey, std::string initVector)
    : codec_(std::make_unique<Codec>(std::move(encryptKey), std::move(initVector))) {}

SyncSaveReader::~SyncSaveReader() = default;

std::optional<SaveSummary> SyncSaveReader::read(std::string_view text, std::string& error) const {
    const DecodedSave decoded = codec_->codec.decode(text);
    if (!decoded.record) {
        error = decoded.error;
        return std::nullopt;
    }
    const GameSummary game = GameSummary::of(*decoded.record);
    return SaveSummary{game.level, game.cash.toParts(), game.btc.toParts(), game.rebirths};
}
