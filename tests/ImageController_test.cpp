// The timed image follows its two delay settings on the game clock.
#include "game/ImageController.h"
#include "GameFixture.h"

namespace {

struct ImageDelays : GameFixture {
    void SetUp() override {
        std::string error;
        // The delays go into the settings before the game starts. They differ, 30 s against 4 s,
        // so swapping the two would fail the test.
        ASSERT_TRUE(
            config->settings.applyJson(R"({"imageActivationDelay": 30, "imageDeactivationDelay": 4})", error))
            << error;
        startGame();
    }
    bool imageShown() { return element<Image>("ImageController.imageComponent").shown(); }
};

TEST_F(ImageDelays, TheImageComesUpAndGoesAwayAfterTheSetDelays) {
    // At 60 frames a second, 30 s is 1800 frames: the image is still hidden at 1794 and shown at
    // 1800. The 4 s that follow are checked the same way, at 234 and 240 frames.
    frames(30 * 60 - 6);
    EXPECT_FALSE(imageShown());
    frames(6);
    EXPECT_TRUE(imageShown());
    const std::string firstTip = text("ImageController.tipText");
    EXPECT_FALSE(firstTip.empty());
    frames(4 * 60 - 6);
    EXPECT_TRUE(imageShown());
    frames(6);
    EXPECT_FALSE(imageShown());
    frames(30 * 60);
    EXPECT_TRUE(imageShown());
    EXPECT_NE(text("ImageController.tipText"), firstTip) << "each appearance shows the next tip";
}

}  // namespace
