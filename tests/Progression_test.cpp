// Rebirth, the hash-algorithm bonus and the map, where the runner cannot show it: every drawn
// multiplier, the rounding of ties, and the delays and redraws standing still with the game clock.
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/Algorithms.h"
#include "game/MapSystem.h"
#include "game/RebirthSystem.h"
#include "game/SceneManager.h"
#include "host/Network.h"

namespace {

// Starts a whole game for each fixture test and reads or drives its controllers directly. The
// tests check the element tree against addresses and panels, the multipliers drawn by Algorithms,
// the delays while the network is off, and the area outputs against the production total. Time
// passes only as a test calls frames(), so waits are written as frame counts at 60 a second. The
// rounding test needs no game and stands outside the fixture.
struct ProgressionTest : GameFixture {
    SwitchableNetwork network;
    void SetUp() override {
        // Set before startGame(), so the game comes up on the network that a test can switch off.
        networkService = &network;
        startGame();
    }
    // These three ask for the controller on each call instead of keeping a reference, so a test
    // that calls restart() reads the current one afterwards.
    Algorithms& algorithms() { return controller<Algorithms>("Algorithms"); }
    RebirthSystem& rebirth() { return controller<RebirthSystem>("RebirthSystem"); }
    MapSystem& map() { return controller<MapSystem>("MapSystem"); }
};

// Each element the three controllers keep, under its documented address and in its panel.
TEST_F(ProgressionTest, TheControllersKeepTheirElementsUnderTheirDocumentedNamesInTheirPanels) {
    ElementTree& tree = host->screen()->elements();
    SceneManager& scene = controller<SceneManager>("SceneManager");
    struct Check {
        const Element* element;
        std::string address;
        const Panel* panel;  // the panel it must sit in; null for one above the game
    };
    RebirthSystem& r = rebirth();
    std::vector<Check> checks = {
        {r.CCashIRebirth, "RebirthSystem.CCashIRebirth", scene.Rebirth},
        {r.FCashIRebirth, "RebirthSystem.FCashIRebirth", scene.Rebirth},
        {r.CExpRebirth, "RebirthSystem.CExpRebirth", scene.Rebirth},
        {r.FExpRebirth, "RebirthSystem.FExpRebirth", scene.Rebirth},
        {r.CRebirthNum, "RebirthSystem.CRebirthNum", scene.Rebirth},
        {r.FRebirthNum, "RebirthSystem.FRebirthNum", scene.Rebirth},
        {r.RebirthPrice, "RebirthSystem.RebirthPrice", scene.Rebirth},
        {r.RebirthSliderFill, "RebirthSystem.RebirthSliderFill", scene.Rebirth},
        {r.RebirthButtonFalse, "RebirthSystem.RebirthButtonFalse", scene.Rebirth},
        {r.EnoughMoneyRebirth, "RebirthSystem.EnoughMoneyRebirth", scene.Rebirth},
        {r.EnoughRebirthPrice, "RebirthSystem.EnoughRebirthPrice", scene.Rebirth},
        {r.TradeCRebirthMulti, "RebirthSystem.TradeCRebirthMulti", scene.Trade},
        {map().mapRebirth, "MapSystem.mapRebirth", scene.Maps},
        {algorithms().InfoObject, "Algorithms.InfoObject", nullptr},
    };
    // Areas count from 1 and the arrays from 0: area 3 is index 2, under
    // "MapSystem.mapsArea3Income".
    for (int area = 1; area <= areaCount; ++area) {
        const std::string n = std::to_string(area);
        checks.push_back({map().mapsAreaIncome[area - 1], "MapSystem.mapsArea" + n + "Income", scene.Maps});
        // Area 1 is checked for its income text alone; the unlock and entry checks start at area
        // 2.
        if (area == 1)
            continue;
        checks.push_back({map().areaUnlock[area - 1], "MapSystem.area" + n + "Unlock", scene.Maps});
        checks.push_back({map().areaEntry[area - 1], "MapSystem.area" + n, scene.Maps});
        // The entry holds the area's travel button, so hiding it takes the button off the map.
        EXPECT_EQ(tree.find("SceneManager.GoArea" + n)->parent(), map().areaEntry[area - 1]);
    }
    // The rows hold pointers to members, so one loop reaches each algorithm's own text and object
    // fields.
    for (const Algorithms::AlgorithmRow& row : Algorithms::algorithmTable()) {
        const std::string field = row.fieldName;
        checks.push_back({algorithms().*row.text, "Algorithms." + field + "Text", scene.AlgorithmsP});
        checks.push_back({algorithms().*row.object, "Algorithms." + field + "Object", scene.AlgorithmsP});
    }
    for (const Check& c : checks) {
        // Has to be an ASSERT, since the lines below dereference the element.
        ASSERT_NE(c.element, nullptr) << c.address;
        EXPECT_EQ(c.element->address(), c.address);
        EXPECT_EQ(tree.find(c.address), c.element) << c.address;
        const Element* up = c.element->parent();
        // Climbs until it meets the expected panel or the root. An element in the wrong panel ends
        // at the root and a detached one at null, so both fail the comparison below when a panel
        // is expected.
        while (up && up != c.panel && up != &tree.root())
            up = up->parent();
        EXPECT_EQ(up, c.panel ? static_cast<const Element*>(c.panel) : &tree.root()) << c.address;
    }
}

// Half to even at the cents: 0.125 is 12.5 cents and goes down to 12, 0.375 is 37.5 and goes up to
// 38. Rounding halves up would give 0.13 for the first.
TEST(AlgorithmsRounding, TiesAtTheCentsGoToTheEvenNeighbour) {
    struct Case {
        float in;
        float out;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties.
    const Case cases[] = {{0.125f, 0.12f}, {0.375f, 0.38f}, {0.01f, 0.01f},  {2.0f, 2.0f},
                          {1.234f, 1.23f}, {1.236f, 1.24f}, {0.0149f, 0.01f}};
    for (const Case& c : cases)
        EXPECT_EQ(Algorithms::roundToCents(c.in), c.out) << c.in;
}

TEST_F(ProgressionTest, EveryDrawnMultiplierIsOneOfTheCentsFromOneHundredthToTwo) {
    // Both start outside the allowed range on the far side, so the first draw replaces them.
    float lowest = 3;
    float highest = 0;
    for (int draw = 0; draw < 2000; ++draw) {
        algorithms().SetRandomValues();
        for (const Algorithms::AlgorithmRow& row : Algorithms::algorithmTable()) {
            const float value = algorithms().*row.value;
            ASSERT_GE(value, 0.01f);
            ASSERT_LE(value, 2.0f);
            // A whole number of cents survives the trip through the nearest integer unchanged; a
            // value such as 1.234 would come back as 1.23 and fail.
            ASSERT_EQ(value, std::nearbyint(value * 100.0f) / 100.0f) << value;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    // Spread over the whole range, not stuck at one value.
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 1.95f);
}

TEST_F(ProgressionTest, TheSeedDecidesTheDraws) {
    const float first = algorithms().MD5Value;
    // Seeded before restart(), because the values are drawn while the game starts. The match also
    // relies on the first start having used the same seed.
    random.seed(1);
    restart();
    EXPECT_EQ(algorithms().MD5Value, first);
}

TEST_F(ProgressionTest, NoRedrawAndNoDelayRunsWhileTheGameClockStandsStill) {
    frames(1);
    const float before = algorithms().SHA3Value;
    // The game clock stops with the network (at the next connectivity check, within 3 s).
    network.online = false;
    frames(60 * 3);
    // Read only after the 3 s, since the clock may still run until the connectivity check notices
    // the loss.
    const float redrawClock = algorithms().timeSinceLastChange;
    data().Cash = BigAmount(1);
    call("RebirthSystem.RebirthButton", "Rebirth");
    // Despite its name, the flag goes up on a press with only 1 in cash and drops again when the
    // delay has run out.
    ASSERT_TRUE(rebirth().isEnoughRebirth);
    frames(60 * 200);
    EXPECT_EQ(algorithms().SHA3Value, before);
    EXPECT_EQ(algorithms().timeSinceLastChange, redrawClock);
    // One frame plus 3 s is 181 frames, about 3.02 s, the most the clock can have gathered before
    // it stopped.
    EXPECT_LT(redrawClock, 3.1f);
    EXPECT_TRUE(rebirth().isEnoughRebirth);
    EXPECT_FALSE(rebirth().RebirthButtonFalse->enabled());

    network.online = true;
    // Up to 3 s pass before the next check sees the network again, which leaves about 3 s for the
    // delay itself.
    frames(60 * 6 + 2);
    EXPECT_FALSE(rebirth().isEnoughRebirth);
    EXPECT_TRUE(rebirth().RebirthButtonFalse->enabled());
}

TEST_F(ProgressionTest, TheSevenAreaOutputsAddUpToTheProductionTick) {
    data().energy(1, 1).num = 1;  // far short of the demand below, so every area is slowed
    for (int area = 1; area <= areaCount; ++area) {
        // A different count in each area gives each its own share, so a mixed-up area index
        // changes the result. The counts 1 to 7 add up to 28, and at 1000 each the demand is
        // 28000.
        data().gpu(area, 1).num = area;
        data().gpu(area, 1).utili = BigAmount(1000);
    }
    BigAmount sum;
    for (int area = 1; area <= areaCount; ++area)
        sum += map().PerSecCalculateArea(area);
    EXPECT_NEAR(sum.toDouble(), base().GPUTotalCoinsPerS().toDouble(), 1e-12);
    // Worked out by hand, since the sum above would still match if both sides shared a mistake.
    // Area 3 has 3 units, and a supply of 1500 against 28000 slows them to about 5.4 percent.
    EXPECT_NEAR(map().PerSecCalculateArea3().toDouble(),
                (data().gpu(3, 1).power * BigAmount(3) * BigAmount(1500) / BigAmount(28000)).toDouble(),
                1e-12);
}

// Each area's documented rebirth count, written out here: one rebirth short the map shows the
// lock and the player cannot travel there; at the count the entry shows and takes the player in.
TEST_F(ProgressionTest, EachAreaOpensAtItsDocumentedRebirthCount) {
    const struct {
        int area;
        int32_t needed;
    } cases[] = {{2, 5}, {3, 10}, {4, 25}, {5, 50}, {6, 75}, {7, 100}};
    SceneManager& scene = controller<SceneManager>("SceneManager");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " at " << c.needed << " rebirths");
        const std::string n = std::to_string(c.area);
        Button& travel = element<Button>("SceneManager.GoArea" + n);
        EXPECT_EQ(text("GameScene.MapArea" + n + "Needs"),
                  "Opens at " + std::to_string(c.needed) + " rebirths");

        call("SceneManager.ChangeMapArea", "GoArea1");
        call("SceneManager.GameAndClose", "MapsOpen");
        data().RebirthNum = c.needed - 1;
        frames(1);
        EXPECT_TRUE(element<Panel>("MapSystem.area" + n + "Unlock").shown());
        EXPECT_FALSE(element<Panel>("MapSystem.area" + n).shown());
        EXPECT_FALSE(travel.press());
        EXPECT_FALSE(scene.gpuPanel(c.area)->shown());

        data().RebirthNum = c.needed;
        frames(1);
        EXPECT_FALSE(element<Panel>("MapSystem.area" + n + "Unlock").shown());
        EXPECT_TRUE(element<Panel>("MapSystem.area" + n).shown());
        EXPECT_TRUE(travel.press());
        EXPECT_TRUE(scene.gpuPanel(c.area)->shown());
        EXPECT_FALSE(scene.Maps->shown());
    }
}

}  // namespace
