// The data folder on a real disk, rooted at one directory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/FileSystem.h"

class NativeFileSystem : public FileSystem {
public:
    explicit NativeFileSystem(std::string root);
    bool exists(const std::string& path) const override;
    bool createDirectories(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path) const override;
    std::string unreadableReason(const std::string& path) const override;
    void removeStaleTemporaries(const std::string& folder) override;
    bool writeFileAtomic(const std::string& path, const std::string& content) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    std::vector<FileEntry> listFiles(const std::string& folder) const override;
    std::string describe(const std::string& path) const override { return full(path); }

    const std::string& root() const { return root_; }

private:
    std::string full(const std::string& path) const;
    std::string root_;
};

// The whole content of a regular file of at most `maxBytes`; anything else (missing, a FIFO, a
// device, larger) is refused after a look at its type and size, never read, with `refusal` saying
// why. Opening does not wait: a FIFO with no writer is refused at once.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                           std::string* refusal = nullptr);

// Writes `content` to `path` through a temporary file in the same folder ("<path>.tmp<pid>"),
// flushed to the disk and renamed into place; false (and the old file untouched) on any failure.
bool writeFileAtomically(const std::string& path, const std::string& content);

// Removes the temporary files of writeFileAtomically in `folder` whose writer is no longer running;
// with `onlyOf`, only those of that one file name.
void removeDeadTemporaries(const std::string& folder, const std::string& onlyOf = {});
