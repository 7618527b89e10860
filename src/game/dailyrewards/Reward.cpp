/*
 * Turns the JSON reward list into Reward entries and maps reward types to and from their names.
 * The parser looks up each entry's type by name and stops at the first bad entry, so a caller gets
 * the whole list or nothing.
 */
#include "game/dailyrewards/Reward.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Indexed by the enum's value, so the order must match RewardType. A name left out would leave a
// null pointer at the end, which the comparison in rewardTypeNamed would read.
const std::array<const char*, rewardTypeCount> typeNames = {
    "Diamond",     "Slot",        "PotMining2x", "PotMining3x",
    "PotMining5x", "PotEnergy2x", "PotEnergy3x", "PotEnergy5x",
};

}  // namespace

std::optional<RewardType> rewardTypeNamed(std::string_view name) {
    for (size_t i = 0; i < typeNames.size(); ++i) {
        if (name == typeNames[i])
            return static_cast<RewardType>(i);
    }
    return std::nullopt;
}

const char* rewardTypeName(RewardType type) {
    // A negative value becomes a huge index here, so it also ends as "?".
    const auto index = static_cast<size_t>(type);
    return index < typeNames.size() ? typeNames[index] : "?";
}

std::optional<std::vector<Reward>> parseRewardList(const std::string& json, std::string& error) {
    // With exceptions off, malformed JSON comes back as a discarded value. An empty array passes
    // and gives an empty list.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        error = "the daily reward list must be a JSON array";
        return std::nullopt;
    }
    std::vector<Reward> rewards;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const nlohmann::json& entry = parsed[i];
        const std::string where = "daily reward " + std::to_string(i + 1) + ": ";
        if (!entry.is_object()) {
            error = where + "must be an object with \"type\" and \"value\"";
            return std::nullopt;
        }
        auto type = entry.find("type");
        std::optional<RewardType> kind;
        if (type != entry.end() && type->is_string())
            kind = rewardTypeNamed(type->get<std::string>());
        if (!kind) {
            error = where +
                    "\"type\" must be one of Diamond, Slot, PotMining2x, PotMining3x, PotMining5x, "
                    "PotEnergy2x, PotEnergy3x, PotEnergy5x";
            return std::nullopt;
        }
        auto value = entry.find("value");
        const bool integer = value != entry.end() && value->is_number_integer();
        // A number above the int64_t range wraps to a negative one and is refused too:
        // 18446744073709551615 reads as -1. 3.0 is no integer to the library and fails as well.
        if (!integer || value->get<int64_t>() < 0 ||
            value->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            error = where + "\"value\" must be a whole number from 0";
            return std::nullopt;
        }
        Reward reward{*kind, static_cast<int32_t>(value->get<int64_t>()), {}};
        auto name = entry.find("name");
        if (name != entry.end()) {
            if (!name->is_string()) {
                error = where + "\"name\" must be a text";
                return std::nullopt;
            }
            reward.Name = name->get<std::string>();
        }
        rewards.push_back(std::move(reward));
    }
    return rewards;
}
