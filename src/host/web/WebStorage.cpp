#include "host/web/WebStorage.h"

#include <emscripten.h>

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
// clang-format on

namespace WebStorage {

std::optional<std::string> get(const std::string& key) {
    return takeJsBlock(tycoonStorageGet(key.data(), static_cast<int>(key.size())));
}

bool set(const std::string& key, const std::string& value) {
    return tycoonStorageSet(key.data(), static_cast<int>(key.size()), value.data(),
                            static_cast<int>(value.size())) != 0;
}

void remove(const std::string& key) {
    tycoonStorageRemove(key.data(), static_cast<int>(key.size()));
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
