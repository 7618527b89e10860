// The one sound manager: it outlives screen changes while later ones remove themselves, it takes
// each new screen's toggles (also when that screen was built beside the old one), and every
// button a player presses plays the click effect.
#include <algorithm>

#include "GameFixture.h"
#include "game/SoundManager.h"
#include "host/testing/RecordingAudio.h"

namespace {

struct SoundTest : GameFixture {
    RecordingAudio audio;
    void SetUp() override {
        audioService = &audio;
        startGame();
    }
    SoundManager& sound() { return *SoundManager::Instance; }
    bool shown(const std::string& address) { return element<Image>(address).shown(); }
};

TEST_F(SoundTest, ASecondSoundManagerRemovesItselfAndTheFirstPlaysOn) {
    SoundManager* first = SoundManager::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(audio.takePlayed(), std::vector<std::string>{"played music"});

    auto second =
        std::make_unique<SoundManager>(preferences, audio.makeSource("music"), audio.makeSource("effects"));
    EXPECT_EQ(audio.liveSources("music"), 2);
    EXPECT_EQ(&SoundManager::Awake(*host, std::move(second)), first);
    EXPECT_EQ(audio.liveSources("music"), 1) << "the second one's sources went with it";

    restart();
    restart();
    EXPECT_EQ(SoundManager::Instance, first);
    EXPECT_EQ(audio.liveSources("music"), 1);
    EXPECT_EQ(audio.liveSources("effects"), 1);
    EXPECT_TRUE(audio.takePlayed().empty()) << "the music started again";
}

TEST_F(SoundTest, TheKeptManagerShowsAndChangesTheToggleOfEachNewScreen) {
    call("SoundManager.OnButtonPress");
    restart();
    EXPECT_FALSE(shown("SoundManager.soundOnIcon"));
    EXPECT_TRUE(shown("SoundManager.soundOffIcon"));

    // A screen built in the background while this one still runs: the old screen's end must
    // leave the new one's toggles with the manager.
    host->loadScreenAsync(gameSceneName);
    frames(2);
    call("SoundManager.OnButtonPress");
    EXPECT_TRUE(shown("SoundManager.soundOnIcon"));
    EXPECT_FALSE(shown("SoundManager.soundOffIcon"));
    EXPECT_EQ(preferences.getInt("muted"), 0);
    EXPECT_EQ(audio.muted("music"), false);
}

TEST_F(SoundTest, EveryButtonAPlayerPressesPlaysTheClickAndACallPlaysNothing) {
    frames(1);
    audio.takePlayed();
    call("SceneManager.SettingsOpenClose", "SettingsOpen");
    EXPECT_TRUE(audio.takePlayed().empty());
    call("SceneManager.SettingsOpenClose", "SettingsClose");

    // Press each button on screen once, from the main panel; whatever it opens, its press clicks.
    int pressed = 0;
    for (Element* e : host->screen()->elements().all()) {
        auto* button = dynamic_cast<Button*>(e);
        if (!button || button->handlerId() == "ConfirmExit")
            continue;
        const auto played = audio.takePlayed().size();
        EXPECT_EQ(played, 0u);
        // A button behind what an earlier press opened is reached the way a player reaches it:
        // with the overlays closed.
        std::string refusal;
        bool wasPressed = button->press(&refusal);
        if (!wasPressed && refusal.rfind("behind ", 0) == 0) {
            call("SceneManager.GameS");
            wasPressed = button->press();
        }
        if (!wasPressed)
            continue;
        ++pressed;
        const auto clicks = audio.takePlayed();
        EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "played click"), 1) << button->address();
    }
    EXPECT_GT(pressed, 20);
}

}  // namespace
