/*
 * Maps paths given relative to the data folder onto a root directory and carries out the file
 * operations there. The methods of the class turn their paths into real ones through full, while
 * writeFileAtomically takes a real path and can be used without the class. Failures come back as
 * false or an empty optional rather than as filesystem exceptions.
 */
#include "host/native/NativeFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

bool writeFileAtomically(const std::string& path, const std::string& content) {
    // In the target's own folder, so the rename stays on one file system; the process id keeps two
    // processes from sharing a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    bool ok = true;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            // An interrupted write is tried again from the same offset; other errors end the loop.
            ok = errno == EINTR;
        } else {
            written += static_cast<size_t>(n);
        }
    }
    // The content must reach the disk before the rename, or a crash could leave the new name on
    // incomplete data.
    ok = ok && ::fsync(fd) == 0;
    // Closes even after a failure, so the descriptor does not leak.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

NativeFileSystem::NativeFileSystem(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

// With root "/data", both "saves/a" and "//saves/a" give "/data/saves/a".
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
    // Asks for the end state, since create_directories also returns false when the folder already
    // exists.
    return fs::is_directory(full(path), ec);
}

std::optional<std::string> NativeFileSystem::readFile(const std::string& path) const {
    std::ifstream in(full(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    // An empty file gives an empty string, distinct from the nullopt of a file that cannot be
    // opened.
    return content.str();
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
