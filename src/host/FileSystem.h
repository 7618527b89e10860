// The application's persistent data folder. Paths are relative to it and use "/" ("saves/x.txt").
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool exists(const std::string& path) const = 0;
    virtual bool createDirectories(const std::string& path) = 0;
    // The whole content, or nothing when the file is missing or cannot be read.
    virtual std::optional<std::string> readFile(const std::string& path) const = 0;
    // Replaces the whole content through a temporary file renamed into place, so a failure or a
    // crash midway leaves the previous content whole. False when the write failed.
    virtual bool writeFileAtomic(const std::string& path, const std::string& content) = 0;
    // Moves a file; false when `from` is missing or the move failed.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Where the data folder is, for messages.
    virtual std::string describe(const std::string& path) const = 0;
};

// Files held in memory, for tests; writes can be made to fail.
class MemoryFileSystem : public FileSystem {
public:
    bool exists(const std::string& path) const override;
    bool createDirectories(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path) const override;
    bool writeFileAtomic(const std::string& path, const std::string& content) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::string describe(const std::string& path) const override { return "memory:" + path; }

    bool failWrites = false;  // every write fails and leaves the files as they were
    bool failReads = false;   // every read fails, as for an unreadable file
    const std::map<std::string, std::string>& files() const { return files_; }
    void put(const std::string& path, const std::string& content) { files_[path] = content; }

private:
    std::map<std::string, std::string> files_;
    std::set<std::string> folders_;
};
