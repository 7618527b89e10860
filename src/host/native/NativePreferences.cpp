#include "host/native/NativePreferences.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/native/NativeFileSystem.h"

NativePreferences::NativePreferences(std::string file) : file_(std::move(file)) {
    // A write killed midway leaves its temporary beside the file; the file itself stays whole.
    const std::filesystem::path path(file_);
    removeDeadTemporaries(path.parent_path().empty() ? "." : path.parent_path().string(),
                          path.filename().string());
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, error)))
        return;
    // Looked at before it is read, as the saves are: a FIFO or a device in its place counts as
    // damaged, and a few keys never come near the cap.
    const auto text = readRegularFile(file_, FileSystem::maxFileBytes);
    const nlohmann::json parsed = text ? nlohmann::json::parse(*text, nullptr, false)
                                       : nlohmann::json(nlohmann::json::value_t::discarded);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Kept under a name of its own: a later damage must not replace an earlier copy.
        std::string aside = file_ + ".damaged";
        for (int n = 2; std::filesystem::exists(aside); ++n)
            aside = file_ + ".damaged-" + std::to_string(n);
        std::rename(file_.c_str(), aside.c_str());
        return;
    }
    for (const auto& [key, value] : parsed.items()) {
        if (value.is_number_integer()) {
            const auto v = value.get<int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX)
                values_[key] = static_cast<int32_t>(v);
        } else if (value.is_string()) {
            values_[key] = value.get<std::string>();
        }
    }
}

bool NativePreferences::changed() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            out[key] = *i;
        } else {
            out[key] = std::get<std::string>(value);
        }
    }
    return writeFileAtomically(file_, out.dump(2) + "\n");
}
