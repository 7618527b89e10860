// Bytes the server holds to send again and again (a site file, the price answer of the period).
// Large ones are also kept as a sealed in-memory file, which sendfile(2) hands to the socket
// without copying the bytes through this process on every answer.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class KeptBytes {
public:
    // From this size on, bytes are sent as a file; smaller ones go out in the answer's one write.
    static constexpr std::size_t sendAsFileFrom = 64 * 1024;
    // In-memory files open at once, so they never take the descriptors connections need.
    static constexpr int maxFiles = 64;

    explicit KeptBytes(std::string bytes);
    ~KeptBytes();
    KeptBytes(const KeptBytes&) = delete;
    KeptBytes& operator=(const KeptBytes&) = delete;

    static std::shared_ptr<const KeptBytes> of(std::string bytes) {
        return std::make_shared<const KeptBytes>(std::move(bytes));
    }

    std::string_view view() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    // The in-memory file holding the same bytes, or -1 when there is none.
    int file() const { return file_; }

    static int filesOpen() { return filesOpen_.load(); }

private:
    std::string bytes_;
    int file_ = -1;
    static std::atomic<int> filesOpen_;
};
