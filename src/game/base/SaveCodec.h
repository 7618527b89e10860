// SaveCodec: a record to the text of a save file and back, through the three layers (the
// serialised record, its Base64 text, that text encrypted by SimpleAES). Loading, import and the
// save tool share it, so they accept and reject exactly the same texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/base/PlayerData.h"
#include "game/base/SimpleAES.h"
#include "host/FileSystem.h"

// The layer where a text failed, outermost first.
enum class SaveLayer { None, Outer, Cipher, Inner, Record };

struct DecodedSave {
    std::optional<PlayerData> record;
    SaveLayer failedLayer = SaveLayer::None;
    std::string error;  // what was wrong, for the log and the save tool; never a secret
};

class SaveCodec {
public:
    // Larger texts are refused unread: a save is some tens of kilobytes. The same limit as a file
    // of the data folder, so a pasted text and a file are held to one size.
    static constexpr size_t maxTextBytes = FileSystem::maxFileBytes;

    SaveCodec(const Crypto& crypto, std::string encryptKey, std::string initVector)
        : aes_(crypto, std::move(initVector)), encryptKey_(std::move(encryptKey)) {}

    // The outer Base64 line, without its line end; with `record`, also the serialised record the
    // line carries, which decodeRecord reads as decode would read it out of the line.
    std::string encode(const PlayerData& data, std::vector<uint8_t>* record = nullptr) const;
    // Blanks and line ends around and inside the outer text are skipped.
    DecodedSave decode(std::string_view text) const;
    // The innermost layer alone: what decode makes of the record once it is decrypted.
    static DecodedSave decodeRecord(std::span<const uint8_t> bytes);

private:
    SimpleAES aes_;
    std::string encryptKey_;
};
