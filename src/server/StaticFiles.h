// Maps a request path to a file inside the web build's folder, and names its content type, the
// pre-compressed copy to send for the client's Accept-Encoding, its ETag and how long it may be
// kept. Nothing outside the folder is ever reached, whatever the path says or the links point to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StaticFile {
    std::filesystem::path path;    // what to send: canonical, inside the folder
    std::string_view contentType;  // of the file asked for, for the Content-Type header
    std::string_view encoding;     // "br", "gzip", or empty for the file as it is
    bool hasVariants = false;      // compressed copies exist, so the answer varies by Accept-Encoding
    std::string etag;              // strong, in double quotes, differing per copy sent
    std::string_view cacheControl;
    std::uintmax_t identitySize = 0;  // bytes of the file itself, which a compressed copy unpacks to
};

class StaticFiles {
public:
    // A name carrying its content's hash, "app.3f9c2a1b.js", never changes its content.
    static constexpr std::string_view versionedCaching = "public, max-age=31536000, immutable";
    // Any other name is checked again each time (a 304 when it has not changed).
    static constexpr std::string_view plainCaching = "no-cache";

    // `root` must be an existing folder.
    explicit StaticFiles(const std::filesystem::path& root);

    // `requestPath` is the decoded path of the request, starting with "/"; "/" means index.html.
    // `acceptEncoding` is the request's header as sent (empty when absent). Nothing for anything
    // but a regular file inside the folder.
    std::optional<StaticFile> find(std::string_view requestPath, std::string_view acceptEncoding = {}) const;

    // Every copy that may be sent for `requestPath`: the file itself first, then its compressed
    // copies, best first. Empty for anything but a regular file inside the folder.
    std::vector<StaticFile> variants(std::string_view requestPath) const;

    // The copy to send for `acceptEncoding` among `variants` (as variants() gives them, not empty).
    static const StaticFile& choose(const std::vector<StaticFile>& variants, std::string_view acceptEncoding);

    // The folder served, canonical.
    const std::filesystem::path& root() const { return root_; }

    static std::string_view contentType(const std::filesystem::path& file);

    // Whether the client accepts `coding` ("br", "gzip") by its Accept-Encoding header.
    static bool accepts(std::string_view acceptEncoding, std::string_view coding);

    static bool isVersionedName(std::string_view fileName);

private:
    bool isInside(const std::filesystem::path& canonical) const;
    std::optional<std::filesystem::path> regularFileInside(const std::filesystem::path& path) const;

    std::filesystem::path root_;
};
