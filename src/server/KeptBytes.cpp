#include "server/KeptBytes.h"

#include <cstdlib>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

std::atomic<int> KeptBytes::filesOpen_{0};

namespace {

bool writeAll(int file, std::string_view bytes) {
    for (std::string_view rest = bytes; !rest.empty();) {
        const auto written = ::write(file, rest.data(), rest.size());
        if (written <= 0) {
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// sendfile from tmpfs (and so from a memfd) looks each 4 KiB page up on its own, which cost the
// big file's answers a fifth of their time; a disk's page cache hands over whole runs of pages.
// The file has no name and can never get one (O_EXCL), and it is read-only for any other opener.
int unnamedFileIn(const std::filesystem::path& folder, std::string_view bytes) {
    const int file = ::open(folder.c_str(), O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0400);
    if (file < 0) {
        return -1;
    }
    struct statfs where {};
    if (::fstatfs(file, &where) != 0 || where.f_type == TMPFS_MAGIC || !writeAll(file, bytes)) {
        ::close(file);
        return -1;
    }
    return file;
}

// A sealed in-memory file of `bytes`, or -1 when the system gives none (the bytes are then
// written as usual).
int sealedFileOf(std::string_view bytes) {
    const int file = ::memfd_create("tycoon-kept", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file < 0) {
        return -1;
    }
    // Nothing can change what every later answer sends.
    if (!writeAll(file, bytes) ||
        ::fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ::close(file);
        return -1;
    }
    return file;
}

}  // namespace

const std::vector<std::filesystem::path>& KeptBytes::fileFolders() {
    static const std::vector<std::filesystem::path> folders = [] {
        std::vector<std::filesystem::path> found;
        if (const char* chosen = std::getenv("TMPDIR"); chosen && *chosen) {
            found.emplace_back(chosen);
        }
        found.emplace_back("/var/tmp");
        found.emplace_back("/tmp");
        return found;
    }();
    return folders;
}

KeptBytes::KeptBytes(std::string bytes) : KeptBytes(std::move(bytes), fileFolders()) {}

KeptBytes::KeptBytes(std::string bytes, const std::vector<std::filesystem::path>& folders)
    : bytes_(std::move(bytes)) {
    if (bytes_.size() < sendAsFileFrom) {
        return;
    }
    if (++filesOpen_ > maxFiles) {
        --filesOpen_;
        return;
    }
    for (const auto& folder : folders) {
        file_ = unnamedFileIn(folder, bytes_);
        if (file_ >= 0) {
            return;
        }
    }
    file_ = sealedFileOf(bytes_);
    if (file_ < 0) {
        --filesOpen_;
    }
}

KeptBytes::~KeptBytes() {
    if (file_ >= 0) {
        ::close(file_);
        --filesOpen_;
    }
}
