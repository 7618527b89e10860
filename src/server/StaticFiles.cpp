#include "server/StaticFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

struct TypeRow {
    std::string_view extension;
    std::string_view contentType;
};

// extension, content type
constexpr std::array types{
    TypeRow{".html", "text/html; charset=utf-8"},
    TypeRow{".css", "text/css; charset=utf-8"},
    TypeRow{".js", "text/javascript; charset=utf-8"},
    TypeRow{".mjs", "text/javascript; charset=utf-8"},
    TypeRow{".wasm", "application/wasm"},
    TypeRow{".json", "application/json"},
    TypeRow{".webmanifest", "application/manifest+json"},
    TypeRow{".svg", "image/svg+xml"},
    TypeRow{".png", "image/png"},
    TypeRow{".ico", "image/x-icon"},
};
constexpr std::string_view unknownType = "application/octet-stream";

// Decoding happened once already; a "%" left over is a second encoding, and a backslash, a control
// character or an empty, "." or ".." segment has no business in a path to a built file. Hidden
// names (".git") are never part of a web build either.
bool isPlainPath(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    const auto badChar = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == '%' || c == '\\';
    };
    if (std::any_of(path.begin(), path.end(), badChar)) {
        return false;
    }
    std::size_t start = 1;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const auto segment = path.substr(start, end - start);
        if (segment.empty() || segment.front() == '.') {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

StaticFiles::StaticFiles(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {}

std::optional<StaticFile> StaticFiles::find(std::string_view requestPath) const {
    if (requestPath == "/") {
        requestPath = "/index.html";
    }
    if (!isPlainPath(requestPath)) {
        return std::nullopt;
    }
    std::error_code error;
    // canonical() follows every link, so a link that leads out of the folder is caught below.
    const auto canonical = std::filesystem::canonical(root_ / std::string(requestPath.substr(1)), error);
    if (error || !isInside(canonical) || !std::filesystem::is_regular_file(canonical, error)) {
        return std::nullopt;
    }
    return StaticFile{canonical, contentType(canonical)};
}

std::string_view StaticFiles::contentType(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto row = std::find_if(types.begin(), types.end(),
                                  [&](const TypeRow& type) { return type.extension == extension; });
    return row == types.end() ? unknownType : row->contentType;
}

bool StaticFiles::isInside(const std::filesystem::path& canonical) const {
    // Compared by components, so a sibling folder "web2" does not pass for "web".
    const auto [rootEnd, fileRest] =
        std::mismatch(root_.begin(), root_.end(), canonical.begin(), canonical.end());
    return rootEnd == root_.end() && fileRest != canonical.end();
}
