/*
 * Converts between a save file and readable JSON, one file in each run. The constructor declares
 * the options, whose parsed values land in settingsFile_ and file_, so run() must come after
 * parsing. It applies the settings, builds one codec from them and hands it to decode or encode.
 * Results go to standard output and errors to standard error.
 */
#include "cli/SaveCommand.h"

#include <iostream>
#include <optional>

#include "cli/InputFile.h"
#include "game/base/RecordJson.h"
#include "game/base/SaveCodec.h"
#include "game/scene/Settings.h"
#include "host/native/NativeFileSystem.h"
#include "host/native/OpenSslCrypto.h"

namespace {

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
    // Filled with words that complete the "it ..." of the message below.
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
    // The last argument turns exceptions off: bad JSON gives a discarded value, which is tested
    // next, instead of a throw.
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

SaveCommand::SaveCommand(CLI::App& tycoon)
    : Subcommand(tycoon, "save",
                 "decode: a save file's record as JSON; encode: the save line of a JSON record") {
    app_->require_subcommand(1);
    app_->add_option("--settings", settingsFile_, "a JSON object of settings over the defaults")
        ->type_name("FILE");
    // fallthrough() lets --settings, which belongs to the parent command, be written after the
    // word decode too.
    decode_ = app_->add_subcommand("decode", "prints the record of a save file as JSON")->fallthrough();
    decode_->add_option("file", file_, "the save file")->type_name("SAVE-FILE")->required();
    CLI::App* encode =
        app_->add_subcommand("encode", "prints the save line of a record given as JSON")->fallthrough();
    // Both subcommands write to the same file_, which works because require_subcommand(1) admits
    // exactly one of them.
    encode->add_option("file", file_, "the record")->type_name("JSON-FILE")->required();
}

int SaveCommand::run() {
    Settings settings;
    if (!settingsFile_.empty()) {
        std::string error;
        const auto text = readInputFile(settingsFile_, settingsInput, error);
        if (!text) {
            std::cerr << "tycoon save: cannot read " << error << '\n';
            return 2;
        }
        if (!settings.applyJson(*text, error))
            return fail(settingsFile_ + ": " + error);
    }
    const OpenSslCrypto crypto;
    const SaveCodec codec(crypto, settings.text("encryptKey"), settings.text("initVector"));
    // Exactly one subcommand is required, so if decode was not parsed, encode was.
    return decode_->parsed() ? decode(codec, file_) : encode(codec, file_);
}
