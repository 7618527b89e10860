#include "game/base/FieldType.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/base/LittleEndian.h"
#include "game/base/ShortestText.h"

namespace {

using Json = nlohmann::ordered_json;

// One struct a field type, each with every column:
//   name, tag, size   its name; its tag in the save format (fixed there, whatever the order of
//                     FieldType); the bytes of one value in a record
//   fault             the one validity rule: why a value may not be kept, or null
//   encode, decode    its bytes in a record; decode returns what bytes do not stand for a value
//   text, parse       the runner's text form
//   json, fromJson    the save tool's JSON form; jsonForm: what a JSON value must be
// The generic code below applies `fault` to whatever decode, parse and fromJson make.
template <class T>
struct Traits;

template <>
struct Traits<bool> {
    static constexpr const char* name = "bool";
    static constexpr uint8_t tag = 1;
    static constexpr size_t size = 1;
    static const char* fault(bool) { return nullptr; }
    static void encode(bool v, uint8_t* out) { out[0] = v ? 1 : 0; }
    static const char* decode(const uint8_t* in, bool& v) {
        if (in[0] > 1)
            return "is not a bool";
        v = in[0] == 1;
        return nullptr;
    }
    static std::string text(bool v) { return v ? "true" : "false"; }
    static std::optional<bool> parse(const std::string& text) {
        if (text == "true")
            return true;
        if (text == "false")
            return false;
        return std::nullopt;
    }
    static constexpr const char* jsonForm = "true or false";
    static Json json(bool v) { return v; }
    static std::optional<bool> fromJson(const Json& json) {
        if (!json.is_boolean())
            return std::nullopt;
        return json.get<bool>();
    }
};

// int16 and int32 differ only in their range.
template <class T>
struct IntegerTraits {
    static constexpr size_t size = sizeof(T);
    static const char* fault(T) { return nullptr; }
    static void encode(T v, uint8_t* out) { putLittle(v, out); }
    static const char* decode(const uint8_t* in, T& v) {
        v = getLittle<T>(in);
        return nullptr;
    }
    static std::string text(T v) { return std::to_string(v); }
    static std::optional<T> parse(const std::string& text) {
        const auto value = parseInteger(text);
        return value ? inRange(*value) : std::nullopt;
    }
    static Json json(T v) { return v; }
    static std::optional<T> fromJson(const Json& json) {
        if (!json.is_number_integer())
            return std::nullopt;
        if (json.is_number_unsigned()) {
            const auto v = json.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return std::nullopt;
            return static_cast<T>(v);
        }
        return inRange(json.get<int64_t>());
    }
    static std::optional<T> inRange(long long v) {
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(v);
    }
};

template <>
struct Traits<int16_t> : IntegerTraits<int16_t> {
    static constexpr const char* name = "int16";
    static constexpr uint8_t tag = 2;
    static constexpr const char* jsonForm = "an integer from -32768 to 32767";
};

template <>
struct Traits<int32_t> : IntegerTraits<int32_t> {
    static constexpr const char* name = "int32";
    static constexpr uint8_t tag = 3;
    static constexpr const char* jsonForm = "a 32-bit integer";
};

template <>
struct Traits<float> {
    static constexpr const char* name = "float";
    static constexpr uint8_t tag = 4;
    static constexpr size_t size = 4;
    static const char* fault(float v) { return std::isfinite(v) ? nullptr : "is not a finite number"; }
    static void encode(float v, uint8_t* out) { putLittle(v, out); }
    static const char* decode(const uint8_t* in, float& v) {
        v = getLittle<float>(in);
        return nullptr;
    }
    static std::string text(float v) { return shortestText(v); }
    static std::optional<float> parse(const std::string& text) {
        const auto value = parseDouble(text);
        return value ? narrow(*value) : std::nullopt;
    }
    static constexpr const char* jsonForm = "a number within the float range";
    // The float's exact value as a double, so it reads back to the same float.
    static Json json(float v) { return static_cast<double>(v); }
    static std::optional<float> fromJson(const Json& json) {
        return json.is_number() ? narrow(json.get<double>()) : std::nullopt;
    }
    // A double within the float range, rounded to a float; nothing outside it.
    static std::optional<float> narrow(double v) {
        if (!(v >= -FLT_MAX && v <= FLT_MAX))
            return std::nullopt;
        return static_cast<float>(v);
    }
};

static_assert(BigAmount::maxExponent == 4'611'686'018'427'387'903,
              "the exponent fault's text names the bound");

template <>
struct Traits<BigAmount> {
    static constexpr const char* name = "BigAmount";
    static constexpr uint8_t tag = 5;
    static constexpr size_t size = 16;  // the mantissa's double, then the exponent
    static const char* fault(const BigAmount& v) { return partsFault(v.mantissa(), v.exponent()); }
    // 1 <= |mantissa| < 10, or zero as 0 e 0: the only parts an amount may be kept as; and an
    // exponent within BigAmount::maxExponent, where the arithmetic stops (so play never passes it).
    static const char* partsFault(double mantissa, int64_t exponent) {
        if (!std::isfinite(mantissa))
            return "is not a finite number";
        const double magnitude = std::fabs(mantissa);
        const bool normalised =
            mantissa == 0.0 ? exponent == 0 && !std::signbit(mantissa) : magnitude >= 1.0 && magnitude < 10.0;
        if (!normalised)
            return "is not a normalised amount";
        if (exponent > BigAmount::maxExponent || exponent < -BigAmount::maxExponent)
            return "has an exponent beyond 4611686018427387903 either way";
        return nullptr;
    }
    static void encode(const BigAmount& v, uint8_t* out) {
        putLittle(v.mantissa(), out);
        putLittle(v.exponent(), out + 8);
    }
    // The parts are checked before they make an amount, which would normalise them.
    static const char* decode(const uint8_t* in, BigAmount& v) {
        const auto mantissa = getLittle<double>(in);
        const auto exponent = getLittle<int64_t>(in + 8);
        if (const char* fault = partsFault(mantissa, exponent))
            return fault;
        v = BigAmount::fromParts(mantissa, exponent);
        return nullptr;
    }
    static std::string text(const BigAmount& v) { return v.toParts(); }
    static std::optional<BigAmount> parse(const std::string& text) {
        BigAmount value;
        if (!BigAmount::parse(text, value))
            return std::nullopt;
        return value;
    }
    static constexpr const char* jsonForm =
        "a text \"<mantissa>e<exponent>\" with 1 <= |mantissa| < 10, or \"0e0\"";
    static Json json(const BigAmount& v) { return v.toParts(); }
    // Only the exact parts text: the JSON form is the stored amount, not a decimal to round.
    static std::optional<BigAmount> fromJson(const Json& json) {
        if (!json.is_string())
            return std::nullopt;
        const auto& text = json.get_ref<const std::string&>();
        const size_t e = text.find('e');
        if (e == std::string::npos || e + 1 >= text.size())
            return std::nullopt;
        const auto mantissa = parseDouble(text.substr(0, e));
        const std::string exponentText = text.substr(e + 1);
        if (!(exponentText[0] == '-' || (exponentText[0] >= '0' && exponentText[0] <= '9')))
            return std::nullopt;
        const auto exponent = parseInteger(exponentText);
        if (!mantissa || !exponent || partsFault(*mantissa, *exponent))
            return std::nullopt;
        return BigAmount::fromParts(*mantissa, *exponent);
    }
};

template <>
struct Traits<DateTime> {
    static constexpr const char* name = "DateTime";
    static constexpr uint8_t tag = 6;
    static constexpr size_t size = 8;  // the ticks
    static const char* fault(const DateTime& v) {
        return v.ticks >= 0 && v.ticks <= DateTime::maxTicks ? nullptr : "is outside the date-time range";
    }
    static void encode(const DateTime& v, uint8_t* out) { putLittle(v.ticks, out); }
    static const char* decode(const uint8_t* in, DateTime& v) {
        v.ticks = getLittle<int64_t>(in);
        return nullptr;
    }
    static std::string text(const DateTime& v) { return v.toIso8601(); }
    static std::optional<DateTime> parse(const std::string& text) { return DateTime::parseIso8601(text); }
    static constexpr const char* jsonForm = "an ISO 8601 date-time text";
    static Json json(const DateTime& v) { return v.toIso8601(); }
    static std::optional<DateTime> fromJson(const Json& json) {
        if (!json.is_string())
            return std::nullopt;
        return DateTime::parseIso8601(json.get_ref<const std::string&>());
    }
};

// Calls f(Traits<T>{}) for the type of `type`.
template <class F>
decltype(auto) withTraits(FieldType type, F&& f) {
    return visitFieldType(type,
                          [&f]<class T>(std::type_identity<T>) -> decltype(auto) { return f(Traits<T>{}); });
}

// Calls f(Traits<T>{}, v) with the value a FieldValue holds.
template <class F>
decltype(auto) withValue(const FieldValue& value, F&& f) {
    return std::visit([&f]<class T>(const T& v) -> decltype(auto) { return f(Traits<T>{}, v); }, value);
}

// A value made by a type's parse or fromJson, kept only when it has no fault.
template <class T>
std::optional<FieldValue> valid(const std::optional<T>& value) {
    if (!value || Traits<T>::fault(*value))
        return std::nullopt;
    return FieldValue(*value);
}

constexpr bool tagsDiffer() {
    const uint8_t tags[] = {Traits<bool>::tag,  Traits<int16_t>::tag,   Traits<int32_t>::tag,
                            Traits<float>::tag, Traits<BigAmount>::tag, Traits<DateTime>::tag};
    static_assert(std::size(tags) == fieldTypeCount);
    for (size_t i = 0; i < std::size(tags); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (tags[i] == tags[j] || tags[i] == 0)
                return false;
        }
    }
    return true;
}
static_assert(tagsDiffer(), "every type has its own tag, and 0 is none");

}  // namespace

const char* fieldTypeName(FieldType type) {
    return withTraits(type, [](auto t) { return decltype(t)::name; });
}

const char* fieldValueFault(const FieldValue& value) {
    return withValue(value, [](auto t, const auto& v) { return decltype(t)::fault(v); });
}

uint8_t fieldTypeTag(FieldType type) {
    return withTraits(type, [](auto t) { return decltype(t)::tag; });
}

std::optional<FieldType> fieldTypeOfTag(uint8_t tag) {
    for (size_t i = 0; i < fieldTypeCount; ++i) {
        const auto type = static_cast<FieldType>(i);
        if (fieldTypeTag(type) == tag)
            return type;
    }
    return std::nullopt;
}

size_t fieldValueSize(FieldType type) {
    return withTraits(type, [](auto t) { return decltype(t)::size; });
}

void encodeFieldValue(const FieldValue& value, uint8_t* out) {
    withValue(value, [out](auto t, const auto& v) { decltype(t)::encode(v, out); });
}

const char* decodeFieldValue(FieldType type, const uint8_t* in, FieldValue& out) {
    return visitFieldType(type, [&]<class T>(std::type_identity<T>) {
        T value{};
        const char* fault = Traits<T>::decode(in, value);
        if (!fault)
            fault = Traits<T>::fault(value);
        if (!fault)
            out = value;
        return fault;
    });
}

std::string fieldValueText(const FieldValue& value) {
    return withValue(value, [](auto t, const auto& v) { return decltype(t)::text(v); });
}

std::optional<FieldValue> parseFieldValue(FieldType type, const std::string& text) {
    return withTraits(type, [&text](auto t) { return valid(decltype(t)::parse(text)); });
}

Json fieldValueJson(const FieldValue& value) {
    return withValue(value, [](auto t, const auto& v) { return decltype(t)::json(v); });
}

std::optional<FieldValue> fieldValueFromJson(FieldType type, const Json& json) {
    return withTraits(type, [&json](auto t) { return valid(decltype(t)::fromJson(json)); });
}

const char* fieldTypeJsonForm(FieldType type) {
    return withTraits(type, [](auto t) { return decltype(t)::jsonForm; });
}
