// RecordJson: a record as a JSON object of its fields by name, in the field table's order, for
// the save tool and the test fixtures. Bools, integers and floats are JSON values; a BigAmount is
// its exact text "<mantissa>e<exponent>" ("3.75e-4", "0e0"); a date-time is ISO 8601 UTC.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/base/PlayerData.h"

class RecordJson {
public:
    static nlohmann::ordered_json toJson(const PlayerData& data);
    // Every field must be there, once, with a value of its type; nothing else may be. Nothing,
    // with `error`, otherwise.
    static std::optional<PlayerData> fromJson(const nlohmann::ordered_json& json, std::string& error);
};
