// The files the `tycoon` commands are given to read (settings, price files, scripts): each kind with
// a size cap of its own, and each looked at before it is read, so a FIFO, a device or a huge file
// is refused at once instead of hanging the command or filling its memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct InputFileKind {
    const char* what;  // as the error names it: "settings file"
    size_t maxBytes;
};

// clang-format off
inline constexpr InputFileKind settingsInput{"settings file", size_t{1} << 20};  // some kilobytes of JSON
inline constexpr InputFileKind priceInput   {"price file",    size_t{64} << 20}; // years of prices a second
inline constexpr InputFileKind scriptInput  {"script",        size_t{16} << 20};
// clang-format on

// The whole content of a regular file of at most kind.maxBytes; otherwise nothing, with `error`
// naming the kind, the file and why ("settings file /dev/zero: it is not a regular file").
std::optional<std::string> readInputFile(const std::string& path, const InputFileKind& kind,
                                         std::string& error);
