/*
 * Reads and changes the preference map; after a change store() calls changed() and records whether
 * it was kept.
 */
#include "host/Preferences.h"

int32_t MemoryPreferences::getInt(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    // Null when the key holds text, so the wrong kind reads as the fallback instead of throwing.
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : fallback;
}

std::string MemoryPreferences::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

void MemoryPreferences::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    store();
}

void MemoryPreferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    store();
}

void MemoryPreferences::deleteKey(const std::string& key) {
    // Deleting a missing key writes nothing and leaves writeFailing() as it was.
    if (values_.erase(key))
        store();
}
