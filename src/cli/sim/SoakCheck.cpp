#include "cli/sim/SoakCheck.h"

#include <cstdint>
#include <limits>

#include "game/base/PlayerData.h"
#include "game/base/PlayerFields.h"

namespace {

// An amount's exponent of ten is a 64-bit integer, and the arithmetic stops at its ends. Past half
// the range an amount is taken as overflowed: the product of two such amounts no longer fits. (The
// documented rules take a greedy game's rebirth price past 1e100000 within two weeks, so a lower
// limit would fail a sound game.)
constexpr int64_t amountExponentLimit = std::numeric_limits<int64_t>::max() / 2;

std::optional<std::string> valueFault(const FieldInfo& field, const FieldValue& value) {
    if (const char* fault = fieldValueFault(value))
        return "field " + field.name + " " + fault;
    if (const auto* amount = std::get_if<BigAmount>(&value)) {
        if (amount->isNegative())
            return "field " + field.name + " is negative (" + amount->toParts() + ")";
        if (amount->exponent() > amountExponentLimit || amount->exponent() < -amountExponentLimit)
            return "field " + field.name + " overflowed (" + amount->toParts() + ")";
    }
    if (const auto* count = std::get_if<int32_t>(&value)) {
        if (*count < 0)
            return "field " + field.name + " is negative (" + std::to_string(*count) + ")";
        if (*count == std::numeric_limits<int32_t>::max())
            return "field " + field.name + " overflowed (" + std::to_string(*count) + ")";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> soakFault(const PlayerData& data) {
    for (const FieldInfo& field : playerFields()) {
        if (auto fault = valueFault(field, getField(data, field)))
            return fault;
    }
    return std::nullopt;
}
