// The data folder on a real disk, rooted at one directory.
#pragma once

#include <string>

#include "host/FileSystem.h"

class NativeFileSystem : public FileSystem {
public:
    explicit NativeFileSystem(std::string root);
    bool exists(const std::string& path) const override;
    bool createDirectories(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path) const override;
    bool writeFileAtomic(const std::string& path, const std::string& content) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::vector<FileEntry> listFiles(const std::string& folder) const override;
    std::string describe(const std::string& path) const override { return full(path); }

    const std::string& root() const { return root_; }

private:
    std::string full(const std::string& path) const;
    std::string root_;
};

// Writes `content` to `path` through a temporary file in the same folder, flushed to the disk and
// renamed into place; false (and the old file untouched) on any failure.
bool writeFileAtomically(const std::string& path, const std::string& content);
