/*
 * Keeps files in a map and folders in a set, both keyed by the path without its outer slashes, so
 * "/saves/x.txt" and "saves/x.txt" name the same file. The failure switches are tested before
 * anything is touched.
 */
#include "host/FileSystem.h"

namespace {

std::string trimSlashes(std::string path) {
    while (!path.empty() && path.front() == '/')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

bool MemoryFileSystem::exists(const std::string& path) const {
    std::string key = trimSlashes(path);
    return files_.count(key) != 0 || folders_.count(key) != 0;
}

bool MemoryFileSystem::createDirectories(const std::string& path) {
    if (failWrites)
        return false;
    std::string key = trimSlashes(path);
    // Records each parent first: "saves/old/a" adds "saves", then "saves/old", and the full path
    // follows below.
    for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1)) {
        folders_.insert(key.substr(0, slash));
    }
    if (!key.empty())
        folders_.insert(key);
    return true;
}

std::optional<std::string> MemoryFileSystem::readFile(const std::string& path) const {
    if (failReads)
        return std::nullopt;
    auto it = files_.find(trimSlashes(path));
    if (it == files_.end())
        return std::nullopt;
    return it->second;
}

// The parent folder need not exist and is not recorded.
bool MemoryFileSystem::writeFileAtomic(const std::string& path, const std::string& content) {
    if (failWrites)
        return false;
    files_[trimSlashes(path)] = content;
    return true;
}

bool MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    if (failWrites)
        return false;
    auto it = files_.find(trimSlashes(from));
    if (it == files_.end())
        return false;
    std::string content = std::move(it->second);
    // Erased before the new entry is written, so renaming a file to its own path keeps it.
    files_.erase(it);
    files_[trimSlashes(to)] = std::move(content);
    return true;
}
