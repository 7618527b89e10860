/*
 * Keeps file contents in an ordered map and folder names in a set. The methods here strip outer
 * slashes before a lookup, so "/saves/a.txt" and "saves/a.txt" name the same file. The failure
 * switches are tested before anything is changed, so an operation they refuse leaves the stored
 * data as it was.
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
    // Adds the parents first: "a/b/c" puts in "a" and "a/b" here, and the full path follows after
    // the loop.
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
    if (it == files_.end() || it->second.size() > maxFileBytes)
        return std::nullopt;
    return it->second;
}

std::string MemoryFileSystem::unreadableReason(const std::string& path) const {
    auto it = files_.find(trimSlashes(path));
    // Size is blamed only when reads are not failing altogether; a missing file gets the general
    // reason.
    if (!failReads && it != files_.end() && it->second.size() > maxFileBytes)
        return "is larger than " + std::to_string(maxFileBytes) + " bytes";
    return "cannot be read";
}

bool MemoryFileSystem::writeFileAtomic(const std::string& path, const std::string& content) {
    // The prefix is compared with the trimmed path, so it has to be set without a leading slash to
    // match.
    if (failWrites || (!failWritesUnder.empty() && trimSlashes(path).starts_with(failWritesUnder)))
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
    // Taken out before the erase destroys it and stored afterwards, so renaming a file to itself
    // keeps it; an existing target is replaced.
    std::string content = std::move(it->second);
    files_.erase(it);
    files_[trimSlashes(to)] = std::move(content);
    return true;
}

bool MemoryFileSystem::remove(const std::string& path) {
    if (failWrites)
        return false;
    files_.erase(trimSlashes(path));
    return true;
}

std::vector<FileEntry> MemoryFileSystem::listFiles(const std::string& folder) const {
    const std::string key = trimSlashes(folder);
    const std::string prefix = key.empty() ? std::string() : key + "/";
    std::vector<FileEntry> out;
    // The map is sorted, so paths sharing the prefix stand together. For "saves", "saves/a.txt"
    // gives "a.txt", while "saves/old/b.txt" is dropped by the slash test.
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it) {
        const std::string name = it->first.substr(prefix.size());
        if (name.find('/') == std::string::npos)
            out.push_back({name, it->second.size()});
    }
    return out;
}
