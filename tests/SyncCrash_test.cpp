// The synced games through a kill -9 in the middle of writes: of the tycoon-server program (on
// SQLite and on PostgreSQL), and of PostgreSQL under a running server. After the restart every
// answered write is there, the latest version of each code is a whole save the game loads (the
// one that was sent for it), and the players go on writing. Runs alone (it stops the shared test
// PostgreSQL).
#include "ChildProcess.h"
#include "ScratchPostgres.h"
#include "TempFolder.h"
#include "WebFolder.h"
#include "game/base/SaveCodec.h"
#include "host/native/OpenSslCrypto.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Fixture {
    std::string settings;  // JSON
    std::string encryptKey, initVector;
};

const Fixture& fixture() {
    static const Fixture loaded = [] {
        std::ifstream in(std::string(TYCOON_SOURCE_DIR) + "/tests/fixtures/save-fixture.json");
        const auto json = nlohmann::json::parse(in);
        return Fixture{json["settings"].dump(), json["settings"]["encryptKey"].get<std::string>(),
                       json["settings"]["initVector"].get<std::string>()};
    }();
    return loaded;
}

SaveCodec codec() {
    static const OpenSslCrypto crypto;
    return SaveCodec(crypto, fixture().encryptKey, fixture().initVector);
}

// A save the game loads, told apart from every other by its Cash.
std::string saveWithCash(int cash) {
    PlayerData data;
    data.Cash = BigAmount(cash);
    return codec().encode(data);
}

std::filesystem::path serverBinary() {
    return std::filesystem::path(TYCOON_BINARY).parent_path() / "tycoon-server";
}

// One player's device writing its code over and over, each save with a Cash of its own, until a
// write goes unanswered. What it knows of the outcome is all the check afterwards relies on.
// What the devices have done so far, told to the test as it happens, so it waits for a state
// rather than polling for it.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    template <class Change>
    void note(Change change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

struct Device {
    std::string code;
    int cashBase = 0;
    std::int64_t acked = 1;  // the last version the server answered 200 for
    int ackedCash = 0;
    std::optional<int> unanswered;  // the Cash of the write that got no clear answer
    std::atomic<int> writes{0};
    std::string wrong;  // an answer no device should ever get

    void run(int port, const std::atomic<bool>& stop, Progress& progress) {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(10, 0);
        http.set_keep_alive(true);
        for (int i = 1; !stop; ++i) {
            const int cash = cashBase + i;
            const auto answer =
                http.Put("/v2/sync", {{"Sync-Code", code}, {"If-Match", std::to_string(acked)}},
                         saveWithCash(cash), "text/plain");
            if (!answer || answer->status == 503) {
                // Cut off, or the store gone mid-write: it may or may not have landed.
                unanswered = cash;
                return;
            }
            if (answer->status != 200) {
                progress.note([&] { wrong = std::to_string(answer->status) + " " + answer->body; });
                return;
            }
            acked = nlohmann::json::parse(answer->body)["version"].get<std::int64_t>();
            ackedCash = cash;
            progress.note([&] { ++writes; });
        }
    }
};

class SyncCrashTest : public testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "server log:\n" << ChildProcess::fileText(stderrFile()) << "\n";
        }
    }

    std::filesystem::path stderrFile() const { return folder_.path() / "stderr.txt"; }

    // The server on `store` (--saves FILE or --database URL); its port, or -1.
    int startServer(const std::vector<std::string>& store) {
        std::ofstream(folder_.path() / "settings.json") << fixture().settings;
        std::vector<std::string> args{"--port",        "0",
                                      "--web",         web_.root().string(),
                                      "--history",     (folder_.path() / "history.sqlite").string(),
                                      "--settings",    (folder_.path() / "settings.json").string(),
                                      "--sources",     "coinbase",
                                      "--source-url",  "coinbase=http://127.0.0.1:9",
                                      "--sync-writes", "1000000"};
        args.insert(args.end(), store.begin(), store.end());
        server_ = std::make_unique<ChildProcess>(serverBinary(), args, stderrFile());
        const auto line = server_->firstLine(30s);
        std::smatch match;
        if (!line || !std::regex_search(*line, match, std::regex(R"(127\.0\.0\.1:(\d+)/)"))) {
            ADD_FAILURE() << "the server did not start: " << ChildProcess::fileText(stderrFile());
            return -1;
        }
        return std::stoi(match[1]);
    }

    // Devices with a code each, writing at once until `cut` happens to what is under them.
    void writeUntil(int port, const std::function<void()>& cut) {
        httplib::Client http("127.0.0.1", port);
        for (int d = 0; d < devicesCount; ++d) {
            const auto created = http.Post("/v2/sync", saveWithCash(1'000'000 * (d + 1)), "text/plain");
            ASSERT_TRUE(created);
            ASSERT_EQ(created->status, 201) << created->body;
            devices_[d].code = nlohmann::json::parse(created->body)["code"];
            devices_[d].cashBase = 1'000'000 * (d + 1);
            devices_[d].ackedCash = devices_[d].cashBase;
        }
        std::atomic<bool> stop{false};
        Progress progress;
        std::vector<std::thread> threads;
        for (auto& device : devices_) {
            threads.emplace_back([&] { device.run(port, stop, progress); });
        }
        // Cut while every device is in the middle of its writes.
        const auto until = std::chrono::steady_clock::now() + 60s;
        const auto allWriting = [&] {
            return std::all_of(std::begin(devices_), std::end(devices_),
                               [](const Device& d) { return d.writes >= 5 || !d.wrong.empty(); });
        };
        {
            std::unique_lock lock(progress.mutex);
            progress.changed.wait_until(lock, until, allWriting);
        }
        cut();
        stop = true;
        for (auto& thread : threads) {
            thread.join();
        }
        for (const auto& device : devices_) {
            EXPECT_EQ(device.wrong, "");
            EXPECT_GE(device.writes, 5);
        }
    }

    // After the restart: each code's latest version is the last answered one, or the one after it
    // when its write went unanswered, holding the very save sent for it; and a write over it lands.
    void expectEveryGameWhole(int port) {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(10, 0);
        for (const auto& device : devices_) {
            SCOPED_TRACE(device.code);
            const auto got = http.Get("/v2/sync", {{"Sync-Code", device.code}});
            ASSERT_TRUE(got);
            ASSERT_EQ(got->status, 200) << got->body;
            const auto body = nlohmann::json::parse(got->body);
            const auto version = body["version"].get<std::int64_t>();
            int expectedCash = device.ackedCash;
            if (version != device.acked) {
                ASSERT_TRUE(device.unanswered) << "version " << version << ", answered " << device.acked;
                ASSERT_EQ(version, device.acked + 1);
                expectedCash = *device.unanswered;
            }
            const auto decoded = codec().decode(body["save"].get<std::string>());
            ASSERT_TRUE(decoded.record) << decoded.error;
            EXPECT_TRUE(decoded.record->Cash == BigAmount(expectedCash)) << decoded.record->Cash.toString();
            EXPECT_EQ(std::stod(body["summary"]["cash"].get<std::string>()), expectedCash);

            const auto next =
                http.Put("/v2/sync", {{"Sync-Code", device.code}, {"If-Match", std::to_string(version)}},
                         saveWithCash(7), "text/plain");
            ASSERT_TRUE(next);
            EXPECT_EQ(next->status, 200) << next->body;
        }
    }

    static constexpr int devicesCount = 4;
    TempFolder folder_;
    WebFolder web_;
    std::unique_ptr<ChildProcess> server_;
    Device devices_[devicesCount];
};

struct Store {
    const char* name;
    bool postgres;

    friend void PrintTo(const Store& store, std::ostream* out) { *out << store.name; }
};

class ServerKilled : public SyncCrashTest, public testing::WithParamInterface<Store> {};

TEST_P(ServerKilled, LosesNoAnsweredWriteAndKeepsEveryGameWhole) {
    std::optional<ScratchPostgres> database;
    std::vector<std::string> store{"--saves", (folder_.path() / "saves.sqlite").string()};
    if (GetParam().postgres) {
        if (!ScratchPostgres::server()) {
            GTEST_SKIP() << ScratchPostgres::whyMissing;
        }
        database.emplace();
        ASSERT_TRUE(database->ok());
        store = {"--database", database->conninfo()};
    }
    const int port = startServer(store);
    ASSERT_GT(port, 0);
    writeUntil(port, [&] { server_->signal(SIGKILL); });
    EXPECT_EQ(server_->exitStatus(10s), std::nullopt);  // killed, not ended

    const int restarted = startServer(store);
    ASSERT_GT(restarted, 0);
    expectEveryGameWhole(restarted);
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerKilled,
                         testing::Values(Store{"Sqlite", false}, Store{"Postgres", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The cluster of script/with-postgres, killed as a crash would: the postmaster and every process
// of it at once, nothing shut down in order.
class TestCluster {
public:
    static std::string whyMissing() {
        if (!ScratchPostgres::server()) {
            return ScratchPostgres::whyMissing;
        }
        for (const char* variable : {"TYCOON_TEST_POSTGRES_DATA", "TYCOON_TEST_POSTGRES_START"}) {
            if (std::getenv(variable) == nullptr) {
                return std::string(variable) +
                       " is not set: script/with-postgres sets it beside TYCOON_TEST_POSTGRES";
            }
        }
        return {};
    }

    static bool kill() {
        // postmaster.pid: its pid, the data folder, the start time, the port, the socket's folder.
        std::ifstream pids(pidFile());
        std::string lines[5];
        for (auto& line : lines) {
            std::getline(pids, line);
        }
        const pid_t postmaster = std::atoi(lines[0].c_str());
        if (postmaster <= 0) {
            return false;
        }
        std::vector<pid_t> all{postmaster};
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") == std::string::npos &&
                parentOf(std::stoi(name)) == postmaster) {
                all.push_back(std::stoi(name));
            }
        }
        for (const pid_t pid : all) {
            ::kill(pid, SIGKILL);
        }
        const auto until = std::chrono::steady_clock::now() + 30s;
        for (const pid_t pid : all) {
            if (!waitForEnd(pid, until)) {
                return false;
            }
        }
        // The crash leaves its lock files. PostgreSQL clears them itself when their pid is free,
        // but a dead postmaster nobody has reaped yet keeps its pid, and would pass for a running one.
        std::error_code ignored;
        std::filesystem::remove(pidFile(), ignored);
        std::filesystem::remove(std::filesystem::path(lines[4]) / (".s.PGSQL." + lines[3] + ".lock"),
                                ignored);
        return true;
    }

    static bool start() { return std::system(std::getenv("TYCOON_TEST_POSTGRES_START")) == 0; }

private:
    static std::filesystem::path pidFile() {
        return std::filesystem::path(std::getenv("TYCOON_TEST_POSTGRES_DATA")) / "postmaster.pid";
    }
    // From /proc/PID/stat: "PID (name) STATE PPID ...".
    static std::optional<std::string> stat(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(in, text) || text.rfind(')') == std::string::npos) {
            return std::nullopt;
        }
        return text.substr(text.rfind(')') + 2);
    }
    static pid_t parentOf(pid_t pid) {
        const auto rest = stat(pid);
        return rest && rest->size() > 2 ? std::atoi(rest->c_str() + 2) : 0;
    }
    // Waits until `pid` has ended (a zombie counts as ended), or `until` passes. The process is
    // not our child, so its pidfd tells of the end, which poll waits for.
    static bool waitForEnd(pid_t pid, std::chrono::steady_clock::time_point until) {
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) {
            return !alive(pid);  // gone already (no such process)
        }
        pollfd ended{fd, POLLIN, 0};
        while (alive(pid)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            ::poll(&ended, 1, static_cast<int>(left.count()));
        }
        ::close(fd);
        return !alive(pid);
    }

    static bool alive(pid_t pid) {
        const auto rest = stat(pid);
        return rest && !rest->empty() && rest->front() != 'Z';
    }
};

TEST_F(SyncCrashTest, PostgresKilledUnderTheServerLosesNoAnsweredWrite) {
    if (const auto why = TestCluster::whyMissing(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ScratchPostgres database;
    ASSERT_TRUE(database.ok());
    const int port = startServer({"--database", database.conninfo()});
    ASSERT_GT(port, 0);
    bool killed = false;
    writeUntil(port, [&] { killed = TestCluster::kill(); });
    const bool started = TestCluster::start();
    ASSERT_TRUE(killed);
    ASSERT_TRUE(started);
    for (const auto& device : devices_) {
        // The store going away is told to the device as such: a 503 it tries again after.
        EXPECT_TRUE(device.unanswered);
    }
    // The same server, never restarted, takes the players again.
    expectEveryGameWhole(port);
}

}  // namespace
