// What the potion and experience scenarios cannot see: the log of a catch-up without a readable
// save time, and the wiring of the inventory panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "game/PotionsSystem.h"
#include "game/SceneManager.h"
#include "game/base/OfflineTime.h"

namespace {

// Drives the potion system inside the game fixture and checks the effects on the player record,
// the log and the scene. The catch-up test sets the stored save time and a running timer before
// calling the system directly. The panel test opens the panel through the scene manager, then
// presses each use button and reads the result from the record through the kind's member pointers.
struct PotionsTest : GameFixture {
    PotionsSystem& potions() { return controller<PotionsSystem>("PotionsSystem"); }
    long logLines(const std::string& part) {
        return std::count_if(log.entries().begin(), log.entries().end(),
                             [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; });
    }
};

TEST_F(PotionsTest, CatchUpWithoutAReadableSaveTimeChargesNothingAndLogsOneLine) {
    for (const char* stored : {"", "soon", "12abc"}) {
        // Emptied for each stored value, so the single expected line belongs to this case alone.
        log.clear();
        data().gameTimeBottomAd = true;
        data().Mining2xTimer = 3600;
        if (*stored)
            preferences.setString(OfflineTime::key, stored);
        else
            preferences.deleteKey(OfflineTime::key);
        clock.advance(5000);
        potions().GameTimerOfflineAd();
        EXPECT_EQ(data().Mining2xTimer, 3600) << '"' << stored << '"';
        EXPECT_EQ(logLines("OfflineTime"), 1) << '"' << stored << '"';
    }
}

TEST_F(PotionsTest, EveryKindHasItsLabelsAndAUseButtonOnThePanel) {
    auto& scene = controller<SceneManager>("SceneManager");
    scene.GameAndClose("PotionsOpen");
    for (size_t i = 0; i < PotionsSystem::kinds().size(); ++i) {
        const PotionKind& kind = PotionsSystem::kinds()[i];
        const std::string name = kind.name;
        EXPECT_EQ(potions().timeLabels[i], &element<Label>("PotionsSystem." + name + "Time"));
        EXPECT_EQ(potions().amountLabels[i], &element<Label>("PotionsSystem." + name + "AmountText"));
        auto& use = element<Button>(std::string("GameScene.") + kind.useId);
        // Climbs from the button towards the root; running out of parents before meeting the panel
        // means the button is placed elsewhere.
        for (const Element* e = &use; e; e = e->parent()) {
            if (e == scene.Potions)
                break;
            ASSERT_NE(e->parent(), nullptr) << kind.useId << " lies outside the potions panel";
        }
        // Exactly one potion is in stock, so a press must take the amount to 0 and start the
        // timer.
        data().*kind.amount = 1;
        ASSERT_TRUE(use.press(nullptr)) << kind.useId;
        EXPECT_EQ(data().*kind.amount, 0) << kind.useId;
        EXPECT_EQ(data().*kind.timer, PotionsSystem::useSeconds) << kind.useId;
    }
}

}  // namespace
