// Which file a request path reaches inside the web folder, and the type it is served with.
#include "server/StaticFiles.h"

#include "WebFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Asks StaticFiles::find for request paths in a sample web folder and checks the file and content
// type it returns, or that it returns nothing. files_ is built from the root of web_, so web_ must
// stay declared first. Found files are compared by their canonical path, with links resolved.
class StaticFilesTest : public testing::Test {
protected:
    WebFolder web_;
    StaticFiles files_{web_.root()};
};

TEST_F(StaticFilesTest, NamesTheTypeOfEachServedKind) {
    struct Case {
        std::string path;
        std::string type;
    };
    // /UPPER.PNG shows that the extension's case doesn't matter, and /blob.bin the type given to
    // an extension without one of its own.
    for (const Case& c :
         {Case{"/index.html", "text/html; charset=utf-8"}, Case{"/style.css", "text/css; charset=utf-8"},
          Case{"/app.js", "text/javascript; charset=utf-8"},
          Case{"/app.mjs", "text/javascript; charset=utf-8"}, Case{"/game.wasm", "application/wasm"},
          Case{"/data.json", "application/json"}, Case{"/manifest.webmanifest", "application/manifest+json"},
          Case{"/icon.svg", "image/svg+xml"}, Case{"/icon.png", "image/png"}, Case{"/UPPER.PNG", "image/png"},
          Case{"/favicon.ico", "image/x-icon"}, Case{"/blob.bin", "application/octet-stream"}}) {
        const auto file = files_.find(c.path);
        ASSERT_TRUE(file) << c.path;
        EXPECT_EQ(file->contentType, c.type) << c.path;
        EXPECT_EQ(file->path.filename(), std::filesystem::path(c.path).filename());
    }
}

TEST_F(StaticFilesTest, TheRootIsTheIndexPage) {
    const auto file = files_.find("/");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, std::filesystem::canonical(web_.root() / "index.html"));
}

TEST_F(StaticFilesTest, ALinkThatStaysInsideIsFollowed) {
    const auto file = files_.find("/alias.html");
    ASSERT_TRUE(file);
    // The result names the link's target, not alias.html itself.
    EXPECT_EQ(file->path, std::filesystem::canonical(web_.root() / "sub" / "page.html"));
}

TEST_F(StaticFilesTest, ReachesNothingButRegularFilesInside) {
    // Paths as they arrive after the one decoding of the request line.
    for (const char* path :
         {"", "index.html", "/sub", "/sub/", "/sub//page.html", "/missing.html", "/.hidden", "/./index.html",
          "/sub/../index.html", "/../secret.txt", "/../web2/secret.txt", "/leak.txt", "/sibling/secret.txt",
          "/etc/passwd", "/etc", "/sub\\..\\index.html", "/%2e%2e/secret.txt", "/index.html%00", "/x\n"}) {
        // /sub/../index.html is refused although it would end inside the folder. In
        // /%2e%2e/secret.txt the percent signs are literal text, and decoding them a second time
        // would yield "..".
        EXPECT_FALSE(files_.find(path).has_value()) << '"' << path << '"';
    }
    // The length 16 is 11 for /index.html, 1 for the null and 4 for .png. Without it the string
    // would end at the null and name the index page, which is served.
    EXPECT_FALSE(files_.find(std::string("/index.html\0.png", 16)).has_value());
}

}  // namespace
