// The fixed-rate stepping of a display's frames: whatever the refresh rate, the game gets the same
// frames per second, so rules that count frames earn the same.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameFixture.h"
#include "MemoryHost.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/FixedStep.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

namespace {

// Feeds display-frame lengths to a FixedStep and counts the steps of one sixtieth of a second that
// come back, first from advance() alone, then through run(), which drives a whole game host. The
// stepper carries time over from one call to the next, so each measurement starts with a new one
// and the order of calls within a test matters.
constexpr double step = 1.0 / 60.0;
// Caps one call at 20 steps, a third of a second of game time.
constexpr int maxSteps = 20;

// Steps due over `seconds` of display frames, each `frame` long (or alternating with `other`).
int stepsOver(double seconds, double frame, double other = 0) {
    FixedStep stepper;
    int steps = 0;
    double elapsed = 0;
    // The small margin absorbs rounding in the sum: 600 frames of 1/60 may add up to just under 10
    // and would otherwise let one frame too many through.
    for (int i = 0; elapsed < seconds - 1e-9; ++i) {
        const double dt = other > 0 && i % 2 ? other : frame;
        steps += stepper.advance(dt, step, maxSteps);
        elapsed += dt;
    }
    return steps;
}

TEST(FixedStep, EveryRefreshRateGetsSixtyStepsASecond) {
    struct Case {
        const char* name;
        double frame;
        double other;
    };
    // Each jitter pair adds up to two even frames: 0.0146 and 1/30 - 0.0146 make 1/30, so the
    // average rate is still 60 Hz.
    const Case cases[] = {
        {"60 Hz", 1.0 / 60, 0},
        {"120 Hz", 1.0 / 120, 0},
        {"144 Hz", 1.0 / 144, 0},
        {"75 Hz", 1.0 / 75, 0},
        {"30 Hz", 1.0 / 30, 0},
        {"60 Hz rounded down", 0.01666, 0},
        {"60 Hz with jitter", 0.0146, 1.0 / 30 - 0.0146},
        {"120 Hz with jitter", 0.007, 1.0 / 60 - 0.007},
    };
    for (const Case& c : cases) {
        // Ten seconds at 60 steps each. The tolerance of one covers the part of a step left over
        // at the end.
        EXPECT_NEAR(stepsOver(10, c.frame, c.other), 600, 1) << c.name;
    }
}

TEST(FixedStep, ADisplayAtSixtyHertzGetsOneStepEveryFrameDespiteJitter) {
    FixedStep stepper;
    for (int i = 0; i < 600; ++i) {
        // Frames alternate between about 14.7 and 18.7 ms. Plain accumulation would give 0 steps
        // for the first and 2 for the second, which would show as stutter.
        const double dt = i % 2 ? 1.0 / 60 + 0.002 : 1.0 / 60 - 0.002;
        ASSERT_EQ(stepper.advance(dt, step, maxSteps), 1) << "frame " << i;
    }
}

TEST(FixedStep, ALongGapCatchesUpABoundedAmountAndDropsTheRest) {
    FixedStep stepper;
    // Five seconds are 300 steps, of which 20 run. The next call gives 1 and not another 20, so
    // the rest was dropped and not saved up.
    EXPECT_EQ(stepper.advance(5.0, step, maxSteps), maxSteps);
    EXPECT_EQ(stepper.advance(step, step, maxSteps), 1);
    EXPECT_EQ(stepper.advance(step / 2, step, maxSteps), 0);
    EXPECT_EQ(stepper.advance(step / 2, step, maxSteps), 1);
}

TEST(FixedStep, NoTimeNoStep) {
    FixedStep stepper;
    EXPECT_EQ(stepper.advance(0, step, maxSteps), 0);
    EXPECT_EQ(stepper.advance(-1, step, maxSteps), 0);
    EXPECT_EQ(stepper.advance(std::numeric_limits<double>::quiet_NaN(), step, maxSteps), 0);
    // An ordinary step still counts as one, so neither the negative time nor the NaN stayed in the
    // stepper's carried time.
    EXPECT_EQ(stepper.advance(step, step, maxSteps), 1);
}

// A screen loaded in the background: the frame that builds it and the frame that shows it each end
// a run of due frames (the page draws in between), and the frames they left are run later.
TEST(FixedStepScreens, BuildingOrShowingAScreenEndsTheRunAndNoFrameIsLost) {
    MemoryHost memory;
    AppHost& host = memory.host;
    host.registerScreen("Loading", [](AppHost&) { return std::make_unique<Screen>("Loading"); });
    host.registerScreen("Game", [](AppHost&) { return std::make_unique<Screen>("Game"); });
    ASSERT_TRUE(host.loadScreen("Loading"));
    auto load = host.loadScreenAsync("Game");
    FixedStep stepper;
    const uint64_t start = host.frameCount();

    EXPECT_EQ(stepper.run(host, 10 * step), 1);  // the first of ten due builds the screen
    EXPECT_FALSE(load->done);
    EXPECT_EQ(stepper.run(host, step), 1);  // the next one shows it
    EXPECT_TRUE(load->done);
    EXPECT_EQ(host.screen()->name(), "Game");
    EXPECT_EQ(stepper.run(host, step), 10);  // the nine left, and this call's own
    EXPECT_EQ(stepper.run(host, step), 1);   // and from then on one a display frame
    EXPECT_EQ(host.frameCount() - start, 13u);
}

// The whole game driven by display frames: experience (per frame) and BTC (per second) come out
// the same at 60, 120 and 144 Hz.
struct FixedStepGame : GameFixture {
    // Replaces the base SetUp so that each test starts the game itself; play() starts a new one on
    // every call.
    void SetUp() override {}
    struct Earned {
        BigAmount xp;
        BigAmount btc;
        uint64_t frames;
    };
    Earned play(double refreshHz, double seconds) {
        startGame();
        frames(1);
        data().gpu(1, 1).num = 1;
        data().gpu(1, 1).power = BigAmount(1);
        // Far above the roughly 600 earned in a run, so the target is not reached while measuring.
        data().TargetXp = BigAmount(1e12);
        frames(1);  // the rate of 1 BTC/s is in place
        // Cleared after the warm-up frames, so that only what the display frames earn is counted.
        data().CurrentXp = BigAmount();
        data().BTC = BigAmount();
        const uint64_t before = host->frameCount();
        FixedStep stepper;
        // Rounded because the product may fall just below a whole number, and plain truncation
        // would then lose a frame.
        const auto displayFrames = static_cast<int>(std::lround(seconds * refreshHz));
        for (int i = 0; i < displayFrames; ++i)
            stepper.run(*host, 1.0 / refreshHz);
        return {data().CurrentXp, data().BTC, host->frameCount() - before};
    }
};

TEST_F(FixedStepGame, AFasterScreenEarnsTheSame) {
    const Earned at60 = play(60, 10);
    EXPECT_NEAR(at60.xp.toDouble(), 600, 1);  // 1 a frame
    // The tolerance is a little over one frame's earnings, 1/60 of a BTC.
    EXPECT_NEAR(at60.btc.toDouble(), 10, 0.02);
    for (double hz : {120.0, 144.0}) {
        const Earned faster = play(hz, 10);
        EXPECT_NEAR(static_cast<double>(faster.frames), static_cast<double>(at60.frames), 1) << hz;
        EXPECT_NEAR(faster.xp.toDouble(), at60.xp.toDouble(), 1) << hz;
        EXPECT_NEAR(faster.btc.toDouble(), at60.btc.toDouble(), 0.02) << hz;
    }
}

TEST_F(FixedStepGame, AGapRunsTheHostsCapOfFramesEachOfOneSixtieth) {
    startGame();
    host->maxFrameSeconds = 0.5;
    FixedStep stepper;
    const uint64_t frames = host->frameCount();
    const double realTime = host->realTime();
    // Half a second at 60 steps a second is 30, however long the gap was.
    EXPECT_EQ(stepper.run(*host, 3600), 30);
    EXPECT_EQ(host->frameCount() - frames, 30u);
    EXPECT_NEAR(host->realTime() - realTime, 0.5, 1e-9);
}

TEST_F(FixedStepGame, NoFrameRunsAfterTheGameAskedToQuit) {
    startGame();
    host->quit();
    FixedStep stepper;
    const uint64_t before = host->frameCount();
    // A quarter of a second would otherwise be due 15 frames.
    EXPECT_EQ(stepper.run(*host, 0.25), 0);
    EXPECT_EQ(host->frameCount(), before);
}

}  // namespace
