/*
 * Passes the kind's size cap to readRegularFile and puts its reason into one message; error stays
 * untouched on success.
 */
#include "cli/InputFile.h"

#include "host/native/NativeFileSystem.h"

std::optional<std::string> readInputFile(const std::string& path, const InputFileKind& kind,
                                         std::string& error) {
    std::string why;
    auto content = readRegularFile(path, kind.maxBytes, &why);
    if (!content)
        error = std::string(kind.what) + " " + path + ": it " + why;
    return content;
}
