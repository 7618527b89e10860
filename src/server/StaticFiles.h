// Maps a request path to a file inside the web build's folder, and names its content type.
// Nothing outside the folder is ever reached, whatever the path says or the links point to.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

struct StaticFile {
    std::filesystem::path path;    // canonical, inside the folder
    std::string_view contentType;  // for the Content-Type header
};

class StaticFiles {
public:
    // `root` must be an existing folder.
    explicit StaticFiles(const std::filesystem::path& root);

    // `requestPath` is the decoded path of the request, starting with "/"; "/" means index.html.
    // Nothing for anything but a regular file inside the folder.
    std::optional<StaticFile> find(std::string_view requestPath) const;

    static std::string_view contentType(const std::filesystem::path& file);

private:
    bool isInside(const std::filesystem::path& canonical) const;

    std::filesystem::path root_;
};
