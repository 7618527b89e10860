// The field table of PlayerData: all 725 saved fields in their fixed order, with their names and
// types. Saving, loading, lookup by name and the runner's field access all go through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/FieldType.h"
#include "game/base/PlayerData.h"

struct FieldInfo {
    std::string name;
    FieldType type;
    size_t offset;  // from the start of a PlayerData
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

FieldValue getField(const PlayerData& data, const FieldInfo& field);
// False (and no change) when the value's type is not the field's.
bool setField(PlayerData& data, const FieldInfo& field, const FieldValue& value);

// An integer field by its documented name (the unlock flags are found this way); null for a name
// that is not an int32 field.
int32_t* intFieldByName(PlayerData& data, const std::string& name);

// The area suffix of field and element names: "" for area 1, "A2" ... "A7".
std::string areaSuffix(int area);
