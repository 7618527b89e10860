#include "game/base/RecordJson.h"

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <limits>

#include "game/base/PlayerFields.h"
#include "game/base/RecordFormat.h"
#include "game/base/ShortestText.h"

namespace {

std::optional<BigAmount> parseParts(const std::string& text) {
    const size_t e = text.find('e');
    if (e == std::string::npos || e + 1 >= text.size())
        return std::nullopt;
    const auto mantissa = parseDouble(text.substr(0, e));
    const std::string exponentText = text.substr(e + 1);
    if (!(exponentText[0] == '-' || (exponentText[0] >= '0' && exponentText[0] <= '9')))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long exponent = std::strtoll(exponentText.c_str(), &end, 10);
    if (!mantissa || errno != 0 || *end != '\0')
        return std::nullopt;
    if (!RecordFormat::isNormalised(*mantissa, exponent))
        return std::nullopt;
    return BigAmount::fromParts(*mantissa, exponent);
}

template <class T>
bool readInteger(const nlohmann::ordered_json& value, T& out) {
    if (!value.is_number_integer())
        return false;
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(v);
        return true;
    }
    const auto v = value.get<int64_t>();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(v);
    return true;
}

// Sets the field from a JSON value; false when the value is not one of the field's type.
bool readField(const nlohmann::ordered_json& value, PlayerData& data, const FieldInfo& field) {
    switch (field.type) {
        case FieldType::Bool:
            if (!value.is_boolean())
                return false;
            fieldRef<bool>(data, field) = value.get<bool>();
            return true;
        case FieldType::Int16:
            return readInteger(value, fieldRef<int16_t>(data, field));
        case FieldType::Int32:
            return readInteger(value, fieldRef<int32_t>(data, field));
        case FieldType::Float: {
            if (!value.is_number())
                return false;
            const double v = value.get<double>();
            if (!(v >= -FLT_MAX && v <= FLT_MAX))
                return false;
            fieldRef<float>(data, field) = static_cast<float>(v);
            return true;
        }
        case FieldType::Big: {
            if (!value.is_string())
                return false;
            const auto amount = parseParts(value.get<std::string>());
            if (!amount)
                return false;
            fieldRef<BigAmount>(data, field) = *amount;
            return true;
        }
        case FieldType::DateTime: {
            if (!value.is_string())
                return false;
            const auto time = DateTime::parseIso8601(value.get<std::string>());
            if (!time || time->ticks < 0 || time->ticks > RecordFormat::maxDateTimeTicks)
                return false;
            fieldRef<DateTime>(data, field) = *time;
            return true;
        }
    }
    return false;
}

const char* expected(FieldType type) {
    switch (type) {
        case FieldType::Bool:
            return "true or false";
        case FieldType::Int16:
            return "an integer from -32768 to 32767";
        case FieldType::Int32:
            return "a 32-bit integer";
        case FieldType::Float:
            return "a number within the float range";
        case FieldType::Big:
            return "a text \"<mantissa>e<exponent>\" with 1 <= |mantissa| < 10, or \"0e0\"";
        case FieldType::DateTime:
            return "an ISO 8601 date-time text";
    }
    return "a value";
}

}  // namespace

nlohmann::ordered_json RecordJson::toJson(const PlayerData& data) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const FieldInfo& field : playerFields()) {
        switch (field.type) {
            case FieldType::Bool:
                out[field.name] = fieldRef<bool>(data, field);
                break;
            case FieldType::Int16:
                out[field.name] = fieldRef<int16_t>(data, field);
                break;
            case FieldType::Int32:
                out[field.name] = fieldRef<int32_t>(data, field);
                break;
            // The float's exact value as a double, so it reads back to the same float.
            case FieldType::Float:
                out[field.name] = static_cast<double>(fieldRef<float>(data, field));
                break;
            case FieldType::Big:
                out[field.name] = fieldRef<BigAmount>(data, field).toParts();
                break;
            case FieldType::DateTime:
                out[field.name] = fieldRef<DateTime>(data, field).toIso8601();
                break;
        }
    }
    return out;
}

std::optional<PlayerData> RecordJson::fromJson(const nlohmann::ordered_json& json, std::string& error) {
    if (!json.is_object()) {
        error = "a record must be a JSON object of fields";
        return std::nullopt;
    }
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
        if (!readField(*it, data, field)) {
            error = "field \"" + field.name + "\" must be " + expected(field.type);
            return std::nullopt;
        }
    }
    return data;
}
