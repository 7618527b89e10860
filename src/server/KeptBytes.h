// Bytes the server holds to send again and again (a site file, the price answer of the period).
// Large ones are also kept as a file no one else can write, which sendfile(2) hands to the socket
// without copying the bytes through this process on every answer.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KeptBytes {
public:
    // From this size on, bytes are sent as a file; smaller ones go out in the answer's one write.
    static constexpr std::size_t sendAsFileFrom = 64 * 1024;
    // Kept files open at once, so they never take the descriptors connections need.
    static constexpr int maxFiles = 64;

    // The file is an unnamed one in the first of fileFolders() that takes it.
    explicit KeptBytes(std::string bytes);
    // The same in the first of `folders` that takes it: one on a disk's file system (not tmpfs),
    // where the file gets no name and is read-only. With none, a sealed in-memory file holds them.
    KeptBytes(std::string bytes, const std::vector<std::filesystem::path>& folders);
    ~KeptBytes();
    KeptBytes(const KeptBytes&) = delete;
    KeptBytes& operator=(const KeptBytes&) = delete;

    static std::shared_ptr<const KeptBytes> of(std::string bytes) {
        return std::make_shared<const KeptBytes>(std::move(bytes));
    }

    // $TMPDIR when set, /var/tmp, /tmp.
    static const std::vector<std::filesystem::path>& fileFolders();

    std::string_view view() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    // The file holding the same bytes, or -1 when there is none.
    int file() const { return file_; }

    static int filesOpen() { return filesOpen_.load(); }

private:
    std::string bytes_;
    int file_ = -1;
    static std::atomic<int> filesOpen_;
};
