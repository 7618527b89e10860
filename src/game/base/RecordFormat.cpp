/*
 * Turns a PlayerData into a flat run of bytes and back. Both directions rest on the field table:
 * Writer appends each entry to one growing vector, and Reader hands out pieces of the input in
 * sequence. Reading stops at the first fault, fills `error` and drops the half-filled record, so a
 * caller gets a complete record or none. Both invalidValue and the reading side ask fieldFault, so
 * a value refused on loading can be found before it is written.
 */
#include "game/base/RecordFormat.h"

#include <string_view>

#include "game/base/LittleEndian.h"
#include "game/base/PlayerFields.h"

namespace {

// Appends to a vector it does not own, which must outlive it.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    template <class T>
    void little(T value) {
        putLittle(value, grow(sizeof(T)));
    }
    // The length takes one byte, so a text must be at most 255 bytes; 300 would be stored as 44
    // and shift everything after it.
    void shortText(std::string_view text) {
        u8(static_cast<uint8_t>(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
    }
    void value(const FieldValue& v) { encodeFieldValue(v, grow(fieldValueSize(fieldTypeOf(v)))); }

private:
    // Adds `size` zero bytes and returns where they start. The address is taken after the resize,
    // which may move the storage, and holds only until the next growth, so callers fill it at
    // once.
    uint8_t* grow(size_t size) {
        out_.resize(out_.size() + size);
        return out_.data() + out_.size() - size;
    }
    std::vector<uint8_t>& out_;
};

// A cursor over bytes it does not own; the names it gives out are views into them. A failed take
// leaves the position where it was.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool u8(uint8_t& v) {
        const uint8_t* at = take(1);
        if (at)
            v = *at;
        return at != nullptr;
    }
    template <class T>
    bool little(T& value) {
        const uint8_t* at = take(sizeof(T));
        if (at)
            value = getLittle<T>(at);
        return at != nullptr;
    }
    bool shortText(std::string_view& text) {
        uint8_t size;
        // The length byte must be read first, as `size` has no value before that. When the text is
        // short, the length byte has already been consumed, so the caller has to give up.
        if (!u8(size) || left() < size)
            return false;
        text = {reinterpret_cast<const char*>(take(size)), size};
        return true;
    }
    // The next `size` bytes, or null when fewer are left.
    const uint8_t* take(size_t size) {
        // Compared with what is left rather than by adding to pos_, so a huge size cannot wrap
        // round.
        if (left() < size)
            return nullptr;
        pos_ += size;
        return bytes_.data() + pos_ - size;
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

// Reads one value of the field's type into `data`; an empty result means success.
std::string readValue(Reader& r, PlayerData& data, const FieldInfo& field) {
    // The size comes from the table's type, so the caller must have matched the type tag first.
    // The field's rule is asked only when the bytes decoded, and the record is touched only after
    // both checks pass.
    const uint8_t* bytes = r.take(fieldValueSize(field.type));
    if (!bytes)
        return "the record ends inside field " + field.name;
    FieldValue value;
    const char* fault = decodeFieldValue(field.type, bytes, value);
    if (!fault)
        fault = fieldFault(field, value);
    if (fault)
        return "field " + field.name + " " + fault;
    setField(data, field, value);
    return {};
}

// The field the name stands for; the next one in the table order is tried first, as it almost
// always is the one.
const FieldInfo* fieldNamed(std::string_view name, size_t position) {
    // `position` is only a hint: fields in another order are still found, by the slower lookup by
    // name.
    const auto& fields = playerFields();
    if (position < fields.size() && fields[position].name == name)
        return &fields[position];
    return findPlayerField(std::string(name));
}

}  // namespace

std::string RecordFormat::invalidValue(const PlayerData& data) {
    for (const FieldInfo& field : playerFields()) {
        const FieldValue value = getField(data, field);
        if (const char* fault = fieldFault(field, value))
            return "field " + field.name + " holds " + fieldValueText(value) + ", which " + fault;
    }
    return {};
}

std::vector<uint8_t> RecordFormat::write(const PlayerData& data) {
    std::vector<uint8_t> out;
    // Room for 23,200 bytes (32 for each of 725 fields), to save regrowing; the vector may still
    // grow past it.
    out.reserve(32 * playerFieldCount);
    Writer w(out);
    // The header is 15 bytes: the length 10 and "PlayerData", then version 1 as 01 00, then the
    // count 725 (0x02D5) as D5 02.
    w.shortText(className);
    w.little(version);
    const auto& fields = playerFields();
    w.little(static_cast<uint16_t>(fields.size()));
    for (const FieldInfo& field : fields) {
        w.shortText(field.name);
        w.u8(fieldTypeTag(field.type));
        w.value(getField(data, field));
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
    // Only the exact version is taken; there is no conversion from another one.
    if (recordVersion != version) {
        error = "the record has format version " + std::to_string(recordVersion);
        return std::nullopt;
    }

    const auto& fields = playerFields();
    // Marked by table index, so repeated and missing fields are found whatever order the record
    // has them in.
    std::vector<bool> seen(fields.size(), false);
    PlayerData data;
    // The count is not compared with the table, as the other checks cover it: with 724 a field
    // stays unseen and is reported missing, with 726 the last entry must be repeated, unknown or
    // cut short.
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
        // Relies on findPlayerField pointing into the same vector that playerFields() returns.
        const size_t index = static_cast<size_t>(field - fields.data());
        if (seen[index]) {
            error = "field " + field->name + " appears twice";
            return std::nullopt;
        }
        seen[index] = true;
        const auto type = fieldTypeOfTag(tag);
        if (type != field->type) {
            error = "field " + field->name + " has type tag " + std::to_string(tag) + ", not " +
                    fieldTypeName(field->type);
            return std::nullopt;
        }
        // Success assigns an empty text, so an old message in `error` does not survive a good
        // field.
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
