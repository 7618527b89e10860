// The site's files kept in memory, each with its compressed copies and their ETags, so answering
// one costs no disk access. A path is looked at again on disk at most once per `recheckEvery`, so
// a file rebuilt, replaced or removed is noticed within that time, without a restart.
#pragma once

#include "server/KeptBytes.h"
#include "server/ServerClock.h"
#include "server/StaticFiles.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class StaticFileCache {
public:
    // The bytes of every copy of one request path, read from disk when the path was last checked.
    struct Entry {
        std::vector<StaticFile> variants;                        // as StaticFiles::variants() gives them
        std::vector<std::shared_ptr<const KeptBytes>> contents;  // one per variant
        std::size_t bytes() const;
    };

    // What to send: the copy chosen for the client, its bytes, and the entry that holds both.
    struct Hit {
        std::shared_ptr<const Entry> entry;
        const StaticFile* file = nullptr;
        std::shared_ptr<const KeptBytes> content;
    };

    static constexpr std::chrono::milliseconds defaultRecheck{1000};
    // What is kept at most, so paths that reach the same file many ways (a link to a parent folder)
    // cannot fill the memory; past either, a file is read for each request.
    static constexpr std::size_t maxEntries = 4096;
    static constexpr std::size_t maxBytes = std::size_t{128} << 20;

    // `files` and `clock` must outlive the cache.
    StaticFileCache(const StaticFiles& files, const ServerClock& clock,
                    std::chrono::milliseconds recheckEvery = defaultRecheck);

    // Reads every file of the folder (and "/") now, so the first players wait for no disk either.
    // Hidden names and folders reached through links are left to their first request.
    void warm();

    // Nothing when StaticFiles serves nothing at `requestPath` or its file cannot be read.
    std::optional<Hit> find(std::string_view requestPath, std::string_view acceptEncoding);

    // Bytes held now.
    std::size_t bytesKept() const;

private:
    struct Slot {
        std::shared_ptr<const Entry> entry;
        ServerClock::TimePoint checkedAt;
        bool checking = false;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::shared_ptr<const Entry> load(std::string_view requestPath) const;
    std::shared_ptr<const Entry> recheck(std::string_view requestPath,
                                         const std::shared_ptr<const Entry>& kept);
    void keep(std::string_view requestPath, std::shared_ptr<const Entry> entry);

    const StaticFiles& files_;
    const ServerClock& clock_;
    const std::chrono::milliseconds recheckEvery_;

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Slot, TextHash, std::equal_to<>> slots_;
    std::size_t bytes_ = 0;
};
