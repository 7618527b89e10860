// A throw-away web build for the server's tests: one file of each served type, a sub-folder,
// links that stay inside and links that lead out, and a secret file beside the folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Builds a small web folder on disk for the server to serve, with files outside it that must never
// be served. Everything lives under one temporary base folder: "web" is the root given to the
// server, while the secret files and "web2" lie beside it. Each served file holds a text made from
// its own name, which contentOf() rebuilds for comparison. The destructor removes the base folder
// with all it holds.
class WebFolder {
public:
    static constexpr const char* secret = "TOP-SECRET-beside-the-web-folder";

    WebFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tycoon-web-XXXXXX").string();
        base_ = ::mkdtemp(pattern.data());
        root_ = base_ / "web";
        std::filesystem::create_directories(root_ / "sub");
        std::filesystem::create_directories(base_ / "web2");
        for (const char* name : {"index.html", "app.js", "app.mjs", "style.css", "game.wasm", "data.json",
                                 "manifest.webmanifest", "icon.svg", "icon.png", "favicon.ico", "blob.bin",
                                 "UPPER.PNG", "sub/index.html", "sub/page.html", ".hidden"}) {
            write(root_ / name, std::string("content of ") + name);
        }
        write(base_ / "secret.txt", secret);
        write(base_ / "web2" / "secret.txt", secret);
        // Three links lead out of the root, to a file, a folder and /etc; alias.html below stays
        // inside.
        std::filesystem::create_symlink(base_ / "secret.txt", root_ / "leak.txt");
        std::filesystem::create_symlink(base_ / "web2", root_ / "sibling");
        std::filesystem::create_symlink("/etc", root_ / "etc");
        std::filesystem::create_symlink(root_ / "sub" / "page.html", root_ / "alias.html");
    }

    ~WebFolder() {
        std::error_code ignored;
        // Links are removed themselves and not followed, so /etc is untouched. The error code
        // keeps the destructor from throwing.
        std::filesystem::remove_all(base_, ignored);
    }

    WebFolder(const WebFolder&) = delete;
    WebFolder& operator=(const WebFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Must give the same text that the constructor writes.
    static std::string contentOf(const std::string& name) { return "content of " + name; }

private:
    static void write(const std::filesystem::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    std::filesystem::path base_;
    std::filesystem::path root_;
};
