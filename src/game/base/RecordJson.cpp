/*
 * Converts a record to a JSON object and back by walking the field table, with getField and
 * setField moving the values. Reading checks the names first, then each value's form and its
 * field's rule, and stops at the first fault with no record returned.
 */
#include "game/base/RecordJson.h"

#include "game/base/PlayerFields.h"

nlohmann::ordered_json RecordJson::toJson(const PlayerData& data) {
    // The ordered kind keeps the order of insertion, here the table's; plain nlohmann::json would
    // sort the names.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const FieldInfo& field : playerFields())
        out[field.name] = fieldValueJson(getField(data, field));
    return out;
}

std::optional<PlayerData> RecordJson::fromJson(const nlohmann::ordered_json& json, std::string& error) {
    if (!json.is_object()) {
        error = "a record must be a JSON object of fields";
        return std::nullopt;
    }
    // Unknown names are looked for first, so a misspelt field is reported under the name it was
    // given, not as a missing one.
    for (const auto& [name, value] : json.items()) {
        if (!findPlayerField(name)) {
            error = "unknown field \"" + name + "\"";
            return std::nullopt;
        }
    }
    PlayerData data;
    for (const FieldInfo& field : playerFields()) {
        const auto it = json.find(field.name);
        if (it == json.end()) {
            error = "missing field \"" + field.name + "\"";
            return std::nullopt;
        }
        const auto value = fieldValueFromJson(field.type, *it);
        if (!value) {
            error = "field \"" + field.name + "\" must be " + fieldTypeJsonForm(field.type);
            return std::nullopt;
        }
        if (const char* fault = fieldFault(field, *value)) {
            error = "field \"" + field.name + "\" " + fault;
            return std::nullopt;
        }
        setField(data, field, *value);
    }
    return data;
}
