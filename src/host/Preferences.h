// A persistent key-value store of small preferences with integer and text values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

class Preferences {
public:
    virtual ~Preferences() = default;
    virtual bool hasKey(const std::string& key) const = 0;
    // The value, or `fallback` when the key is missing or holds the other kind of value.
    virtual int32_t getInt(const std::string& key, int32_t fallback = 0) const = 0;
    virtual std::string getString(const std::string& key, const std::string& fallback = {}) const = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void deleteKey(const std::string& key) = 0;
};

using PreferenceValue = std::variant<int32_t, std::string>;

// Preferences held in a map; the base of the native and browser stores, and the test double.
class MemoryPreferences : public Preferences {
public:
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int32_t getInt(const std::string& key, int32_t fallback = 0) const override;
    std::string getString(const std::string& key, const std::string& fallback = {}) const override;
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override;

    const std::map<std::string, PreferenceValue>& values() const { return values_; }

protected:
    // Called after every change; stores that persist write here.
    virtual void changed() {}
    std::map<std::string, PreferenceValue> values_;
};
