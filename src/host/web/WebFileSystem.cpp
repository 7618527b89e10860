#include "host/web/WebFileSystem.h"

#include "host/web/WebStorage.h"

#include <algorithm>

bool WebFileSystem::exists(const std::string& path) const {
    return WebStorage::get(filePrefix + path).has_value() || WebStorage::get(folderPrefix + path).has_value();
}

namespace {

// A folder's mark is written once: every save makes sure of its folders, and storage that did not
// change is not written again.
bool markFolder(const std::string& key) {
    return WebStorage::get(key).has_value() || WebStorage::set(key, "");
}

}  // namespace

bool WebFileSystem::createDirectories(const std::string& path) {
    // Every folder on the way, so `exists` answers for each of them.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!markFolder(folderPrefix + path.substr(0, slash)))
            return false;
    }
    return path.empty() || markFolder(folderPrefix + path);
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

bool WebFileSystem::remove(const std::string& path) {
    WebStorage::remove(filePrefix + path);
    return !WebStorage::get(filePrefix + path).has_value();
}

std::vector<FileEntry> WebFileSystem::listFiles(const std::string& folder) const {
    std::string prefix = folder;
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    if (!prefix.empty())
        prefix += '/';
    std::vector<FileEntry> out;
    for (const std::string& name : WebStorage::keys(filePrefix + prefix)) {
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        // One byte is one character of the stored value.
        if (const auto content = WebStorage::get(filePrefix + prefix + name))
            out.push_back({name, content->size()});
    }
    std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return out;
}
