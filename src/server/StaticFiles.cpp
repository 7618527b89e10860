#include "server/StaticFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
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

// Best first: brotli is smaller than gzip for every file of the build.
struct CodingRow {
    std::string_view coding;     // as in Accept-Encoding and Content-Encoding
    std::string_view extension;  // of the copy made at build time beside the file
};
constexpr std::array codings{CodingRow{"br", ".br"}, CodingRow{"gzip", ".gz"}};

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "q=0", "q=0.0", "q=0.000" refuse a coding; any other weight, or none, accepts it.
bool isZeroWeight(std::string_view parameters) {
    for (std::size_t start = 0; start < parameters.size();) {
        const auto end = std::min(parameters.find(';', start), parameters.size());
        const auto parameter = trim(parameters.substr(start, end - start));
        if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            const auto weight = parameter.substr(2);
            return std::all_of(weight.begin(), weight.end(), [](char c) { return c == '0' || c == '.'; });
        }
        start = end + 1;
    }
    return false;
}

// Size and modification time identify a copy: the build rewrites a file whenever it changes.
std::string etagOf(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    const auto written = std::filesystem::last_write_time(file, error);
    const auto ticks = written.time_since_epoch().count();
    char text[64];
    std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(ticks));
    return text;
}

}  // namespace

StaticFiles::StaticFiles(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {}

std::optional<StaticFile> StaticFiles::find(std::string_view requestPath,
                                            std::string_view acceptEncoding) const {
    const auto found = variants(requestPath);
    if (found.empty()) {
        return std::nullopt;
    }
    return choose(found, acceptEncoding);
}

std::vector<StaticFile> StaticFiles::variants(std::string_view requestPath) const {
    if (requestPath == "/") {
        requestPath = "/index.html";
    }
    if (!isPlainPath(requestPath)) {
        return {};
    }
    const auto asked = root_ / std::string(requestPath.substr(1));
    const auto canonical = regularFileInside(asked);
    if (!canonical) {
        return {};
    }
    const std::string_view caching =
        isVersionedName(canonical->filename().string()) ? versionedCaching : plainCaching;
    std::error_code error;
    const StaticFile identity{*canonical,
                              contentType(*canonical),
                              {},
                              false,
                              etagOf(*canonical),
                              caching,
                              std::filesystem::file_size(*canonical, error)};
    std::vector<StaticFile> found{identity};
    for (const CodingRow& row : codings) {
        auto copy = regularFileInside(asked.string() + std::string(row.extension));
        if (!copy) {
            continue;
        }
        StaticFile compressed = identity;
        compressed.etag = etagOf(*copy);
        compressed.path = std::move(*copy);
        compressed.encoding = row.coding;
        found.push_back(std::move(compressed));
    }
    for (StaticFile& file : found) {
        file.hasVariants = found.size() > 1;
    }
    return found;
}

const StaticFile& StaticFiles::choose(const std::vector<StaticFile>& variants,
                                      std::string_view acceptEncoding) {
    // Compressed copies come best first: the first one the client takes wins.
    const auto taken = std::find_if(variants.begin() + 1, variants.end(), [&](const StaticFile& copy) {
        return accepts(acceptEncoding, copy.encoding);
    });
    return taken == variants.end() ? variants.front() : *taken;
}

std::optional<std::filesystem::path> StaticFiles::regularFileInside(const std::filesystem::path& path) const {
    std::error_code error;
    // canonical() follows every link, so a link that leads out of the folder is caught here.
    auto canonical = std::filesystem::canonical(path, error);
    if (error || !isInside(canonical) || !std::filesystem::is_regular_file(canonical, error)) {
        return std::nullopt;
    }
    return canonical;
}

bool StaticFiles::accepts(std::string_view acceptEncoding, std::string_view coding) {
    bool byStar = false;
    for (std::size_t start = 0; start < acceptEncoding.size();) {
        const auto end = std::min(acceptEncoding.find(',', start), acceptEncoding.size());
        const auto item = acceptEncoding.substr(start, end - start);
        const auto semicolon = std::min(item.find(';'), item.size());
        const auto name = trim(item.substr(0, semicolon));
        const bool refused = isZeroWeight(item.substr(std::min(semicolon + 1, item.size())));
        if (equalsIgnoringCase(name, coding)) {
            return !refused;  // named outright: its own weight decides
        }
        if (name == "*") {
            byStar = !refused;
        }
        start = end + 1;
    }
    return byStar;
}

bool StaticFiles::isVersionedName(std::string_view fileName) {
    // name.HASH.ext with at least 8 hexadecimal digits as the middle part.
    const auto last = fileName.rfind('.');
    if (last == std::string_view::npos || last == 0) {
        return false;
    }
    const auto before = fileName.substr(0, last);
    const auto middle = before.rfind('.');
    if (middle == std::string_view::npos || middle == 0) {
        return false;
    }
    const auto hash = before.substr(middle + 1);
    return hash.size() >= 8 && std::all_of(hash.begin(), hash.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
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
