// The data folder kept in localStorage: a file is the key "tycoon:file:<path>", a folder the key
// "tycoon:dir:<path>". One localStorage write replaces a value whole, so a write is atomic.
#pragma once

#include "host/FileSystem.h"

class WebFileSystem : public FileSystem {
public:
    static constexpr const char* filePrefix = "tycoon:file:";
    static constexpr const char* folderPrefix = "tycoon:dir:";

    bool exists(const std::string& path) const override;
    bool createDirectories(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path) const override;
    bool writeFileAtomic(const std::string& path, const std::string& content) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    std::vector<FileEntry> listFiles(const std::string& folder) const override;
    std::string describe(const std::string& path) const override { return "browser storage:" + path; }
};
