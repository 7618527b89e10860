// The field table of PlayerData: all 725 saved fields in their fixed order, with their names and
// types. Saving, loading, lookup by name and the runner's field access all go through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/FieldType.h"
#include "game/base/PlayerData.h"

// What a field may hold beyond its type's own rule. Only values that play can never produce and
// that the rules reading them cannot take are refused: a negative count or balance. Timers, unlock
// states and potion stocks keep every value (a timer may end slightly below 0).
enum class FieldRule : uint8_t {
    Any,
    NotNegative,
};

struct FieldInfo {
    std::string name;
    FieldType type;
    size_t offset;  // from the start of a PlayerData
    FieldRule rule = FieldRule::Any;
};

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

// A value of `type` kept at `where`: a record's field, or a controller's own value shown to the
// runner in the same text forms as the record's.
FieldValue readFieldValue(FieldType type, const void* where);
// False (and no change) when the value's type is not `type`.
bool writeFieldValue(FieldType type, void* where, const FieldValue& value);

// Why the value may not be kept in the field: its type's fault (fieldValueFault) or the field's
// rule, as the end of a sentence "field X ..."; null when it is valid. The record reader, the
// saves, the import and the JSON form all apply it.
const char* fieldFault(const FieldInfo& field, const FieldValue& value);

FieldValue getField(const PlayerData& data, const FieldInfo& field);
// False (and no change) when the value's type is not the field's.
bool setField(PlayerData& data, const FieldInfo& field, const FieldValue& value);

// An integer field by its documented name (the unlock flags are found this way); null for a name
// that is not an int32 field.
int32_t* intFieldByName(PlayerData& data, const std::string& name);

// The area suffix of field and element names: "" for area 1, "A2" ... "A7".
std::string areaSuffix(int area);
