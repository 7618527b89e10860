// The save line fixture shared with other implementations of the save layers, the `tycoon save`
// tool, the runner's preference commands, and a game kept in a data folder between two runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TycoonCommand.h"
#include "game/base/RecordJson.h"
#include "game/base/SaveCodec.h"
#include "host/native/OpenSslCrypto.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the content is written out before the next line starts the tool on it.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

Json fixture() {
    return Json::parse(fileText(fs::path(TYCOON_SOURCE_DIR) / "tests/fixtures/save-fixture.json"));
}

struct Tool : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tycoon-save-tool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown can leave its folder behind. Old saves and preferences
        // in it would break tests that start from an empty data folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const Json f = fixture();
        writeFile(dir / "settings.json", f["settings"].dump());
        writeFile(dir / "record.json", f["record"].dump(2));
        // The line is stored with a newline at its end, so decoding also has to cope with that.
        writeFile(dir / "save.txt", f["saveLine"].get<std::string>() + "\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    TycoonRun tycoon(const std::string& args, const std::string& input = {}) {
        return runTycoon(dir, args, input);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST(SaveFixture, TheRecordGivesExactlyTheSaveLineAndBack) {
    const Json f = fixture();
    const OpenSslCrypto crypto;
    const SaveCodec codec(crypto, f["settings"]["encryptKey"], f["settings"]["initVector"]);
    std::string error;
    const auto record = RecordJson::fromJson(f["record"], error);
    ASSERT_TRUE(record) << error;
    // Compared as text, so encoding the same record with the same settings must give the same line
    // every time.
    EXPECT_EQ(codec.encode(*record), f["saveLine"].get<std::string>());
    const DecodedSave decoded = codec.decode(f["saveLine"].get<std::string>());
    ASSERT_TRUE(decoded.record) << decoded.error;
    EXPECT_EQ(RecordJson::toJson(*decoded.record), f["record"]);
}

TEST(SaveFixture, RecordJsonRejectsWhatIsNotARecord) {
    const Json record = fixture()["record"];
    // Changes one field of a good record, so the refusal can only come from that field. A name the
    // record lacks, such as "Cask", is added as a new key.
    auto changed = [&](const char* field, Json value) {
        Json r = record;
        r[field] = std::move(value);
        return r;
    };
    Json missing = record;
    missing.erase("exp2x");
    // The numbers lie just outside what each type holds: 40000 is above 32767, 3000000000 above
    // 2147483647, and 1e300 far above the largest float, about 3.4e38. "12e3" has a mantissa of
    // ten or more; its normalised form would be 1.2e4. Midnight on the first day of year 1 at
    // +01:00 is 23:00 UTC on the day before, which falls before year 1.
    const struct {
        const char* name;
        Json json;
        const char* error;
    } cases[] = {
        {"not an object", Json::array(), "JSON object"},
        {"a field missing", missing, "missing field \"exp2x\""},
        {"an unknown field", changed("Cask", 1), "unknown field \"Cask\""},
        {"a bool as a number", changed("offlineProgressCheck", 1), "offlineProgressCheck"},
        {"an int16 out of range", changed("cryptonotationType", 40000), "cryptonotationType"},
        {"an int32 out of range", changed("Level", 3000000000LL), "Level"},
        {"a fraction for an integer", changed("Level", 1.5), "Level"},
        {"a float out of range", changed("Mining2xTimer", 1e300), "Mining2xTimer"},
        {"an amount as a number", changed("Cash", 500), "Cash"},
        {"an amount not normalised", changed("Cash", "12e3"), "Cash"},
        {"an amount without exponent", changed("Cash", "1.2"), "Cash"},
        {"a date that is no date", changed("UTCTime", "yesterday"), "UTCTime"},
        {"a date before year 1", changed("UTCTime", "0001-01-01T00:00:00+01:00"), "UTCTime"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RecordJson::fromJson(c.json, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(Tool, DecodePrintsTheRecordAndEncodePrintsTheLine) {
    const Json f = fixture();
    const TycoonRun decoded =
        tycoon("save decode --settings " + path("settings.json") + " " + path("save.txt"));
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(Json::parse(decoded.out), f["record"]);
    const TycoonRun encoded =
        tycoon("save encode --settings " + path("settings.json") + " " + path("record.json"));
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.out, f["saveLine"].get<std::string>() + "\n");
}

TEST_F(Tool, ErrorsAreOneLineAndStatusOne) {
    writeFile(dir / "damaged.txt", "c" + fileText(dir / "save.txt"));
    Json record = fixture()["record"];
    record.erase("Cash");
    writeFile(dir / "partial.json", record.dump());
    writeFile(dir / "broken.json", "{\"Cash\": ");
    Json negative = fixture()["record"];
    negative["GPU2NumA3"] = -1;
    writeFile(dir / "negative.json", negative.dump());
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.txt");
    writeFile(dir / "huge.txt", "A");
    fs::resize_file(dir / "huge.txt", (4 << 20) + 1);
    const struct {
        std::string args;
        const char* error;
    } cases[] = {
        {"save decode " + path("save.txt"), "does not decrypt"},  // the default key is not the fixture's
        {"save decode --settings " + path("settings.json") + " " + path("damaged.txt"), "not Base64"},
        {"save decode --settings " + path("settings.json") + " " + path("nothing.txt"), "cannot read"},
        // Refused by their type and size before a byte is read: no wait for a writer, no 4 GiB.
        {"save decode --settings " + path("settings.json") + " " + path("fifo.txt"), "is not a regular file"},
        {"save decode --settings " + path("settings.json") + " " + path("zero.txt"), "is not a regular file"},
        {"save decode --settings " + path("settings.json") + " " + path("huge.txt"), "is larger than"},
        {"save encode --settings " + path("settings.json") + " " + path("partial.json"),
         "missing field \"Cash\""},
        {"save encode --settings " + path("settings.json") + " " + path("broken.json"), "not JSON"},
        {"save encode --settings " + path("settings.json") + " " + path("negative.json"),
         "field \"GPU2NumA3\" is negative"},
    };
    for (const auto& c : cases) {
        const TycoonRun run = tycoon(c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find("fixture-pass-phrase"), std::string::npos) << "the key is never printed";
    }
    EXPECT_EQ(tycoon("save").status, 2);
    EXPECT_EQ(tycoon("save unpack " + path("save.txt")).status, 2);
}

TEST_F(Tool, EncodeTakesAmountsUpToTheTopOfTheRangeAndRefusesBeyond) {
    const std::string settings = "--settings " + path("settings.json") + " ";
    for (const char* cash :
         {"7.2e1000002", "9.999999999999998e4611686018427387903", "3e-4611686018427387903"}) {
        Json record = fixture()["record"];
        record["Cash"] = cash;
        writeFile(dir / "long.json", record.dump());
        const TycoonRun encoded = tycoon("save encode " + settings + path("long.json"));
        ASSERT_EQ(encoded.status, 0) << cash << ": " << encoded.err;
        writeFile(dir / "long.txt", encoded.out);
        const TycoonRun decoded = tycoon("save decode " + settings + path("long.txt"));
        ASSERT_EQ(decoded.status, 0) << cash << ": " << decoded.err;
        EXPECT_EQ(Json::parse(decoded.out)["Cash"], cash);
    }
    for (const char* cash : {"1e4611686018427387904", "9.9e-4611686018427387904"}) {
        Json record = fixture()["record"];
        record["Cash"] = cash;
        writeFile(dir / "beyond.json", record.dump());
        const TycoonRun encoded = tycoon("save encode " + settings + path("beyond.json"));
        EXPECT_EQ(encoded.status, 1) << cash;
        EXPECT_NE(encoded.err.find("Cash"), std::string::npos) << encoded.err;
    }
}

TEST_F(Tool, AGameSavedInOneRunIsLoadedByTheNext) {
    const std::string run = "script --now 2026-03-01T12:00:00Z --data " + path("data") + " -";
    const TycoonRun first =
        tycoon(run, "frames 1\nset Cash 4242\nset Level 9\nseconds 1\nprefs OfflineTime\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out.rfind("OfflineTime = \"-", 0), 0u) << first.out;
    EXPECT_TRUE(fs::exists(dir / "data/saves/CryptoPlayerdata.txt"));

    const TycoonRun second =
        tycoon(run, "field Cash\nfield Level\nprefs OfflineTime\nframes 1\nfield Cash\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "Cash = 4.242e3\nLevel = 9\n" + first.out + "Cash = 4.242e3\n");
}

TEST_F(Tool, PreferenceCommands) {
    const std::string run = "script --now 2026-03-01T12:00:00Z --data " + path("data") + " -";
    const TycoonRun first =
        tycoon(run,
               "prefs testKey\npref-set testKey 1\npref-set lastClaimedTime \"03/01/2026 12:00:00\"\n"
               "pref-set big 99999999999\nprefs testKey\nprefs lastClaimedTime\nprefs big\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(
        first.out,
        "testKey missing\ntestKey = 1\nlastClaimedTime = \"03/01/2026 12:00:00\"\nbig = \"99999999999\"\n");
    const TycoonRun second = tycoon(run, "prefs testKey\npref-del testKey\nprefs testKey\n");
    EXPECT_EQ(second.out, "testKey = 1\ntestKey missing\n");
}

}  // namespace
