// Where large kept bytes live for sendfile: an unnamed, read-only file in the first folder on a
// disk that takes one, else a sealed in-memory file; either way the file holds exactly the bytes.
#include "server/KeptBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own under the build tree, which sits on a disk (the system's temporary folder
// may be tmpfs, which the bytes skip).
class DiskFolder {
public:
    DiskFolder() {
        std::string pattern = (fs::current_path() / "kept-bytes-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~DiskFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    bool inMemory() const {
        struct statfs where {};
        return ::statfs(path_.c_str(), &where) != 0 || where.f_type == TMPFS_MAGIC;
    }

private:
    fs::path path_;
};

std::string largeBytes() {
    std::string bytes(200'000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 131 % 251);
    }
    return bytes;
}

std::string readWhole(int file, std::size_t size) {
    std::string got(size + 1, '\0');
    const auto read = ::pread(file, got.data(), got.size(), 0);
    got.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return got;
}

TEST(KeptBytesTest, LargeBytesSitInAnUnnamedReadOnlyFileOfTheFirstDiskFolder) {
    DiskFolder disk;
    if (disk.inMemory()) {
        GTEST_SKIP() << "the build tree is on tmpfs: " << disk.path();
    }
    const fs::path notAFolder = disk.path() / "plain";
    std::ofstream(notAFolder) << "x";
    const std::string bytes = largeBytes();

    const KeptBytes kept(bytes, {disk.path() / "missing", notAFolder, disk.path()});

    ASSERT_GE(kept.file(), 0);
    struct stat info {};
    ASSERT_EQ(::fstat(kept.file(), &info), 0);
    struct stat folder {};
    ASSERT_EQ(::stat(disk.path().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_dev, folder.st_dev) << "not a file of the disk folder";
    EXPECT_EQ(info.st_nlink, 0u) << "the file has a name";
    EXPECT_EQ(info.st_mode & 07777, 0400u);
    EXPECT_EQ(readWhole(kept.file(), bytes.size()), bytes);
    EXPECT_EQ(fs::directory_iterator(disk.path())->path(), notAFolder) << "only the plain file is listed";
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
}

TEST(KeptBytesTest, WithNoFolderThatTakesThemASealedInMemoryFileHoldsThem) {
    DiskFolder disk;
    const std::string bytes = largeBytes();

    const KeptBytes kept(bytes, {disk.path() / "missing"});

    ASSERT_GE(kept.file(), 0);
    const int seals = ::fcntl(kept.file(), F_GET_SEALS);
    ASSERT_GE(seals, 0) << "not an in-memory file";
    EXPECT_TRUE(seals & F_SEAL_WRITE);
    EXPECT_EQ(readWhole(kept.file(), bytes.size()), bytes);
    EXPECT_EQ(::write(kept.file(), "y", 1), -1) << "the sealed file took a write";
}

}  // namespace
