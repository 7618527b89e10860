// Offline earnings and rewarded adverts where the runner's scenarios cannot look: the log's exact
// lines, the unit id kept out of them, and the texts of the time away.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/OfflineManager.h"
#include "game/SceneManager.h"
#include "game/base/OfflineTime.h"
#include "game/gain/AdManager.h"
#include "host/testing/ScriptedAdService.h"

namespace {

// Plays adverts through a scripted service and compares the game's log lines with exact texts,
// then checks the catch-up after a restart and two time formatters. The service stands in for the
// player and the advert network: a test calls its events in the order a real advert would raise
// them, and the game reacts by logging and loading anew. This unit id goes into the settings
// before the game starts and must reach the service, but neither the log nor a label.
const char* const unitId = "ca-app-pub-0000000000000000/9999999999";

// SetUp replaces the base one because the settings and the service must be in place before
// startGame(): the first advert is already loaded when a test begins.
struct GainTest : GameFixture {
    ScriptedAdService ads;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(config->settings.applyJson(std::string(R"({"adUnitId": ")") + unitId + "\"}", error))
            << error;
        adService = &ads;
        startGame();
    }
    std::vector<std::string> logLines(LogLevel level) const {
        // Copies the texts in the order they were logged, which the comparison of whole sequences
        // relies on.
        std::vector<std::string> lines;
        for (const LogEntry& e : log.entries()) {
            if (e.level == level)
                lines.push_back(e.text);
        }
        return lines;
    }
};

TEST_F(GainTest, AnAdvertsLifeIsLoggedInTheGamesWordsWithoutTheUnit) {
    ASSERT_TRUE(ads.ready());
    call("AdManager.ShowRewardedAd");
    ASSERT_TRUE(ads.showing());
    ads.opened();
    ads.impression();
    ads.paid(1234567, "EUR");
    ads.clicked();
    ads.reward();
    // Closing starts the load of the next advert, and it is this load that fail() answers below.
    ads.close();
    ASSERT_TRUE(ads.fail("No fill."));
    EXPECT_FALSE(ads.ready()) << "a failed load is not retried";

    const std::vector<std::string> info = logLines(LogLevel::Info);
    // The last line is the load after the close. A retry after the failure would add a third
    // "Loading" line and break the match.
    const std::vector<std::string> expected = {
        "Loading the rewarded ad.",
        "Rewarded ad loaded with response : scripted advert 1",
        "Rewarded ad full screen content opened.",
        "Rewarded ad recorded an impression.",
        "Rewarded ad paid 1234567 EUR.",
        "Rewarded ad was clicked.",
        "Rewarded ad full screen content closed.",
        "Loading the rewarded ad.",
    };
    // Other parts of the game log at this level too, so only the advert lines are kept for the
    // comparison.
    std::vector<std::string> adLines;
    std::copy_if(info.begin(), info.end(), std::back_inserter(adLines), [](const std::string& line) {
        return line.starts_with("Loading the rewarded") || line.starts_with("Rewarded ad");
    });
    EXPECT_EQ(adLines, expected);
    const std::vector<std::string> errors = logLines(LogLevel::Error);
    EXPECT_NE(
        std::find(errors.begin(), errors.end(), "Rewarded ad failed to load an ad with error : No fill."),
        errors.end());

    // Two loads, one at the start and one after the close, both with the configured unit.
    EXPECT_EQ(ads.unitsRequested(), (std::vector<std::string>{unitId, unitId}));
    for (const LogEntry& e : log.entries())
        EXPECT_EQ(e.text.find(unitId), std::string::npos) << e.text;
    for (const Element* e : host->screen()->elements().all()) {
        // The cast gives null for elements that are not labels, which are skipped.
        if (const auto* label = dynamic_cast<const Label*>(e)) {
            EXPECT_EQ(label->text().find(unitId), std::string::npos) << e->address();
        }
    }
}

TEST_F(GainTest, AnAdvertFailingToOpenIsLoggedAndReplaced) {
    ASSERT_TRUE(ads.ready());
    data().BTCPerSecond = BigAmount(1);  // five minutes of nothing offer no advert
    call("AdManager.ShowRewardedAd5Min");
    ASSERT_TRUE(ads.openFail("The ad was already shown."));
    EXPECT_EQ(logLines(LogLevel::Error).back(),
              "Rewarded ad failed to open full screen content with error : The ad was already shown.");
    EXPECT_TRUE(ads.loadPending());
}

// A screen that ends while its advert is on view leaves the service nothing to call back into.
TEST_F(GainTest, AnAdvertShownWhenTheScreenEndsIsReleased) {
    ASSERT_TRUE(ads.ready());
    call("AdManager.ShowRewardedAd");
    ASSERT_TRUE(ads.showing());
    restart();
    EXPECT_FALSE(ads.showing());
    // With no advert on view the service has nobody to reward, so the event is turned down.
    EXPECT_FALSE(ads.reward());
    EXPECT_TRUE(ads.loadPending()) << "the new screen asks for its own advert";
}

// The catch-ups' one line when the time of the last save cannot be read, and no welcome back.
TEST_F(GainTest, AnUnreadableSaveTimeCreditsAndChargesNothingAndSaysSoOnce) {
    // A missing time, a text that is no number, and 23 digits, too many for a 64-bit integer.
    for (const char* stored : {"", "12:00 yesterday", "99999999999999999999999"}) {
        SCOPED_TRACE(stored);
        // Gives both catch-ups something to work on, an income of 10 BTC a second and 600 seconds
        // of boost, so that doing nothing is visible in the results.
        data().offlineProgressCheck = true;
        data().gameTimeBottomAd = true;
        data().gameSpeedTimer = 600;
        data().BTCPerSecond = BigAmount(10);
        store.save(data());
        if (*stored)
            preferences.setString("OfflineTime", stored);
        else
            preferences.deleteKey("OfflineTime");
        // Cleared just before the restart, so that the comparison below sees only this start's
        // errors and a repeated line would fail it.
        log.clear();
        restart();
        EXPECT_EQ(
            logLines(LogLevel::Error),
            (std::vector<std::string>{
                "offline earnings: the time of the last save is missing or unreadable; nothing is credited",
                "speed boost: the time of the last save is missing or unreadable; no time is charged"}));
        EXPECT_FALSE(controller<SceneManager>("SceneManager").OfflineGain->shown());
        EXPECT_EQ(data().gameSpeedTimer, 600);
        EXPECT_EQ(controller<OfflineManager>("OfflineManager").coinsGains, BigAmount());
    }
}

// A game saved once only (its flag still clear in that save) and opened an hour later: the flag
// alone keeps the welcome back away, with a readable save time and a rate in the record. The same
// record with the flag set earns its 36 BTC, so the fixture reaches the rule.
TEST_F(GainTest, OnlyAGameSavedAfterItsFirstSaveEarnsWhileAway) {
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag ? "flag set" : "flag clear");
        data().offlineProgressCheck = flag;
        data().BTC = BigAmount(5);
        data().BTCPerSecond = BigAmount(10);
        store.save(data());
        preferences.setString(OfflineTime::key, OfflineTime::textNow(clock));
        clock.advance(3600);
        restart();
        EXPECT_EQ(controller<SceneManager>("SceneManager").OfflineGain->shown(), flag);
        EXPECT_EQ(data().BTC, BigAmount(flag ? 41 : 5));
        EXPECT_EQ(controller<OfflineManager>("OfflineManager").coinsGains, BigAmount(flag ? 36 : 0));
    }
}

// The triple's Diamond count on the welcome back: whole Diamonds up to 100000, the notation above;
// written when the screen is made and not again.
TEST_F(GainTest, TheWelcomeBackShowsTheDiamondsAsTheScreenOpens) {
    const struct {
        const char* diamond;
        const char* shown;
    } cases[] = {
        {"0", "0"},           {"500", "500"},        {"199.5", "200"},
        {"100000", "100000"}, {"100001", "100.00K"}, {"2.5e6", "2.50M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diamond);
        data().Diamond = big(c.diamond);
        store.save(data());
        restart();
        EXPECT_EQ(text("OfflineManager.DiamondValue"), c.shown);
        data().Diamond = BigAmount(7);
        frames(2);
        EXPECT_EQ(text("OfflineManager.DiamondValue"), c.shown);
    }
}

TEST(TimeAwayText, EachRowFromItsBound) {
    struct Case {
        float seconds;
        const char* text;
    };
    // A bound itself still belongs to the smaller unit: 60 is "60 s", 3600 is "60 m 0 s" and 86400
    // is "24 h 00 m". From an hour up the seconds are dropped: 90061 is 86400 + 3600 + 60 + 1 and
    // reads "1 d 1 h 01 m".
    const Case cases[] = {
        {0, "0 s"},
        {45, "45 s"},
        {59.9996f, "60 s"},  // to the millisecond, as a clock shows it
        {60, "60 s"},
        {125, "2 m 5 s"},
        {3600, "60 m 0 s"},
        {3661, "1 h 01 m"},
        {86400, "24 h 00 m"},
        {90061, "1 d 1 h 01 m"},
        {604800, "7 d 0 h 00 m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OfflineManager::TimeAwayText(c.seconds), std::string("<color=#00FFFF>") + c.text)
            << c.seconds;
    }
}

TEST(BoostTimeText, HoursAndTwoDigitMinutesOfWhatIsLeft) {
    EXPECT_EQ(AdManager::BoostTimeText(5400), "1h 30m / 24h");
    EXPECT_EQ(AdManager::BoostTimeText(86400), "24h 00m / 24h");
    // Minutes are cut, not rounded, so 59 seconds show as 00m. The short form without minutes is
    // kept for when nothing is left.
    EXPECT_EQ(AdManager::BoostTimeText(59), "0h 00m / 24h");
    EXPECT_EQ(AdManager::BoostTimeText(0), "0h / 24h");
    // A timer that has run slightly past zero reads the same as an empty one.
    EXPECT_EQ(AdManager::BoostTimeText(-0.01f), "0h / 24h");
}

}  // namespace
