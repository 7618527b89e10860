// The application's persistent data folder. Paths are relative to it and use "/" ("saves/x.txt").
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A plain file found in a folder: its name within the folder and its size in bytes.
struct FileEntry {
    std::string name;
    uint64_t size = 0;
    friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

class FileSystem {
public:
    // The folder holds the saves, some tens of kilobytes each: anything larger is not one of ours.
    static constexpr size_t maxFileBytes = 4 << 20;

    virtual ~FileSystem() = default;
    virtual bool exists(const std::string& path) const = 0;
    virtual bool createDirectories(const std::string& path) = 0;
    // The whole content, or nothing when the file is missing or cannot be read. A file that is not
    // a regular one (a FIFO, a device) or is larger than maxFileBytes is refused by its type and
    // size, without reading it.
    virtual std::optional<std::string> readFile(const std::string& path) const = 0;
    // Why readFile gives nothing for a file that exists, for messages.
    virtual std::string unreadableReason(const std::string& path) const {
        (void)path;
        return "cannot be read";
    }
    // Removes the temporary files that writes into `folder` (of any file in it) left behind when
    // they were killed midway; every other file is untouched. Nothing to do where a write cannot be
    // cut short.
    virtual void removeStaleTemporaries(const std::string& folder) { (void)folder; }
    // Replaces the whole content through a temporary file renamed into place, so a failure or a
    // crash midway leaves the previous content whole. False when the write failed.
    virtual bool writeFileAtomic(const std::string& path, const std::string& content) = 0;
    // Moves a file; false when `from` is missing or the move failed.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Deletes a file; true when it is gone afterwards (also when it was not there).
    virtual bool remove(const std::string& path) = 0;
    // The plain files directly in `folder` (no sub-folders, nothing that is not a regular file),
    // sorted by name; empty when the folder is missing.
    virtual std::vector<FileEntry> listFiles(const std::string& folder) const = 0;
    // Where the data folder is, for messages.
    virtual std::string describe(const std::string& path) const = 0;
};

// Files held in memory, for tests; writes can be made to fail.
class MemoryFileSystem : public FileSystem {
public:
    bool exists(const std::string& path) const override;
    bool createDirectories(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path) const override;
    std::string unreadableReason(const std::string& path) const override;
    bool writeFileAtomic(const std::string& path, const std::string& content) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    std::vector<FileEntry> listFiles(const std::string& folder) const override;
    std::string describe(const std::string& path) const override { return "memory:" + path; }

    bool failWrites = false;  // every write fails and leaves the files as they were
    bool failReads = false;   // every read fails, as for an unreadable file
    // Writes of files under this folder fail ("backups/"), as in a folder that cannot be written.
    std::string failWritesUnder;
    const std::map<std::string, std::string>& files() const { return files_; }
    void put(const std::string& path, const std::string& content) { files_[path] = content; }

private:
    std::map<std::string, std::string> files_;
    std::set<std::string> folders_;
};
