// One day's reward of the daily streak, and the list of them as the settings give it: a JSON
// array of {"type": "Diamond", "value": 50, "name": "..."}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RewardType : int32_t {
    Diamond = 0,
    Slot = 1,
    PotMining2x = 2,
    PotMining3x = 3,
    PotMining5x = 4,
    PotEnergy2x = 5,
    PotEnergy3x = 6,
    PotEnergy5x = 7,
};
inline constexpr int rewardTypeCount = 8;

struct Reward {
    RewardType Type = RewardType::Diamond;
    int32_t Value = 0;
    std::string Name;  // for whoever edits the list; the game does not read it
};

// "Diamond", "PotMining2x", ...; nothing for a name outside the table.
std::optional<RewardType> rewardTypeNamed(std::string_view name);
const char* rewardTypeName(RewardType type);

// The list in `json`; nothing, with `error` saying which entry is wrong and why, when it is not
// an array of entries with a known "type" and an integer "value".
std::optional<std::vector<Reward>> parseRewardList(const std::string& json, std::string& error);
