// The types a record field (or a controller's exposed value) can have, and everything each type
// means: its name, its tag and bytes in the save format, which values it may hold, its text form
// and its JSON form. FieldType.cpp says it all once per type; the record format, the JSON form,
// the runner and the field table only call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "game/base/BigAmount.h"
#include "host/DateTime.h"

enum class FieldType : uint8_t { Bool, Int16, Int32, Float, Big, DateTime };
inline constexpr size_t fieldTypeCount = 6;

// A value of any field type: the alternatives are in FieldType's order.
using FieldValue = std::variant<bool, int16_t, int32_t, float, BigAmount, DateTime>;
static_assert(std::variant_size_v<FieldValue> == fieldTypeCount);

inline FieldType fieldTypeOf(const FieldValue& value) {
    return static_cast<FieldType>(value.index());
}

// The FieldType of values kept in a T.
template <class T, size_t I = 0>
constexpr FieldType fieldTypeFor() {
    if constexpr (std::is_same_v<T, std::variant_alternative_t<I, FieldValue>>)
        return static_cast<FieldType>(I);
    else
        return fieldTypeFor<T, I + 1>();
}

// Calls f(std::type_identity<T>{}) with the C++ type T that holds a value of `type`.
template <class F, size_t I = 0>
decltype(auto) visitFieldType(FieldType type, F&& f) {
    if constexpr (I + 1 < fieldTypeCount) {
        if (static_cast<size_t>(type) != I)
            return visitFieldType<F, I + 1>(type, std::forward<F>(f));
    }
    return f(std::type_identity<std::variant_alternative_t<I, FieldValue>>{});
}

// "bool", "int16", "int32", "float", "BigAmount", "DateTime".
const char* fieldTypeName(FieldType type);

// Why the value may be neither saved nor loaded (a NaN or infinite float, a BigAmount that is not
// normalised or whose exponent is beyond BigAmount::maxExponent, a date-time outside years 1-9999), as the
// end of a sentence "field X ..."; null when it is valid. Every way in (bytes, text, JSON) applies this one
// rule.
const char* fieldValueFault(const FieldValue& value);

// The save format: a type tag, then a value of a fixed number of little-endian bytes.
uint8_t fieldTypeTag(FieldType type);
std::optional<FieldType> fieldTypeOfTag(uint8_t tag);
size_t fieldValueSize(FieldType type);
void encodeFieldValue(const FieldValue& value, uint8_t* out);
// Reads fieldValueSize(type) bytes; the fault (as fieldValueFault's) or null.
const char* decodeFieldValue(FieldType type, const uint8_t* in, FieldValue& out);

// Text forms: integers and floats in shortest round-trip decimal, bools true/false, a BigAmount
// as <mantissa>e<exponent>, a date-time as ISO 8601.
std::string fieldValueText(const FieldValue& value);
// Parses the text form for a value of `type` (a BigAmount also takes plain decimals); nothing for
// a text that is not one, or a value with a fault.
std::optional<FieldValue> parseFieldValue(FieldType type, const std::string& text);

// JSON forms: bools, integers and floats as JSON values; a BigAmount as its exact text
// "<mantissa>e<exponent>" ("3.75e-4", "0e0"); a date-time as ISO 8601 UTC.
nlohmann::ordered_json fieldValueJson(const FieldValue& value);
std::optional<FieldValue> fieldValueFromJson(FieldType type, const nlohmann::ordered_json& json);
// What a JSON value of the type must be, for error messages.
const char* fieldTypeJsonForm(FieldType type);
