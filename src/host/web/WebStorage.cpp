#include "host/web/WebStorage.h"

#include <emscripten.h>

#include <map>

#include "host/web/JsText.h"

// clang-format off
EM_JS(uint8_t*, tycoonStorageGet, (const char* key, int keyLength), {
    return tycoonHost.toBlock(tycoonHost.storageGet(tycoonHost.bytesText(key, keyLength)));
});
EM_JS(int, tycoonStorageSet, (const char* key, int keyLength, const char* value, int valueLength), {
    return tycoonHost.storageSet(tycoonHost.bytesText(key, keyLength), tycoonHost.bytesText(value, valueLength)) ? 1 : 0;
});
EM_JS(void, tycoonStorageRemove, (const char* key, int keyLength), {
    tycoonHost.storageRemove(tycoonHost.bytesText(key, keyLength));
});
// The keys joined by "\n"; a key cannot hold a line break (paths and preference names do not).
EM_JS(uint8_t*, tycoonStorageKeys, (const char* prefix, int prefixLength), {
    return tycoonHost.toBlock(tycoonHost.storageKeys(tycoonHost.bytesText(prefix, prefixLength)).join("\n"));
});
// Counts the changes other tabs made to the storage; the cache below is good while it stands.
EM_JS(int, tycoonStorageGeneration, (), { return tycoonHost.storageGeneration(); });
// clang-format on

namespace {

// What this page read or wrote, by key: the game reads the save file every frame, and copying a
// large value out of localStorage each time would cost more than the frame itself.
struct Cache {
    std::map<std::string, std::optional<std::string>> values;
    int generation = -1;
};

Cache& cache() {
    static Cache instance;
    const int now = tycoonStorageGeneration();
    if (now != instance.generation) {
        instance.values.clear();
        instance.generation = now;
    }
    return instance;
}

}  // namespace

namespace WebStorage {

std::optional<std::string> get(const std::string& key) {
    Cache& c = cache();
    auto found = c.values.find(key);
    if (found != c.values.end())
        return found->second;
    auto value = takeJsBlock(tycoonStorageGet(key.data(), static_cast<int>(key.size())));
    c.values[key] = value;
    return value;
}

bool set(const std::string& key, const std::string& value) {
    Cache& c = cache();
    if (tycoonStorageSet(key.data(), static_cast<int>(key.size()), value.data(),
                         static_cast<int>(value.size())) == 0) {
        // The browser refused; what it holds now is not known here.
        c.values.erase(key);
        return false;
    }
    c.values[key] = value;
    return true;
}

void remove(const std::string& key) {
    tycoonStorageRemove(key.data(), static_cast<int>(key.size()));
    cache().values[key] = std::nullopt;
}

std::vector<std::string> keys(const std::string& prefix) {
    const std::string joined =
        takeJsBlock(tycoonStorageKeys(prefix.data(), static_cast<int>(prefix.size()))).value_or("");
    std::vector<std::string> out;
    size_t start = 0;
    while (start < joined.size()) {
        size_t end = joined.find('\n', start);
        if (end == std::string::npos)
            end = joined.size();
        out.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace WebStorage
