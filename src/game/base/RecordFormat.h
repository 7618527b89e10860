// RecordFormat: the serialised record inside a save. Self-describing and compact: the class name
// "PlayerData", a format version, the field count, then every field of the field table in its
// order as name, type tag and little-endian value. The reader checks all of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/base/PlayerData.h"

class RecordFormat {
public:
    static constexpr const char* className = "PlayerData";
    static constexpr uint16_t version = 1;

    static std::vector<uint8_t> write(const PlayerData& data);
    // What the reader would reject in this record (a NaN or infinite float, a date-time out of
    // range, a negative count), so a save that could not be loaded is never written; empty when it
    // is all valid.
    static std::string invalidValue(const PlayerData& data);
    // The record, or nothing with `error` saying what is wrong: another class or version, an
    // unknown, repeated or missing field, a wrong type, a value out of its type's range, a NaN or
    // infinite number, a BigAmount that is not normalised or has a huge exponent, a value its field
    // may not hold (fieldFault: a negative count), a short record or bytes after it.
    static std::optional<PlayerData> read(std::span<const uint8_t> bytes, std::string& error);
};
