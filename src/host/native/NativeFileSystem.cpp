/*
 * Reads, writes and lists files below a root folder on a POSIX system. A write fills a temporary
 * beside the target, syncs it and renames it over the target, so a reader meets the old content or
 * the new, not a mixture. Temporaries left by processes that have ended are swept separately. The
 * class joins paths to the root with full() and passes them to the free functions or to
 * std::filesystem, whose errors it takes as codes and reports in its results.
 */
#include "host/native/NativeFileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string sizeLimitText(size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

// Why a file of this type and size cannot be one of ours, or empty when it may be read.
std::string refusalOf(const struct stat& info, size_t maxBytes) {
    if (!S_ISREG(info.st_mode))
        return "is not a regular file";
    // A file of exactly `maxBytes` is accepted.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return sizeLimitText(maxBytes);
    return {};
}

// The writer of a temporary file "<name>.tmp<pid>" is gone (or is this process, which is not
// writing while it sweeps): no other process of that number is running.
bool writerGone(const std::string& pidText) {
    // Nine digits at most keep the number within a 32-bit pid, so the conversion cannot overflow
    // or throw. A suffix such as "12a" is no writer's number, and its file is left alone.
    if (pidText.empty() || pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    if (pid <= 0)
        return false;
    // Signal 0 sends nothing and only asks whether the process exists. Being refused permission
    // means that it does, so only ESRCH counts as gone.
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

// An empty file gives an empty string, not nullopt. `refusal` may be null, and is written only
// when the read fails.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::string* refusal) {
    auto refuse = [refusal](std::string why) -> std::optional<std::string> {
        if (refusal)
            *refusal = std::move(why);
        return std::nullopt;
    };
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(errno == ENOENT ? "does not exist" : "cannot be opened");
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        return refuse("cannot be read");
    if (std::string why = refusalOf(info, maxBytes); !why.empty())
        return refuse(std::move(why));
    // One byte past the limit tells a file that grew since the look at its size.
    std::string content(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t got = 0;
    // For a file of 10 bytes and a limit of 100, the buffer has 11: one read gets 10, the next
    // gets 0 and ends the loop. Had the file grown, 11 bytes would fill the buffer and it would
    // double to 22, but never past 101, where the limit check refuses.
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refuse("cannot be read");
        }
        got += static_cast<size_t>(n);
        if (got > maxBytes)
            return refuse(sizeLimitText(maxBytes));
        if (got == content.size())
            content.resize(std::min(content.size() * 2, maxBytes + 1));
    }
    content.resize(got);
    return content;
}

bool writeFileAtomically(const std::string& path, const std::string& content) {
    // The same folder keeps the rename within one file system, and the process number lets a later
    // sweep tell whether the writer still runs.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    bool ok = true;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            // An interrupted write is tried again from the same place; other errors end the loop.
            ok = errno == EINTR;
        } else {
            written += static_cast<size_t>(n);
        }
    }
    // Synced before the rename, so that after a crash the target's name does not stand for content
    // that never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// An empty `onlyOf` sweeps the temporaries of every name, otherwise just those of that one file. A
// folder that cannot be read ends the sweep quietly.
void removeDeadTemporaries(const std::string& folder, const std::string& onlyOf) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "<name>.tmp<pid>": the last ".tmp" starts the writer's number.
        const size_t mark = name.rfind(".tmp");
        if (mark == std::string::npos || mark == 0 || (!onlyOf.empty() && name.substr(0, mark) != onlyOf))
            continue;
        if (writerGone(name.substr(mark + 4))) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

NativeFileSystem::NativeFileSystem(std::string root) : root_(std::move(root)) {
    // "/data//" becomes "/data", while a root of "/" stays.
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

std::string NativeFileSystem::full(const std::string& path) const {
    std::string rest = path;
    while (!rest.empty() && rest.front() == '/')
        rest.erase(rest.begin());
    return root_ + "/" + rest;
}

bool NativeFileSystem::exists(const std::string& path) const {
    std::error_code ec;
    return fs::exists(full(path), ec);
}

bool NativeFileSystem::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(full(path), ec);
    // The outcome is judged by the folder being there, so one that already existed counts as
    // success.
    return fs::is_directory(full(path), ec);
}

std::optional<std::string> NativeFileSystem::readFile(const std::string& path) const {
    return readRegularFile(full(path), maxFileBytes);
}

// Looks at the file afresh, so it gives the general reason when type and size are acceptable by
// now.
std::string NativeFileSystem::unreadableReason(const std::string& path) const {
    struct stat info {};
    if (::stat(full(path).c_str(), &info) != 0)
        return "cannot be read";
    const std::string why = refusalOf(info, maxFileBytes);
    return why.empty() ? "cannot be read" : why;
}

void NativeFileSystem::removeStaleTemporaries(const std::string& folder) {
    removeDeadTemporaries(full(folder));
}

bool NativeFileSystem::writeFileAtomic(const std::string& path, const std::string& content) {
    return writeFileAtomically(full(path), content);
}

bool NativeFileSystem::rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!fs::exists(full(from), ec))
        return false;
    fs::rename(full(from), full(to), ec);
    return !ec;
}

bool NativeFileSystem::remove(const std::string& path) {
    std::error_code ec;
    // Removing a missing file is no error, so it returns true; a folder that still has entries
    // gives false.
    fs::remove(full(path), ec);
    return !ec && !fs::exists(full(path), ec);
}

std::vector<FileEntry> NativeFileSystem::listFiles(const std::string& folder) const {
    std::vector<FileEntry> out;
    std::error_code ec;
    for (fs::directory_iterator it(full(folder), ec), end; !ec && it != end; it.increment(ec)) {
        // The entry itself, not what a link points to: a link is not a file of the data folder.
        const fs::file_status status = it->symlink_status(ec);
        // An entry that vanished since it was listed is skipped; increment() resets `ec`, so the
        // loop goes on.
        if (ec || !fs::is_regular_file(status))
            continue;
        const uintmax_t size = it->file_size(ec);
        if (ec)
            continue;
        out.push_back({it->path().filename().string(), static_cast<uint64_t>(size)});
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return out;
}
