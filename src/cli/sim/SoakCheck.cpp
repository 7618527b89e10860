#include "cli/sim/SoakCheck.h"

#include <cstdint>
#include <limits>

#include "game/base/PlayerData.h"
#include "game/base/PlayerFields.h"

namespace {

// An amount's arithmetic stops at BigAmount::maxExponent (half the exponent's 64-bit range), as a
// count stops at 2^31-1; one that has reached it has overflowed. Saves hold amounts up to the same
// bound, so a game the check passes always saves. (The documented rules take a greedy game's rebirth
// price past 1e100000 within two weeks, so a lower limit would fail a sound game.)
bool reachedLimit(const BigAmount& amount) {
    return amount.exponent() >= BigAmount::maxExponent || amount.exponent() <= -BigAmount::maxExponent;
}

std::optional<std::string> valueFault(const FieldInfo& field, const FieldValue& value) {
    if (const char* fault = fieldValueFault(value))
        return "field " + field.name + " " + fault;
    if (const auto* amount = std::get_if<BigAmount>(&value)) {
        if (amount->isNegative())
            return "field " + field.name + " is negative (" + amount->toParts() + ")";
        if (reachedLimit(*amount))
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
