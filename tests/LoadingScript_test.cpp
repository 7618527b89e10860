// The loading screen: what it shows for a load's progress, and the load itself held by the front
// end's part (the download) until that part completes, then built, then shown.
#include <gtest/gtest.h>

#include "MemoryHost.h"
#include "game/LoadingScript.h"
#include "game/scene/LoadingScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

namespace {

struct ProgressCase {
    float progress;
    float bar;
    const char* text;
};

// The same cases as tests/e2e/loading.test.mjs, which checks the page's copy of the rule.
const ProgressCase progressCases[] = {
    {0.0f, 0.0f, "0 %"},        {0.45f, 0.5f, "50 %"},
    {0.9f, 1.0f, "100 %"},  // a built screen waiting to be shown is a full bar
    {1.0f, 1.0f, "100 %"},      {0.3f, 0.33333334f, "33.33334 %"},
    {0.0009f, 0.001f, "0.1 %"}, {0.09f, 0.1f, "10 %"},
    {-0.5f, 0.0f, "0 %"},
};

TEST(LoadingScript, ShowsTheProgressOverNinetyPercentInGeneralNumberForm) {
    for (const ProgressCase& c : progressCases) {
        const float bar = LoadingScript::barValue(c.progress);
        EXPECT_FLOAT_EQ(bar, c.bar) << c.progress;
        EXPECT_EQ(LoadingScript::percentText(bar), c.text) << c.progress;
    }
}

struct LoadingHost : MemoryHost, ::testing::Test {
    int builds = 0;

    void SetUp() override {
        host.registerScreen("GameScene", [this](AppHost&) {
            ++builds;
            return std::make_unique<Screen>("GameScene");
        });
        registerLoadingScene(host);
    }
    std::string percent() {
        return host.screen()->elements().findAs<Label>("LoadingScript.loadingPercent")->text();
    }
    float bar() { return host.screen()->elements().findAs<Slider>("LoadingScript.loadingSlider")->value(); }
};

TEST_F(LoadingHost, WaitsForTheDownloadThenBuildsAndShowsTheGameScreen) {
    auto gate = std::make_shared<LoadGate>();
    gate->share = 0.765f;  // the download is 85 % of the bar
    host.setLoadGate(gate);
    ASSERT_TRUE(host.loadScreen(loadingSceneName));
    EXPECT_EQ(percent(), "0 %");

    gate->progress = 0.4f;
    for (int i = 0; i < 5; ++i)
        host.frame(1.0 / 60);
    EXPECT_EQ(builds, 0) << "built before the download completed";
    EXPECT_EQ(percent(), "34 %");
    EXPECT_FLOAT_EQ(bar(), 0.34f);

    gate->complete = true;
    host.frame(1.0 / 60);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(host.screen()->name(), loadingSceneName);
    EXPECT_EQ(percent(), "100 %");
    host.frame(1.0 / 60);
    EXPECT_EQ(host.screen()->name(), "GameScene");
    EXPECT_EQ(builds, 1);
}

TEST_F(LoadingHost, WithoutADownloadTheScreenIsBuiltInTheFirstFrame) {
    ASSERT_TRUE(host.loadScreen(loadingSceneName));
    host.frame(1.0 / 60);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(percent(), "100 %");
    host.frame(1.0 / 60);
    EXPECT_EQ(host.screen()->name(), "GameScene");
}

TEST_F(LoadingHost, ADownloadCompleteBeforeTheGameStartsBeginsAtItsShare) {
    auto gate = std::make_shared<LoadGate>();
    gate->share = 0.765f;
    gate->complete = true;
    host.setLoadGate(gate);
    ASSERT_TRUE(host.loadScreen(loadingSceneName));
    // The page's own bar stood at 85 % when the game took over; it does not fall back.
    EXPECT_EQ(percent(), "85 %");
}

}  // namespace
