// The simulator's soak check of a record: every value the save could not hold (NaN, infinity),
// a negative balance, count or price, and a count or amount run past its range.
#pragma once

#include <optional>
#include <string>

class PlayerData;

// The first fault found, as "field NAME ..."; nothing for a sound record.
std::optional<std::string> soakFault(const PlayerData& data);
