/*
 * Runs the two save conversions from a plain list of arguments. saveTool sorts the arguments into
 * verb, file and settings file, and refuses a list that does not fit before it reads a file. The
 * codec made from the settings then goes to decode or encode, which print the result on standard
 * output or one line on standard error.
 */
#include "cli/SaveTool.h"

#include <iostream>
#include <optional>

#include "cli/InputFile.h"
#include "game/base/RecordJson.h"
#include "game/base/SaveCodec.h"
#include "game/scene/Settings.h"
#include "host/native/NativeFileSystem.h"
#include "host/native/OpenSslCrypto.h"

namespace {

const char* const saveUsage =
    "usage:\n"
    "  tycoon save decode [--settings FILE] SAVE-FILE    prints the record of a save file as JSON\n"
    "  tycoon save encode [--settings FILE] JSON-FILE    prints the save line of a record given as JSON\n";

// Files given on the command line are refused by their type and size before they are read: a
// FIFO or a link to a device must not hang or exhaust the tool.
std::optional<std::string> readWhole(const std::string& path, std::string& why) {
    return readRegularFile(path, FileSystem::maxFileBytes, &why);
}

int fail(const std::string& message) {
    std::cerr << "tycoon save: " << message << '\n';
    return 1;
}

int decode(const SaveCodec& codec, const std::string& file) {
    std::string why;
    const auto text = readWhole(file, why);
    if (!text)
        return fail("cannot read " + file + ": it " + why);
    const DecodedSave decoded = codec.decode(*text);
    if (!decoded.record)
        return fail(file + ": " + decoded.error);
    std::cout << RecordJson::toJson(*decoded.record).dump(2) << '\n';
    return 0;
}

int encode(const SaveCodec& codec, const std::string& file) {
    std::string why;
    const auto text = readWhole(file, why);
    if (!text)
        return fail("cannot read " + file + ": it " + why);
    // Bad JSON comes back as a discarded value and not as an exception, so it ends in a one-line
    // message like the other failures.
    const auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (json.is_discarded())
        return fail(file + ": not JSON");
    std::string error;
    const auto record = RecordJson::fromJson(json, error);
    if (!record)
        return fail(file + ": " + error);
    std::cout << codec.encode(*record) << '\n';
    return 0;
}

}  // namespace

int saveTool(const std::vector<std::string>& args) {
    std::string verb, file, settingsFile;
    for (size_t i = 0; i < args.size(); ++i) {
        // The ++i consumes the value, so the option may stand between the others: decode,
        // --settings, s.json, a.sav gives the verb decode, the settings s.json and the file a.sav.
        // Given twice, the last one counts.
        if (args[i] == "--settings" && i + 1 < args.size()) {
            settingsFile = args[++i];
        } else if (verb.empty()) {
            verb = args[i];
        } else if (file.empty()) {
            file = args[i];
        } else {
            // A third plain word empties file, so that the check below answers with the usage
            // text.
            file.clear();
            break;
        }
    }
    if ((verb != "decode" && verb != "encode") || file.empty()) {
        std::cerr << saveUsage;
        return 2;
    }

    Settings settings;
    if (!settingsFile.empty()) {
        std::string error;
        const auto text = readInputFile(settingsFile, settingsInput, error);
        if (!text) {
            std::cerr << "tycoon save: cannot read " << error << '\n';
            return 2;
        }
        if (!settings.applyJson(*text, error))
            return fail(settingsFile + ": " + error);
    }
    // Declared before the codec that is built with it, so it is destroyed after it.
    const OpenSslCrypto crypto;
    const SaveCodec codec(crypto, settings.text("encryptKey"), settings.text("initVector"));
    return verb == "decode" ? decode(codec, file) : encode(codec, file);
}
