// The shell controller: the connectivity check and the game clock, the back key and the exit
// panel, and the outside links.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GameFixture.h"
#include "game/OtherSceneM.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Network.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/UrlOpener.h"
#include "host/WallClock.h"

namespace {

// The network and the link opener are fakes owned by the fixture, so a test can flip `online` or
// read `opened` at any moment while the game uses them.
struct OtherSceneMTest : GameFixture {
    SwitchableNetwork network;
    RecordingUrlOpener urls;

    void SetUp() override {}  // each test starts the game itself
    // Both pointers have to be set before startGame(), because the game already checks the network
    // while it is being created. A test that begins offline or with other settings changes those
    // before it calls this.
    void start() {
        networkService = &network;
        urlService = &urls;
        startGame();
    }
    // The cast is unchecked: it holds only while the controller registered under this name is an
    // OtherSceneM.
    OtherSceneM& shell() { return *static_cast<OtherSceneM*>(host->screen()->controller("OtherSceneM")); }
    Element& element(const std::string& address) {
        Element* e = host->screen()->elements().find(address);
        EXPECT_NE(e, nullptr) << address;
        return *e;
    }
    bool shown(const std::string& address) { return element(address).shown(); }
    // Frames of a tenth of a second, as many as make `seconds`.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number loses none: 2.9 gives 29 frames and 0.2 gives 2.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i)
            host->frame(0.1);
    }
};

TEST_F(OtherSceneMTest, StartingOfflineStopsTheClockAtCreation) {
    network.online = false;
    start();
    EXPECT_TRUE(shown("OtherSceneM.noInternetWarning"));
    EXPECT_EQ(host->timeScale(), 0.0f);
    // Ten frames pass and game time still has to be zero, which needs the clock stopped before the
    // first of them.
    run(1);
    EXPECT_DOUBLE_EQ(host->gameTime(), 0.0);
}

TEST_F(OtherSceneMTest, ChecksOnRealTimeSoPlayResumesByItself) {
    start();
    EXPECT_FALSE(shown("OtherSceneM.noInternetWarning"));
    network.online = false;
    // 2.9 s and then 3.1 s lie on either side of the check, so the test does not depend on steps
    // of 0.1 adding up to exactly 3.
    run(2.9);
    EXPECT_EQ(host->timeScale(), 1.0f) << "no check before 3 s";
    run(0.2);
    EXPECT_TRUE(shown("OtherSceneM.noInternetWarning"));
    EXPECT_EQ(host->timeScale(), 0.0f);
    const double stoppedAt = host->gameTime();

    // The clock stands still, yet the checks go on.
    run(6);
    EXPECT_DOUBLE_EQ(host->gameTime(), stoppedAt);
    network.online = true;
    // Three seconds are enough to take in one check, wherever the last one fell.
    run(3);
    EXPECT_FALSE(shown("OtherSceneM.noInternetWarning"));
    EXPECT_EQ(host->timeScale(), 1.0f);
    run(1);
    EXPECT_GT(host->gameTime(), stoppedAt);
}

TEST_F(OtherSceneMTest, TryAgainButtonChecksAtOnce) {
    network.online = false;
    start();
    network.online = true;
    // The test does not run three seconds here, so it is the press and not the timed check that
    // clears the warning.
    press("OtherSceneM.CheckInternetConnect");
    EXPECT_FALSE(shown("OtherSceneM.noInternetWarning"));
    EXPECT_EQ(host->timeScale(), 1.0f);
    // The handler checks whether or not the warning is up.
    network.online = false;
    (*host->screen()->handler("OtherSceneM.CheckInternetConnect"))("");
    EXPECT_TRUE(shown("OtherSceneM.noInternetWarning"));
    EXPECT_EQ(host->timeScale(), 0.0f);
}

TEST_F(OtherSceneMTest, BackKeyClosesOverlaysThenOffersToLeave) {
    start();
    host->screen()->handler("SceneManager.GameAndClose")->operator()("StoreOpen");
    ASSERT_TRUE(shown("SceneManager.Store"));
    host->pressBackKey();
    EXPECT_FALSE(shown("OtherSceneM.exitPanel")) << "the key is read in the next frame";
    // One press does both: the frame that closes the store also shows the exit panel.
    host->frame(0.1);
    EXPECT_FALSE(shown("SceneManager.Store"));
    EXPECT_TRUE(shown("OtherSceneM.exitPanel"));

    press("OtherSceneM.HideExitPanel");
    EXPECT_FALSE(shown("OtherSceneM.exitPanel"));
    EXPECT_FALSE(host->quitRequested());
    EXPECT_EQ(host->timeScale(), 1.0f);
}

TEST_F(OtherSceneMTest, BackKeyWhileOfflineRunsTheClockUntilTheNextCheck) {
    network.online = false;
    start();
    host->pressBackKey();
    host->frame(0.1);
    // The back key sets the scale to 1 even though the network is still offline; the next check
    // stops the clock again.
    EXPECT_EQ(host->timeScale(), 1.0f);
    run(3);
    EXPECT_EQ(host->timeScale(), 0.0f);
}

TEST_F(OtherSceneMTest, QuitIds) {
    start();
    struct Case {
        const char* id;
        bool quits;
    };
    // Ids match by exact case, so "confirmexit" does nothing. The quitting case stays last because
    // all cases share one host and the loop does not clear its quit request.
    for (const Case c : {Case{"HideExitPanel", false}, Case{"confirmexit", false}, Case{"", false},
                         Case{"ConfirmExit", true}}) {
        SCOPED_TRACE(c.id);
        // Shown anew in each pass, since the "HideExitPanel" case hides it.
        element("OtherSceneM.exitPanel").setShown(true);
        shell().QuitP(c.id);
        EXPECT_EQ(host->quitRequested(), c.quits);
        // Only "HideExitPanel" hides the panel; leaving keeps it as it is.
        EXPECT_EQ(shown("OtherSceneM.exitPanel"), std::string(c.id) != "HideExitPanel");
    }
}

TEST_F(OtherSceneMTest, LinksOpenTheConfiguredPages) {
    std::string error;
    // Applied before start(), so the pages are in place however early the shell reads them.
    ASSERT_TRUE(config->settings.applyJson(
        R"({"socialUrl": "https://social.test/s", "storeUrl": "https://store.test/g"})", error))
        << error;
    start();
    (*host->screen()->handler("SceneManager.SettingsOpenClose"))("SettingsOpen");
    press("OtherSceneM.Instagram");
    press("OtherSceneM.GooglePlayGameLike");
    EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://social.test/s", "https://store.test/g"}));
}

TEST_F(OtherSceneMTest, ShellPanelsLieAboveTheGame) {
    start();
    const auto& order = host->screen()->elements().all();
    auto position = [&](const std::string& address) {
        // The index in all() stands for the stacking order: a later element lies above an earlier
        // one.
        return std::find(order.begin(), order.end(), &element(address)) - order.begin();
    };
    for (const char* panel : {"OtherSceneM.exitPanel", "OtherSceneM.noInternetWarning"}) {
        EXPECT_EQ(element(panel).parent(), &host->screen()->elements().root()) << panel;
        EXPECT_GT(position(panel), position("SceneManager.GameP")) << panel;
        EXPECT_EQ(element(panel).role(), "dialog") << panel;
    }
}

}  // namespace
