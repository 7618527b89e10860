#include "server/KeptBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

std::atomic<int> KeptBytes::filesOpen_{0};

namespace {

// A sealed file of `bytes`, or -1 when the system gives none (the bytes are then written as usual).
int sealedFileOf(std::string_view bytes) {
    const int file = ::memfd_create("tycoon-kept", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file < 0) {
        return -1;
    }
    for (std::string_view rest = bytes; !rest.empty();) {
        const auto written = ::write(file, rest.data(), rest.size());
        if (written <= 0) {
            ::close(file);
            return -1;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // Nothing can change what every later answer sends.
    if (::fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ::close(file);
        return -1;
    }
    return file;
}

}  // namespace

KeptBytes::KeptBytes(std::string bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() < sendAsFileFrom) {
        return;
    }
    if (++filesOpen_ > maxFiles) {
        --filesOpen_;
        return;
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
