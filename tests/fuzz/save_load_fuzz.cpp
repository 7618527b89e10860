// The loader as a restart meets it: a main file with any content beside a good backup. The first
// byte says what the rest is: the file text itself, the text inside the cipher, or the record
// inside both Base64 layers (so the fuzzer reaches every layer). A record always loads.
#include <cstdlib>

#include "FuzzSaves.h"
#include "game/base/SaveSystem.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string text;
    switch (data[0] % 3) {
        case 0:
            text = rest;
            break;
        case 1:
            text = SimpleAES(fuzzsaves::crypto(), fuzzsaves::iv).EncryptString(rest, fuzzsaves::key);
            break;
        default:
            text = fuzzsaves::wrapRecord(rest);
            break;
    }

    // One program loading again and again: the good backup's record is remembered, so each run
    // spends its time on the main file.
    static MemoryPreferences preferences;
    static MemoryFileSystem files;
    static FakeClock clock(*DateTime::parseIso8601("2026-03-01T12:00:00Z"));
    static Random random(1);
    static Log log;
    static Platform platform{preferences, files, clock, random, log, nullptr};
    static SaveSystem save(platform, fuzzsaves::crypto(), fuzzsaves::key, fuzzsaves::iv);
    static const std::string backup = fuzzsaves::codec().encode(PlayerData()) + "\n";
    files = MemoryFileSystem();
    log.clear();
    files.put("backups/CryptoPlayerdata.txt", backup);
    files.put("saves/CryptoPlayerdata.txt", text);

    // The backup was good: whatever the main file holds, a record loads.
    if (!save.LoadPlayer(SaveSystem::saveName))
        std::abort();
    return 0;
}
