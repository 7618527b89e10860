// The field table of PlayerData: all 725 saved fields in their fixed order, with their names and
// types. Saving, loading, lookup by name and the runner's field access all go through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/base/BigAmount.h"
#include "game/base/PlayerData.h"

enum class FieldType : uint8_t { Bool, Int16, Int32, Float, Big, DateTime };

// "bool", "int16", "int32", "float", "BigAmount", "DateTime".
const char* fieldTypeName(FieldType type);

struct FieldInfo {
    std::string name;
    FieldType type;
    size_t offset;  // from the start of a PlayerData
};

using FieldValue = std::variant<bool, int16_t, int32_t, float, BigAmount, DateTime>;

inline constexpr size_t playerFieldCount = 725;

const std::vector<FieldInfo>& playerFields();
const FieldInfo* findPlayerField(const std::string& name);

template <class T>
T& fieldRef(PlayerData& data, const FieldInfo& field) {
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&data) + field.offset);
}
template <class T>
const T& fieldRef(const PlayerData& data, const FieldInfo& field) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&data) + field.offset);
}

FieldValue getField(const PlayerData& data, const FieldInfo& field);
// False (and no change) when the value's type is not the field's.
bool setField(PlayerData& data, const FieldInfo& field, const FieldValue& value);

// An integer field by its documented name (the unlock flags are found this way); null for a name
// that is not an int32 field.
int32_t* intFieldByName(PlayerData& data, const std::string& name);

// Text forms: integers and floats in shortest round-trip decimal, bools true/false, a BigAmount
// as <mantissa>e<exponent>, a date-time as ISO 8601.
std::string fieldValueText(const FieldValue& value);
// Parses the text form for a field of `type` (a BigAmount also takes plain decimals).
std::optional<FieldValue> parseFieldValue(FieldType type, const std::string& text);

// The area suffix of field and element names: "" for area 1, "A2" ... "A7".
std::string areaSuffix(int area);
