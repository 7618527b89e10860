// Helpers for the save tests: a record with every field set to its own value, a field-by-field
// comparison, and a hand-written encoder of the record format that can leave things out.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/base/PlayerFields.h"

namespace savekit {

// Every field a value of its own, none of them a starting value: field i holds something made
// of `seed` and i.
inline PlayerData distinctRecord(int seed = 1) {
    PlayerData data;
    int i = 0;
    for (const FieldInfo& f : playerFields()) {
        const int n = seed * 1000 + ++i;
        switch (f.type) {
            case FieldType::Bool:
                fieldRef<bool>(data, f) = !fieldRef<bool>(data, f);
                break;
            case FieldType::Int16:
                fieldRef<int16_t>(data, f) = static_cast<int16_t>(-n);
                break;
            case FieldType::Int32:
                fieldRef<int32_t>(data, f) = n * 7919;
                break;
            case FieldType::Float:
                fieldRef<float>(data, f) = static_cast<float>(n) / 7.0f;
                break;
            case FieldType::Big:
                fieldRef<BigAmount>(data, f) = BigAmount::fromParts(1.0 + n / 1e5, n * 13 - 5000);
                break;
            case FieldType::DateTime:
                fieldRef<DateTime>(data, f) = DateTime{638'000'000'000'000'000 + int64_t{n} * 1234567};
                break;
        }
    }
    return data;
}

// The names of the fields whose values differ.
inline std::vector<std::string> differences(const PlayerData& a, const PlayerData& b) {
    std::vector<std::string> out;
    for (const FieldInfo& f : playerFields()) {
        if (!(getField(a, f) == getField(b, f)))
            out.push_back(f.name);
    }
    return out;
}

// The record format written out by hand from its description, with hooks to damage it.
struct RecordBytes {
    std::string className = "PlayerData";
    uint16_t version = 1;
    std::string skip;                  // a field left out
    std::string renameFrom, renameTo;  // a field under another name
    std::string retag;                 // a field with the wrong type tag
    std::string twice;                 // a field written twice
    // Replaces a field's value bytes.
    std::string replace;
    std::vector<uint8_t> replacement;
    std::vector<uint8_t> trailing;

    static uint8_t tag(FieldType type) {
        switch (type) {
            case FieldType::Bool:
                return 1;
            case FieldType::Int16:
                return 2;
            case FieldType::Int32:
                return 3;
            case FieldType::Float:
                return 4;
            case FieldType::Big:
                return 5;
            case FieldType::DateTime:
                return 6;
        }
        return 0;
    }

    std::vector<uint8_t> write(const PlayerData& data) const {
        std::vector<uint8_t> out;
        auto put = [&out](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n);  // the test machine is little-endian, like the format
        };
        auto text = [&](const std::string& s) {
            out.push_back(static_cast<uint8_t>(s.size()));
            put(s.data(), s.size());
        };
        text(className);
        put(&version, 2);
        uint16_t count = 0;
        for (const FieldInfo& f : playerFields())
            count = static_cast<uint16_t>(count + (f.name == skip ? 0 : f.name == twice ? 2 : 1));
        put(&count, 2);
        for (const FieldInfo& f : playerFields()) {
            if (f.name == skip)
                continue;
            for (int copy = 0; copy < (f.name == twice ? 2 : 1); ++copy) {
                text(f.name == renameFrom ? renameTo : f.name);
                out.push_back(f.name == retag ? static_cast<uint8_t>(tag(f.type) % 6 + 1) : tag(f.type));
                if (f.name == replace) {
                    out.insert(out.end(), replacement.begin(), replacement.end());
                    continue;
                }
                const FieldValue v = getField(data, f);
                switch (f.type) {
                    case FieldType::Bool:
                        out.push_back(std::get<bool>(v) ? 1 : 0);
                        break;
                    case FieldType::Int16:
                        put(&std::get<int16_t>(v), 2);
                        break;
                    case FieldType::Int32:
                        put(&std::get<int32_t>(v), 4);
                        break;
                    case FieldType::Float:
                        put(&std::get<float>(v), 4);
                        break;
                    case FieldType::Big: {
                        const double m = std::get<BigAmount>(v).mantissa();
                        const int64_t e = std::get<BigAmount>(v).exponent();
                        put(&m, 8);
                        put(&e, 8);
                        break;
                    }
                    case FieldType::DateTime:
                        put(&std::get<DateTime>(v).ticks, 8);
                        break;
                }
            }
        }
        out.insert(out.end(), trailing.begin(), trailing.end());
        return out;
    }
};

template <class T>
std::vector<uint8_t> bytesOf(T value) {
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

}  // namespace savekit
