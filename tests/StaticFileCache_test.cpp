// The site's files held in memory: what is sent between two looks at the disk, and what a look
// notices (a file rebuilt, removed, given or losing a compressed copy, turned into a link out).
#include "server/StaticFileCache.h"

#include "WebFolder.h"
#include "server/FakeServerClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The stream is a temporary, closed at the end of the statement, so the content is in the file
// before the next line runs. The folder must exist already.
void write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The tests change real files in web_ and step the fake clock, so whether a second has passed
// since the last look is theirs to decide, without sleeping.
class StaticFileCacheTest : public testing::Test {
protected:
    // What a client taking `acceptEncoding` gets for `path`: the bytes and the coding, or "404".
    std::string sent(const std::string& path, const std::string& acceptEncoding = "br, gzip") {
        const auto hit = cache_.find(path, acceptEncoding);
        if (!hit) {
            return "404";
        }
        // A plain file has an empty coding and yields its bytes alone; a compressed one reads like
        // "brotli data as br".
        return std::string(hit->content->view()) +
               (hit->file->encoding.empty() ? "" : " as " + std::string(hit->file->encoding));
    }

    // Accepting no coding asks for the plain file's tag. The path must be one the cache finds,
    // since the result is used directly.
    std::string etag(const std::string& path) { return cache_.find(path, "")->file->etag; }

    WebFolder web_;
    StaticFiles files_{web_.root()};
    FakeServerClock clock_;
    // Built from files_ and clock_, so it stays declared after both.
    StaticFileCache cache_{files_, clock_, 1000ms};
};

TEST_F(StaticFileCacheTest, SendsWhatItHoldsUntilTheNextLookAtTheDisk) {
    // This first request brings the file into memory; without it the removal below would simply
    // give a 404.
    ASSERT_EQ(sent("/app.js"), "content of app.js");
    std::filesystem::remove(web_.root() / "app.js");
    // One millisecond short of the interval the old content still goes out. At exactly 1000 ms the
    // next request looks again.
    clock_.advance(999ms);
    EXPECT_EQ(sent("/app.js"), "content of app.js");
    clock_.advance(1ms);
    EXPECT_EQ(sent("/app.js"), "404");
}

TEST_F(StaticFileCacheTest, NoticesEachKindOfChangeAtTheNextLook) {
    const std::filesystem::path root = web_.root();
    struct Case {
        std::string name;
        std::function<void()> change;
        std::string path;
        std::string before;
        std::string after;
    };
    // Each case changes a different path, so all can be applied together. The functions refer to
    // root and run only inside this test.
    const std::vector<Case> cases{
        {"rebuilt", [&] { write(root / "app.js", "rebuilt app"); }, "/app.js", "content of app.js",
         "rebuilt app"},
        {"removed", [&] { std::filesystem::remove(root / "style.css"); }, "/style.css",
         "content of style.css", "404"},
        {"gains a copy", [&] { write(root / "data.json.br", "brotli data"); }, "/data.json",
         "content of data.json", "brotli data as br"},
        {"loses its copy", [&] { std::filesystem::remove(root / "icon.svg.br"); }, "/icon.svg",
         "brotli icon as br", "gzip icon as gzip"},
        {"copy rebuilt", [&] { write(root / "icon.png.gz", "new gzip"); }, "/icon.png", "old gzip as gzip",
         "new gzip as gzip"},
        {"made a link out",
         [&] {
             // The name has to be free first, as create_symlink does not replace a file. The
             // link's target lies beside the root, not in it.
             std::filesystem::remove(root / "blob.bin");
             std::filesystem::create_symlink(root.parent_path() / "secret.txt", root / "blob.bin");
         },
         "/blob.bin", "content of blob.bin", "404"},
        {"index rebuilt", [&] { write(root / "index.html", "new page"); }, "/", "content of index.html",
         "new page"},
    };
    // These copies must be there before the first requests. icon.svg has both kinds and is sent as
    // br, so losing that one falls back to gzip.
    write(root / "icon.svg.br", "brotli icon");
    write(root / "icon.svg.gz", "gzip icon");
    write(root / "icon.png.gz", "old gzip");
    // This round puts the old state in memory, so the second round shows that it was replaced.
    for (const Case& c : cases) {
        EXPECT_EQ(sent(c.path), c.before) << c.name;
    }
    // All the changes come before the clock moves: one interval has to be enough for every kind.
    for (const Case& c : cases) {
        c.change();
    }
    clock_.advance(1000ms);
    for (const Case& c : cases) {
        EXPECT_EQ(sent(c.path), c.after) << c.name;
    }
}

TEST_F(StaticFileCacheTest, ARebuiltFileGetsANewTag) {
    const auto before = etag("/app.js");
    // The same size, so only the time of writing tells the two apart.
    write(web_.root() / "app.js", "CONTENT OF APP.JS");
    // Moves the time a full second past the one the write gave, so the difference does not hang on
    // how finely the file system keeps time.
    std::filesystem::last_write_time(web_.root() / "app.js",
                                     std::filesystem::last_write_time(web_.root() / "app.js") + 1s);
    clock_.advance(1000ms);
    EXPECT_EQ(sent("/app.js", ""), "CONTENT OF APP.JS");
    EXPECT_NE(etag("/app.js"), before);
}

TEST_F(StaticFileCacheTest, WarmingReadsTheWholeFolderAtOnce) {
    // No request comes before this. With the files removed and the clock still, the answers below
    // can come only from what warming read.
    cache_.warm();
    for (const char* name : {"app.js", "sub/page.html", "index.html"}) {
        std::filesystem::remove(web_.root() / name);
    }
    EXPECT_EQ(sent("/app.js"), "content of app.js");
    EXPECT_EQ(sent("/sub/page.html"), "content of sub/page.html");
    // The folder's own path is warmed as well, and answers with its index page.
    EXPECT_EQ(sent("/"), "content of index.html");
    EXPECT_EQ(sent("/leak.txt"), "404") << "a link out is not served for being read at start";
    EXPECT_EQ(sent("/.hidden"), "404");
}

TEST_F(StaticFileCacheTest, AFileAddedLaterIsServedAtOnce) {
    // The clock does not move in this test, so a remembered 404 would hide the new file for a
    // second. A miss must not be kept.
    EXPECT_EQ(sent("/later.js"), "404");
    write(web_.root() / "later.js", "added");
    EXPECT_EQ(sent("/later.js"), "added");
}

// Paths that reach files are many where links lead back up a folder: what is kept stays bounded,
// and a path past the bound is still sent, read for its request.
TEST_F(StaticFileCacheTest, KeepsABoundedNumberOfPaths) {
    // Ten paths more than the 4096 the cache is expected to keep.
    const std::size_t paths = 4096 + 10;
    for (std::size_t i = 0; i < paths; ++i) {
        // One byte per file makes bytesKept() below equal to the number of files kept.
        write(web_.root() / "sub" / (std::to_string(i) + ".js"), "x");
    }
    for (std::size_t i = 0; i < paths; ++i) {
        ASSERT_EQ(sent("/sub/" + std::to_string(i) + ".js"), "x") << i;
    }
    EXPECT_EQ(cache_.bytesKept(), 4096u);
    // The last path, number 4105, was asked for after the bound was reached. With the clock still,
    // a kept file would go on sending "x".
    write(web_.root() / "sub" / (std::to_string(paths - 1) + ".js"), "y");
    EXPECT_EQ(sent("/sub/" + std::to_string(paths - 1) + ".js"), "y") << "read again, not kept";
}

}  // namespace
