// The daily streak's settings, which are refused as a whole when they do not hold together, and
// what the scenarios cannot see: the reward reaching the save with the claim, a bad claim time
// reported once, a shorter strip.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "GameFixture.h"
#include "game/dailyrewards/DailyRewards.h"

namespace {

namespace fs = std::filesystem;

// A list of `days` rewards of one Diamond each.
std::string rewardList(int days) {
    std::string json = "[";
    // The comma goes before each item but the first, so 0 days gives "[]" and 2 days give two
    // objects with one comma between them.
    for (int i = 0; i < days; ++i)
        json += std::string(i ? "," : "") + R"({"type":"Diamond","value":1})";
    return json + "]";
}

TEST(DailySettings, RefusedWhenTheyDoNotHoldTogether) {
    struct Case {
        std::string json;
        const char* says;  // part of the error; empty when the settings are taken
    };
    // A case that leaves out maxStreakCount is judged against the default of 30, so 29 rewards are
    // one short. A list longer than the streak is taken (10 rewards for 3 days), and a reward in
    // an error is counted from 1. The list may come as a JSON array or as a text holding one,
    // which is why "[]" in quotes gets as far as the length check.
    const Case cases[] = {
        {R"({"dailyRewards": )" + rewardList(29) + "}", "lists 29 days, fewer than maxStreakCount (30)"},
        {R"({"maxStreakCount": 7, "dailyRewards": )" + rewardList(6) + "}", "fewer than maxStreakCount (7)"},
        {R"({"maxStreakCount": 7, "dailyRewards": )" + rewardList(7) + "}", ""},
        {R"({"maxStreakCount": 3, "dailyRewards": )" + rewardList(10) + "}", ""},
        {R"({"dailyRewards": ")" + std::string("[]") + R"("})", "fewer than maxStreakCount"},
        {R"({"dailyRewards": [{"type": "Gold", "value": 5}]})", "daily reward 1: \"type\" must be one of"},
        {R"({"dailyRewards": [{"type": "Slot"}]})", "daily reward 1: \"value\""},
        {R"({"dailyRewards": [{"type": "Slot", "value": -5}]})", "\"value\" must be a whole number"},
        {R"({"dailyRewards": [{"type": "Slot", "value": 2.5}]})", "\"value\" must be a whole number"},
        {R"({"dailyRewards": [{"type": "Slot", "value": 1, "name": 3}]})", "\"name\" must be a text"},
        {R"({"dailyRewards": [5]})", "must be an object"},
        {R"({"dailyRewards": "not json"})", "must be a JSON array"},
        {R"({"dailyRewards": {"type": "Slot"}})", "must be a number or a text"},
        {R"({"maxStreakCount": 0})", "maxStreakCount must be a whole number"},
        {R"({"maxStreakCount": 2.5})", "maxStreakCount must be a whole number"},
        {R"({"claimCooldown": 0})", "claimCooldown must be more than 0"},
        {R"({"claimCooldown": 48, "claimDeadLine": 24})", "claimDeadLine at least as long"},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh defaults, so a setting taken by one case cannot carry over
        // and the values checked after a refusal are known.
        Settings settings;
        std::string error;
        const bool taken = settings.applyJson(c.json, error);
        // An empty `says` starts with the terminating zero, so the comparison is true exactly for
        // the cases that must be taken.
        EXPECT_EQ(taken, *c.says == 0) << c.json << ": " << error;
        if (*c.says) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.json << ": " << error;
            // Refused as a whole: nothing of it was taken.
            EXPECT_EQ(settings.number("maxStreakCount"), 30) << c.json;
            // The last case is the one that tests this: its claimCooldown of 48 is valid by itself
            // and is refused only beside a claimDeadLine of 24, so it must not have replaced the
            // default 24.
            EXPECT_EQ(settings.number("claimCooldown"), 24) << c.json;
        }
    }
}

TEST(DailySettings, TheDefaultsAreAMonthOfRewards) {
    std::string error;
    ASSERT_TRUE(Settings().check(error)) << error;
    // The setting is read back as text even though it describes a list, and goes through the same
    // parser whose result is tested before it is dereferenced.
    auto rewards = parseRewardList(Settings().text("dailyRewards"), error);
    ASSERT_TRUE(rewards) << error;
    ASSERT_EQ(rewards->size(), 30u);
    EXPECT_EQ((*rewards)[0].Type, RewardType::Diamond);
    EXPECT_EQ((*rewards)[0].Value, 50);
}

TEST(DailySettings, TheRunnerRefusesAShortListAtStart) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("tycoon-daily-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before the runner is started.
        std::ofstream(dir / "settings.json") << R"({"dailyRewards": )" << rewardList(12) << "}";
        std::ofstream(dir / "script.txt") << "frames 1\n";
    }
    const std::string command = std::string(TYCOON_BINARY) + " script --settings " +
                                (dir / "settings.json").string() + " " + (dir / "script.txt").string() +
                                " 2>" + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    std::ifstream err(dir / "err.txt");
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    // The directory goes before the expectations but after the error text is in memory, so a
    // failing check leaves nothing behind.
    fs::remove_all(dir);
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find("dailyRewards lists 12 days, fewer than maxStreakCount (30)"), std::string::npos)
        << said;
}

struct DailyRewardsTest : GameFixture {
    DailyRewards& daily() { return controller<DailyRewards>("DailyRewards"); }
    void openPanel() {
        call("SceneManager.GameS");
        call("SceneManager.GameStore", "DailyRewardsOpen");
    }
};

// A slot that notes, at each write outside the rotation, whether the claim time was stored yet.
struct ClaimOrderStore : MemoryPlayerStore {
    // Not owned, and read without a null check: it has to be set before the first saveMain reaches
    // this store.
    Preferences* preferences = nullptr;
    std::vector<bool> claimTimeStored;
    void saveMain(const PlayerData& data) override {
        // The note is taken on entry, before the base class stores anything, so it shows the
        // preferences as they stood when the write began.
        claimTimeStored.push_back(preferences->hasKey("lastClaimedTime"));
        MemoryPlayerStore::saveMain(data);
    }
};

TEST_F(DailyRewardsTest, AClaimWritesItsRewardBeforeItsPreferencesAndOnlyOnce) {
    ClaimOrderStore spy;
    spy.preferences = &preferences;
    // The store is put in the config before restart(), so the game that starts there saves through
    // the spy.
    config->store = &spy;
    restart();
    frames(1);
    openPanel();
    base().SaveTimer = 0;  // just saved: the periodic save is half a second away
    ASSERT_TRUE(element<Button>("DailyRewards.claimBtn").press());
    // A kill between the two writes may let the day be claimed again, never lose its reward.
    ASSERT_EQ(spy.claimTimeStored, std::vector<bool>{false});
    EXPECT_EQ(spy.saved->Diamond, BigAmount(150));  // 100 to start, 50 on day 1
    EXPECT_TRUE(preferences.hasKey("lastClaimedTime"));
    // Two more frames give any save still pending its chance to run; one would raise mainSaves to
    // 2 or saves above 0.
    frames(2);
    EXPECT_EQ(spy.mainSaves, 1) << "the claim saved itself; its frame writes nothing more";
    EXPECT_EQ(spy.saves, 0);
}

TEST_F(DailyRewardsTest, AnUnreadableClaimTimeIsReportedOnce) {
    // Neither half can be read: February has no 31st, and 25:61 is past the last hour and the last
    // minute.
    preferences.setString("lastClaimedTime", "31/02/2026 25:61");
    frames(10 * 60);  // ten refreshes
    int reports = 0;
    // Each entry that quotes the bad time adds 1. With ten refreshes, a report at each would count
    // about ten instead of one.
    for (const LogEntry& entry : log.entries())
        reports += entry.text.find("31/02/2026 25:61") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // A time that cannot be read leaves the reward open to claim, so a damaged preference does not
    // lock the player out.
    EXPECT_TRUE(daily().canClaimReward);
}

TEST_F(DailyRewardsTest, AShorterStripWrapsAfterItsLastDay) {
    std::string error;
    // Four rewards are given for a streak of three. The fourth, 999 Diamond, is legal but lies
    // past the strip, so it gets no cell.
    ASSERT_TRUE(config->settings.applyJson(R"({"maxStreakCount": 3, "dailyRewards": [
        {"type": "Diamond", "value": 1}, {"type": "Slot", "value": 2}, {"type": "PotEnergy5x", "value": 3},
        {"type": "Diamond", "value": 999}]})",
                                           error))
        << error;
    restart();
    frames(1);
    openPanel();
    EXPECT_EQ(daily().cells.size(), 3u);
    EXPECT_EQ(host->screen()->elements().find("RewardPref4"), nullptr);
    EXPECT_TRUE(element<Image>("RewardPref3.PotEnergy5x").shown());
    EXPECT_FALSE(element<Image>("RewardPref3.rewardDiamond").shown());
    EXPECT_EQ(text("RewardPref3.rewardCaption"), "5x energy potion");
    // A streak of 2 means two days are claimed, so the next claim takes the third reward, index 2:
    // PotEnergy5x with value 3. That claim fills the strip, and the streak goes back to 0 instead
    // of standing at 3.
    preferences.setInt("currentStreak", 2);
    // The streak was written straight into the preferences, so the state is brought up to date
    // before the claim.
    call("DailyRewards.UpdateRewardsState");
    call("DailyRewards.ClaimReward");
    EXPECT_EQ(data().Energy5xAmount, 3);
    EXPECT_EQ(preferences.getInt("currentStreak"), 0);
}

}  // namespace
