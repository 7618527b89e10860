#include "game/base/RecordFormat.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "game/base/PlayerFields.h"

namespace {

// The tags are part of the file format: fixed here, whatever the order of FieldType.
struct TypeTag {
    FieldType type;
    uint8_t tag;
};
constexpr TypeTag typeTags[] = {
    {FieldType::Bool, 1},  {FieldType::Int16, 2}, {FieldType::Int32, 3},
    {FieldType::Float, 4}, {FieldType::Big, 5},   {FieldType::DateTime, 6},
};

uint8_t tagOf(FieldType type) {
    for (const TypeTag& t : typeTags) {
        if (t.type == type)
            return t.tag;
    }
    return 0;
}

// std::bit_cast by memcpy: the WebAssembly build's library has no <bit> cast.
template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

std::optional<FieldType> typeOfTag(uint8_t tag) {
    for (const TypeTag& t : typeTags) {
        if (t.tag == tag)
            return t.type;
    }
    return std::nullopt;
}

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    template <class T>
    void little(T value) {
        auto bits = bitCast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<uint8_t>(bits >> (8 * i) & 0xFF));
    }
    void f32(float v) { little(bitCast<int32_t>(v)); }
    void f64(double v) { little(bitCast<int64_t>(v)); }
    void shortText(std::string_view text) {
        u8(static_cast<uint8_t>(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
    }

private:
    std::vector<uint8_t>& out_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool u8(uint8_t& v) {
        if (left() < 1)
            return false;
        v = bytes_[pos_++];
        return true;
    }
    template <class T>
    bool little(T& value) {
        if (left() < sizeof(T))
            return false;
        std::make_unsigned_t<T> bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            bits = static_cast<std::make_unsigned_t<T>>(bits | std::make_unsigned_t<T>{bytes_[pos_ + i]}
                                                                   << (8 * i));
        }
        pos_ += sizeof(T);
        value = bitCast<T>(bits);
        return true;
    }
    bool f32(float& v) {
        int32_t bits;
        if (!little(bits))
            return false;
        v = bitCast<float>(bits);
        return true;
    }
    bool f64(double& v) {
        int64_t bits;
        if (!little(bits))
            return false;
        v = bitCast<double>(bits);
        return true;
    }
    bool shortText(std::string_view& text) {
        uint8_t size;
        if (!u8(size) || left() < size)
            return false;
        text = {reinterpret_cast<const char*>(bytes_.data() + pos_), size};
        pos_ += size;
        return true;
    }
    size_t left() const { return bytes_.size() - pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// A name from the file made safe to show: printable ASCII only.
std::string printable(std::string_view name) {
    std::string out;
    for (char c : name)
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

void writeValue(Writer& w, const PlayerData& data, const FieldInfo& field) {
    switch (field.type) {
        case FieldType::Bool:
            w.u8(fieldRef<bool>(data, field) ? 1 : 0);
            break;
        case FieldType::Int16:
            w.little(fieldRef<int16_t>(data, field));
            break;
        case FieldType::Int32:
            w.little(fieldRef<int32_t>(data, field));
            break;
        case FieldType::Float:
            w.f32(fieldRef<float>(data, field));
            break;
        case FieldType::Big: {
            const BigAmount& value = fieldRef<BigAmount>(data, field);
            w.f64(value.mantissa());
            w.little(value.exponent());
            break;
        }
        case FieldType::DateTime:
            w.little(fieldRef<DateTime>(data, field).ticks);
            break;
    }
}

// Reads one value of the field's type into `data`; an empty result means success.
std::string readValue(Reader& r, PlayerData& data, const FieldInfo& field) {
    auto ends = [&field] { return "the record ends inside field " + field.name; };
    switch (field.type) {
        case FieldType::Bool: {
            uint8_t v;
            if (!r.u8(v))
                return ends();
            if (v > 1)
                return "field " + field.name + " holds " + std::to_string(v) + ", not a bool";
            fieldRef<bool>(data, field) = v == 1;
            return {};
        }
        case FieldType::Int16:
            return r.little(fieldRef<int16_t>(data, field)) ? std::string() : ends();
        case FieldType::Int32:
            return r.little(fieldRef<int32_t>(data, field)) ? std::string() : ends();
        case FieldType::Float: {
            float v;
            if (!r.f32(v))
                return ends();
            if (!std::isfinite(v))
                return "field " + field.name + " is not a finite number";
            fieldRef<float>(data, field) = v;
            return {};
        }
        case FieldType::Big: {
            double mantissa;
            int64_t exponent;
            if (!r.f64(mantissa) || !r.little(exponent))
                return ends();
            if (!std::isfinite(mantissa))
                return "field " + field.name + " is not a finite number";
            if (!RecordFormat::isNormalised(mantissa, exponent))
                return "field " + field.name + " is not a normalised amount";
            fieldRef<BigAmount>(data, field) = BigAmount::fromParts(mantissa, exponent);
            return {};
        }
        case FieldType::DateTime: {
            int64_t ticks;
            if (!r.little(ticks))
                return ends();
            if (ticks < 0 || ticks > RecordFormat::maxDateTimeTicks) {
                return "field " + field.name + " is outside the date-time range";
            }
            fieldRef<DateTime>(data, field).ticks = ticks;
            return {};
        }
    }
    return "field " + field.name + " has no known type";
}

// The field the name stands for; the next one in the table order is tried first, as it almost
// always is the one.
const FieldInfo* fieldNamed(std::string_view name, size_t position) {
    const auto& fields = playerFields();
    if (position < fields.size() && fields[position].name == name)
        return &fields[position];
    return findPlayerField(std::string(name));
}

}  // namespace

bool RecordFormat::isNormalised(double mantissa, int64_t exponent) {
    if (mantissa == 0.0)
        return exponent == 0 && !std::signbit(mantissa);
    const double magnitude = std::fabs(mantissa);
    return std::isfinite(mantissa) && magnitude >= 1.0 && magnitude < 10.0;
}

std::string RecordFormat::invalidValue(const PlayerData& data) {
    for (const FieldInfo& field : playerFields()) {
        bool valid = true;
        switch (field.type) {
            case FieldType::Bool:
            case FieldType::Int16:
            case FieldType::Int32:
                break;
            case FieldType::Float:
                valid = std::isfinite(fieldRef<float>(data, field));
                break;
            case FieldType::Big: {
                const BigAmount& value = fieldRef<BigAmount>(data, field);
                valid = isNormalised(value.mantissa(), value.exponent());
                break;
            }
            case FieldType::DateTime: {
                const int64_t ticks = fieldRef<DateTime>(data, field).ticks;
                valid = ticks >= 0 && ticks <= maxDateTimeTicks;
                break;
            }
        }
        if (!valid)
            return "field " + field.name + " holds " + fieldValueText(getField(data, field));
    }
    return {};
}

std::vector<uint8_t> RecordFormat::write(const PlayerData& data) {
    std::vector<uint8_t> out;
    out.reserve(32 * playerFieldCount);
    Writer w(out);
    w.shortText(className);
    w.little(version);
    const auto& fields = playerFields();
    w.little(static_cast<uint16_t>(fields.size()));
    for (const FieldInfo& field : fields) {
        w.shortText(field.name);
        w.u8(tagOf(field.type));
        writeValue(w, data, field);
    }
    return out;
}

std::optional<PlayerData> RecordFormat::read(std::span<const uint8_t> bytes, std::string& error) {
    Reader r(bytes);
    std::string_view name;
    if (!r.shortText(name)) {
        error = "the record ends before its class name";
        return std::nullopt;
    }
    if (name != className) {
        error = "the record is a " + printable(name) + ", not a " + className;
        return std::nullopt;
    }
    uint16_t recordVersion, count;
    if (!r.little(recordVersion) || !r.little(count)) {
        error = "the record ends in its header";
        return std::nullopt;
    }
    if (recordVersion != version) {
        error = "the record has format version " + std::to_string(recordVersion);
        return std::nullopt;
    }

    const auto& fields = playerFields();
    std::vector<bool> seen(fields.size(), false);
    PlayerData data;
    for (size_t i = 0; i < count; ++i) {
        uint8_t tag;
        if (!r.shortText(name) || !r.u8(tag)) {
            error = "the record ends after " + std::to_string(i) + " fields";
            return std::nullopt;
        }
        const FieldInfo* field = fieldNamed(name, i);
        if (!field) {
            error = "unknown field " + printable(name);
            return std::nullopt;
        }
        const size_t index = static_cast<size_t>(field - fields.data());
        if (seen[index]) {
            error = "field " + field->name + " appears twice";
            return std::nullopt;
        }
        seen[index] = true;
        const auto type = typeOfTag(tag);
        if (type != field->type) {
            error = "field " + field->name + " has type tag " + std::to_string(tag) + ", not " +
                    fieldTypeName(field->type);
            return std::nullopt;
        }
        error = readValue(r, data, *field);
        if (!error.empty())
            return std::nullopt;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!seen[i]) {
            error = "missing field " + fields[i].name;
            return std::nullopt;
        }
    }
    if (r.left() != 0) {
        error = std::to_string(r.left()) + " bytes follow the record";
        return std::nullopt;
    }
    return data;
}
