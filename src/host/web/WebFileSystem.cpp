#include "host/web/WebFileSystem.h"

#include "host/web/WebStorage.h"

bool WebFileSystem::exists(const std::string& path) const {
    return WebStorage::get(filePrefix + path).has_value() || WebStorage::get(folderPrefix + path).has_value();
}

bool WebFileSystem::createDirectories(const std::string& path) {
    // Every folder on the way, so `exists` answers for each of them.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!WebStorage::set(folderPrefix + path.substr(0, slash), ""))
            return false;
    }
    return path.empty() || WebStorage::set(folderPrefix + path, "");
}

std::optional<std::string> WebFileSystem::readFile(const std::string& path) const {
    return WebStorage::get(filePrefix + path);
}

bool WebFileSystem::writeFileAtomic(const std::string& path, const std::string& content) {
    return WebStorage::set(filePrefix + path, content);
}

bool WebFileSystem::rename(const std::string& from, const std::string& to) {
    const auto content = WebStorage::get(filePrefix + from);
    if (!content || !WebStorage::set(filePrefix + to, *content))
        return false;
    WebStorage::remove(filePrefix + from);
    return true;
}
