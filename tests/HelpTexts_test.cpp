// The help texts' durations and the farm's rack fill and motion: the arithmetic behind what the
// player reads and sees.
#include <gtest/gtest.h>

#include "game/FarmView.h"
#include "game/HelpTexts.h"

TEST(HelpTexts, DurationsReadInTheTwoLargestUnits) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 s"},
        {0.2, "1 s"},
        {59, "59 s"},
        {60, "1 min"},
        {125, "2 min 5 s"},
        {3600, "1 h"},
        {3 * 3600 + 1200, "3 h 20 min"},
        {86400 + 7200, "1 d 2 h"},
        {999.0 * 86400, "999 d"},
        {1000.0 * 86400, "more than 1000 d"},
        {1.0 / 0.0, "more than 1000 d"},
        {-5, "0 s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpTexts::durationText(c.seconds), c.text) << c.seconds;
}

TEST(FarmView, RackFillGroupsPastItsSlots) {
    struct Case {
        int32_t owned;
        float fill;
    };
    // Up to 8 one unit each; then ceil(owned / 8) GPUs a unit, the units rounded up.
    const Case cases[] = {{0, 0},  {-3, 0},     {1, 0.125f},  {8, 1},      {9, 0.625f},
                          {16, 1}, {17, 0.75f}, {20, 0.875f}, {1000000, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FarmView::rackFill(c.owned), c.fill) << c.owned;
}

TEST(FarmView, MotionFollowsTheMiningShareAndStandsWithTheClock) {
    struct Case {
        int32_t production, demand;
        bool clockRuns;
        float speed;
    };
    const Case cases[] = {
        {100, 0, true, 0},       // nothing to run
        {100, 100, true, 1},     // covered
        {300, 100, true, 1},     // more than covered is no faster
        {50, 100, true, 0.5f},   // half the energy, half the speed
        {1, 1000, true, 0.05f},  // a trickle still moves
        {0, 1000, true, 0},      // no energy, no mining
        {100, 100, false, 0},    // the clock stands
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(FarmView::motionSpeed(BigAmount(c.production), BigAmount(c.demand), c.clockRuns),
                        c.speed)
            << c.production << "/" << c.demand;
    }
}
