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
    // The last change could not be stored (a full disk, storage refused): it lives only until the
    // program ends, so the player is told, as for a failed save.
    virtual bool writeFailing() const = 0;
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
    bool writeFailing() const override { return writeFailing_; }

    const std::map<std::string, PreferenceValue>& values() const { return values_; }

    // The in-memory store alone: every change fails to be stored, as on a full disk, and
    // is kept in memory all the same.
    bool failWrites = false;

protected:
    // Called after every change; stores that persist write here. False when it was not stored.
    virtual bool changed() { return !failWrites; }
    std::map<std::string, PreferenceValue> values_;

private:
    void store() { writeFailing_ = !changed(); }
    bool writeFailing_ = false;
};
