/*
 * Serves request paths from entries held in memory, reading a path from disk on a miss and
 * comparing it with the disk once its last check is old enough. find() drives this: load() reads
 * the copies, keep() stores them if there is room, and recheck() renews or removes a slot. The
 * mutex guards the slots together with their byte total and is not held while files are read.
 * Entries are const once shared, so an answer in flight outlives its slot.
 */
#include "server/StaticFileCache.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file was found to be a regular one, but may have been replaced since (by a FIFO, a link to a
// device): it is opened without waiting, looked at again, and read no further than its size.
std::shared_ptr<const KeptBytes> readFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        content.emplace(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        // A read may come back short, so the loop goes on until the size fstat() gave is reached.
        // A file that shrank ends at n == 0 and is cut to what was got; an interrupted read adds 0
        // and is tried again.
        while (got < content->size()) {
            const ssize_t n = ::read(fd, content->data() + got, content->size() - got);
            if (n == 0) {
                break;
            }
            if (n < 0 && errno != EINTR) {
                content.reset();
                break;
            }
            got += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if (content) {
            content->resize(got);
        }
    }
    ::close(fd);
    return content ? KeptBytes::of(std::move(*content)) : nullptr;
}

// The same files with the same tags: what was read then is what is on disk now.
bool sameCopies(const std::vector<StaticFile>& a, const std::vector<StaticFile>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const auto& x, const auto& y) { return x.path == y.path && x.etag == y.etag; });
}

// A file being rewritten while it is read is read again, a few times at most; after that the next
// check finds its tag changed anyway.
constexpr int readAttempts = 3;

}  // namespace

std::size_t StaticFileCache::Entry::bytes() const {
    std::size_t total = 0;
    for (const auto& content : contents) {
        total += content->size();
    }
    return total;
}

StaticFileCache::StaticFileCache(const StaticFiles& files, const ServerClock& clock,
                                 std::chrono::milliseconds recheckEvery)
    : files_(files), clock_(clock), recheckEvery_(recheckEvery) {}

std::optional<StaticFileCache::Hit> StaticFileCache::find(std::string_view requestPath,
                                                          std::string_view acceptEncoding) {
    std::shared_ptr<const Entry> entry;
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        if (const auto slot = slots_.find(requestPath); slot != slots_.end()) {
            entry = slot->second.entry;
            // One request checks the disk; the others meanwhile send what is kept.
            due = !slot->second.checking && clock_.steadyNow() - slot->second.checkedAt >= recheckEvery_;
            // Set under the same lock that decided `due`, so a second request cannot start the
            // same check. recheck() ends it by replacing or erasing the slot.
            slot->second.checking = slot->second.checking || due;
        }
    }
    if (!entry) {
        entry = load(requestPath);
        if (!entry) {
            return std::nullopt;
        }
        keep(requestPath, entry);
    } else if (due) {
        entry = recheck(requestPath, entry);
        if (!entry) {
            return std::nullopt;
        }
    }
    const StaticFile& file = StaticFiles::choose(entry->variants, acceptEncoding);
    // choose() returns a reference into `variants` itself, so its distance from the start is also
    // the index in `contents`: 1 for the second copy. `file` points into the entry too, which is
    // why the Hit holds it.
    auto content = entry->contents[static_cast<std::size_t>(&file - entry->variants.data())];
    return Hit{std::move(entry), &file, std::move(content)};
}

void StaticFileCache::warm() {
    namespace fs = std::filesystem;
    find("/", {});
    std::error_code error;
    const fs::path& root = files_.root();
    fs::recursive_directory_iterator at(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && at != fs::recursive_directory_iterator(); at.increment(error)) {
        const fs::path& path = at->path();
        if (path.filename().string().starts_with('.')) {
            at.disable_recursion_pending();
            continue;
        }
        std::error_code ignored;
        // The compressed copies come with the file they belong to.
        if (!at->is_regular_file(ignored) || path.extension() == ".br" || path.extension() == ".gz") {
            continue;
        }
        find("/" + path.lexically_relative(root).generic_string(), {});
        // Locked only after find() has returned: it takes the same mutex, which is not recursive.
        std::lock_guard lock(mutex_);
        if (slots_.size() >= maxEntries) {
            return;
        }
    }
}

std::size_t StaticFileCache::bytesKept() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::shared_ptr<const StaticFileCache::Entry> StaticFileCache::load(std::string_view requestPath) const {
    std::shared_ptr<Entry> entry;
    auto variants = files_.variants(requestPath);
    for (int attempt = 0; attempt < readAttempts && !variants.empty(); ++attempt) {
        entry = std::make_shared<Entry>();
        entry->variants = std::move(variants);
        for (const StaticFile& file : entry->variants) {
            auto content = readFile(file.path);
            if (!content) {
                // One unreadable copy drops the whole entry, so `contents` stays matched to
                // `variants` index by index.
                return nullptr;
            }
            entry->contents.push_back(std::move(content));
        }
        // Tags from before the read are compared with tags from after it. If they still differ on
        // the last attempt, the entry keeps the earlier ones, which is what lets a recheck notice
        // the change.
        variants = files_.variants(requestPath);
        if (sameCopies(variants, entry->variants)) {
            break;
        }
    }
    return entry;
}

std::shared_ptr<const StaticFileCache::Entry> StaticFileCache::recheck(
    std::string_view requestPath, const std::shared_ptr<const Entry>& kept) {
    std::shared_ptr<const Entry> now = kept;
    const auto onDisk = files_.variants(requestPath);
    if (onDisk.empty()) {
        now = nullptr;
    } else if (!sameCopies(onDisk, kept->variants)) {
        now = load(requestPath);
    }
    std::lock_guard lock(mutex_);
    const auto slot = slots_.find(requestPath);
    if (slot == slots_.end()) {
        return now;
    }
    // The old entry comes off first, so its replacement is weighed against the others only: with
    // 127 MiB kept, swapping 2 MiB for 2.5 gives 127.5, which fits under 128. A removed or too
    // large entry loses its slot, with the total already reduced.
    bytes_ -= slot->second.entry->bytes();
    const bool fits = now && bytes_ + now->bytes() <= maxBytes;
    if (!fits) {
        slots_.erase(slot);
        return now;
    }
    bytes_ += now->bytes();
    slot->second = Slot{now, clock_.steadyNow(), false};
    return now;
}

void StaticFileCache::keep(std::string_view requestPath, std::shared_ptr<const Entry> entry) {
    std::lock_guard lock(mutex_);
    // Two requests may miss the same path at once and both load it; the second finds the slot
    // taken, so the bytes are counted once. An entry refused here still answers its own request.
    if (slots_.size() >= maxEntries || bytes_ + entry->bytes() > maxBytes ||
        slots_.find(requestPath) != slots_.end()) {
        return;
    }
    bytes_ += entry->bytes();
    slots_.emplace(std::string(requestPath), Slot{std::move(entry), clock_.steadyNow(), false});
}
