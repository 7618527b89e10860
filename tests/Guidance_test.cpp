// What guides and answers a new player around the rules: the feedback on each press, the hint
// until the first sale, the sell button held back without a price, the energy warning's room,
// the guide's content, the exit panel's safe first button and the marks of the current area.
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "game/AreaMarks.h"
#include "game/FirstSaleHint.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/CryptoMethods.h"

namespace {

// Drives the game screen as a player would and checks the words, labels and panels that answer. A
// test writes the record through `data()`, often saves and reloads it so the buttons follow, then
// presses a button by its address or calls a handler directly, steps frames and reads the result
// from the labels. `press` goes through the button, while `call` reaches the handler without it, a
// difference the selling tests rely on. Many shown states change only as frames pass, so `frames`
// has to run between a change to the record and the check of what is shown.
struct GuidanceTest : ShopFixture {
    Button& button(const std::string& address) { return element<Button>(address); }
    const std::string& feedback() { return text("ActionFeedback.message"); }
    // Writes the price straight into the updater, then runs one frame so that what depends on it,
    // such as the sell button, has caught up before the next check.
    void setPrice(double price) {
        controller<BitcoinUpdater>("BitcoinUpdater").bitcoinValue = price;
        frames(1);
    }
    Panel& panel(const std::string& address) { return element<Panel>(address); }
};

// One press through the shop and the words it gives.
struct FeedbackCase {
    const char* name;
    std::function<void(GuidanceTest&)> arrange;  // the record before the press (saved, so the
                                                 // buttons follow it), then any change after
    const char* button;
    // The exact words expected. Empty means that no message may appear; null means that the test
    // builds the words from what the record shows was paid.
    const char* says;
};

// Saves whatever the case has already changed together with the Cash. A change that the buttons
// should know of goes before this call, and one that they should not know of goes after it.
void richAndSaved(GuidanceTest& t) {
    t.data().Cash = BigAmount(10000000);
    t.saveAndReload();
}

// Each case starts from a new record, so the order of the rows does not matter and no row may
// count on what an earlier one bought.
const std::vector<FeedbackCase> feedbackCases = {
    {"a purchase says what it bought and paid", [](GuidanceTest&) {}, "ProductionMaxBuy.GPU1Button",
     "Bought 1 GPU 1 for $125"},
    {"a batch of ten in another area, energy",
     [](GuidanceTest& t) {
         richAndSaved(t);
         t.call("SceneManager.ChangeMapArea", "GoArea2");
         t.call("SceneManager.ChangeMapArea", "GameEnergy");
         // One change of mode takes the batch from 1 to 10, which is why the check looks for ten
         // sources.
         t.call("ProductionMaxBuy.ChangeBuyMode");
         t.frames(1);
     },
     "ProductionMaxBuy.Energy1ButtonA2", nullptr},  // the price is read from the record below
    {"a sale of hardware says what it paid",
     [](GuidanceTest& t) {
         // Something must be owned before it can be sold. The $25 paid back is a fifth of the $125
         // the first case pays.
         t.data().gpu(1, 1).num = 3;
         t.saveAndReload();
         t.call("ChangeBuySell.ToggleBuySell");
     },
     "ProductionMaxBuy.GPU1ButtonSell", "Sold 1 GPU 1 for $25"},
    {"an unlock says what it cost", richAndSaved, "UnlockProduct.UnlockGPUP3", "GPU 3 unlocked for $8.00K"},
    // The buttons follow the last save, so for half a second a purchase can meet too little Cash.
    {"a purchase refused for Cash says why, beside the notice",
     [](GuidanceTest& t) {
         richAndSaved(t);
         // Lowered after the save: the button still goes by the saved 10000000 and takes the
         // press, while the purchase itself meets 100, less than the 125 it needs. Set before the
         // save, the 100 would be overwritten.
         t.data().Cash = BigAmount(100);
     },
     "ProductionMaxBuy.GPU1Button", "Not enough Cash: 1 GPU 1 costs $125"},
    {"a purchase refused for slots says how full they are",
     [](GuidanceTest& t) {
         t.data().SlotLimit = BigAmount(1);  // the starting energy source takes it
         richAndSaved(t);
     },
     "ProductionMaxBuy.GPU1Button", "No free slots left (1/1)"},
    {"a batch larger than the free slots says how many are free",
     [](GuidanceTest& t) {
         // The starting energy source takes one of the 6 slots, leaving 5 for a batch of 10. The
         // whole batch is refused rather than cut down to fit.
         t.data().SlotLimit = BigAmount(6);
         richAndSaved(t);
         t.call("ProductionMaxBuy.ChangeBuyMode");
         t.frames(1);
     },
     "ProductionMaxBuy.GPU1Button", "Only 5 free slots for 10 GPU 1"},
    {"a refused unlock says nothing (its button gets a cue)", [](GuidanceTest&) {},
     "UnlockProduct.UnlockGPUP10", ""},
    {"a press outside the shop says nothing", [](GuidanceTest&) {}, "SceneManager.StoreOpen", ""},
};

TEST_F(GuidanceTest, EachShopPressSaysWhatItDid) {
    for (const FeedbackCase& c : feedbackCases) {
        SCOPED_TRACE(c.name);
        restart();
        data() = PlayerData();
        saveAndReload();
        ASSERT_EQ(feedback(), "");
        c.arrange(*this);
        // Read after the arranging, which may itself set the Cash, so the difference is what the
        // press alone cost.
        const BigAmount cashBefore = data().Cash;
        press(c.button);
        if (c.says) {
            EXPECT_EQ(feedback(), c.says);
        } else {
            // Ten energy sources of kind 1 in area 2 at the record's own price.
            const BigAmount paid = cashBefore - data().Cash;
            EXPECT_EQ(data().energy(2, 1).num, 10);
            EXPECT_EQ(feedback(), "Bought 10 Energy 1 for $" + CryptoMethods::NotationMethod(paid, "F0"));
        }
    }
}

// The one slot is taken by the starting energy source, so it is the slots and not the Cash that
// refuse: a new record can pay for this GPU.
TEST_F(GuidanceTest, ARefusedPurchaseKeepsTheNoticeAndTheRecord) {
    data().SlotLimit = BigAmount(1);
    saveAndReload();
    const BigAmount cash = data().Cash;
    press("ProductionMaxBuy.GPU1Button");
    EXPECT_TRUE(scene().Inventoryorenough->shown()) << "the documented notice still opens";
    EXPECT_EQ(data().Cash, cash);
    EXPECT_EQ(data().gpu(1, 1).num, 0);
    EXPECT_EQ(feedback(), "No free slots left (1/1)");
}

TEST_F(GuidanceTest, TheSameWordsAgainAreCountedAndEveryMessageGoesAfterAWhile) {
    // Enough for all five presses below, 5 x 125 = 625, so none is refused and changes the words.
    data().Cash = BigAmount(1000);
    saveAndReload();
    press("ProductionMaxBuy.GPU1Button");
    press("ProductionMaxBuy.GPU1Button");
    EXPECT_EQ(feedback(), "Bought 1 GPU 1 for $125 \u00d72");
    press("ProductionMaxBuy.GPU1Button");
    EXPECT_EQ(feedback(), "Bought 1 GPU 1 for $125 \u00d73");
    // A new message restarts the time it stays.
    frames(3 * 60);
    press("ProductionMaxBuy.GPU1Button");
    // 360 frames after the third press but only 180 after the fourth. The message still shows, so
    // its time runs from the latest press; 61 frames later, 241 after that press, it has gone.
    frames(3 * 60);
    EXPECT_EQ(feedback(), "Bought 1 GPU 1 for $125 \u00d74");
    frames(61);
    EXPECT_EQ(feedback(), "");
    press("ProductionMaxBuy.GPU1Button");
    EXPECT_EQ(feedback(), "Bought 1 GPU 1 for $125") << "counted afresh once gone";
}

TEST_F(GuidanceTest, WithoutAPriceTheSellButtonIsOffAndSaysWhy) {
    call("SceneManager.GameAndClose", "TradeOpen");
    data().BTC = BigAmount(2);
    frames(1);
    ASSERT_EQ(controller<BitcoinUpdater>("BitcoinUpdater").bitcoinValue, 0);
    EXPECT_FALSE(button("BaseSystem.SellBitcoin").enabled());
    EXPECT_TRUE(element<Label>("SellGuard.noPriceNote").onScreen());
    std::string refusal;
    // The disabled button reports the refusal by returning false, and the unchanged BTC shows that
    // the sale did not run.
    EXPECT_FALSE(button("BaseSystem.SellBitcoin").press(&refusal));
    EXPECT_EQ(data().BTC, BigAmount(2)) << "no BTC given away for nothing";

    setPrice(1000);
    EXPECT_TRUE(button("BaseSystem.SellBitcoin").enabled());
    EXPECT_FALSE(element<Label>("SellGuard.noPriceNote").shown());
    // Both amounts are read after the frame that `setPrice` runs, so nothing that frame changes is
    // counted as part of the sale.
    const BigAmount btc = data().BTC;
    const BigAmount cash = data().Cash;
    press("BaseSystem.SellBitcoin");
    EXPECT_EQ(data().BTC, BigAmount(0));
    const BigAmount paid = data().Cash - cash;
    EXPECT_GT(paid, BigAmount(0));
    EXPECT_EQ(feedback(), "Sold " + CryptoMethods::NotationMethod(btc, "F2") + " BTC for $" +
                              CryptoMethods::NotationMethod(paid, "F0"));
    press("BaseSystem.SellBitcoin");
    EXPECT_EQ(feedback(), "No BTC to sell yet");
    // A first small sale keeps its cents.
    data().BTC = BigAmount(0.00004);
    // With two decimals this amount would read 0.00 and the pay, without decimals, $0, so small
    // amounts must be given more digits.
    press("BaseSystem.SellBitcoin");
    EXPECT_EQ(feedback(), "Sold 0.00004 BTC for $0.03");
}

// The guard sits on the button and not in the handler: called directly at a price of 0, the
// handler takes the 2 BTC and adds nothing to the Cash.
TEST_F(GuidanceTest, TheSellHandlerCalledDirectlyStillSellsAtAPriceOfNothing) {
    data().BTC = BigAmount(2);
    const BigAmount cash = data().Cash;
    call("BaseSystem.OtherButton", "SellBitcoin");
    EXPECT_EQ(data().BTC, BigAmount(0));
    EXPECT_EQ(data().Cash, cash);
}

TEST_F(GuidanceTest, TheFirstSaleHintPointsAtTheNextStepUntilTheFirstSaleThenNeverAgain) {
    const Label& buyStep = element<Label>("FirstSaleHint.buyStep");
    const Label& sellStep = element<Label>("FirstSaleHint.sellStep");
    frames(1);
    EXPECT_TRUE(panel("FirstSaleHint.hint").onScreen());
    EXPECT_TRUE(buyStep.shown());
    EXPECT_FALSE(sellStep.shown());

    press("ProductionMaxBuy.GPU1Button");
    frames(1);
    EXPECT_FALSE(buyStep.shown());
    EXPECT_TRUE(sellStep.shown());

    // A press with no BTC to sell is not the first sale.
    setPrice(1000);
    call("SceneManager.GameAndClose", "TradeOpen");
    // The GPU bought above may have mined something by now, and any BTC would make the next press
    // a real sale.
    data().BTC = BigAmount(0);
    press("BaseSystem.SellBitcoin");
    frames(1);
    EXPECT_TRUE(panel("FirstSaleHint.hint").shown());
    EXPECT_FALSE(preferences.hasKey(FirstSaleHint::doneKey));

    // Time for the GPU to mine, so that this press has BTC to sell and ends the hint.
    frames(60);
    press("BaseSystem.SellBitcoin");
    frames(1);
    EXPECT_FALSE(panel("FirstSaleHint.hint").shown());
    EXPECT_EQ(preferences.getInt(FirstSaleHint::doneKey), 1);

    // Remembered outside the record: a new game on this device does not bring it back.
    store.saved.reset();
    // Only the saved record was dropped, and the preferences keep the done key. That no GPU is
    // owned afterwards proves the game really began anew.
    restart();
    frames(1);
    EXPECT_EQ(data().gpu(1, 1).num, 0);
    EXPECT_FALSE(panel("FirstSaleHint.hint").shown());
}

TEST_F(GuidanceTest, TheEnergyWarningBlinksInsideARoomThatStaysWhileTheEnergyFallsShort) {
    const Panel& space = panel("EnergyWarningSpace.space");
    const Label& warning = element<Label>("BaseSystem.WarningText");
    ASSERT_EQ(warning.parent(), &space);
    // Long enough for a warning to come up if the starting energy fell short.
    frames(40);
    EXPECT_FALSE(space.shown());

    data().gpu(1, 1).num = 4;  // 1600 W against 1500 W
    frames(31);
    bool seenOn = false;
    bool seenOff = false;
    // The space is checked on every one of the 180 frames, the words only for having been both on
    // and off, so the test does not depend on the blink's exact rhythm.
    for (int frame = 0; frame < 3 * 60; ++frame) {
        frames(1);
        EXPECT_TRUE(space.shown()) << "frame " << frame;
        (warning.shown() ? seenOn : seenOff) = true;
    }
    EXPECT_TRUE(seenOn && seenOff) << "the words blink within it";

    // Three GPUs need 1200 W, back under the 1500 W, so both the space and the words must go.
    data().gpu(1, 1).num = 3;
    frames(31);
    EXPECT_FALSE(space.shown());
    EXPECT_FALSE(warning.shown());
}

TEST_F(GuidanceTest, TheGuideExplainsTheLoopWithIconsAndOpensAgainFromTheSettings) {
    const Panel& guide = *scene().Guide;
    int steps = 0;
    for (const Element* child : guide.children()) {
        if (child->role() != "guide-step")
            continue;
        ++steps;
        // A step is an image followed by two labels. The count is asserted first because the lines
        // below index the children.
        ASSERT_EQ(child->children().size(), 3u) << child->address();
        EXPECT_EQ(child->children()[0]->kind(), ElementKind::Image);
        for (size_t i = 1; i < 3; ++i) {
            const auto* label = dynamic_cast<const Label*>(child->children()[i]);
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->text().empty()) << label->address();
        }
    }
    // Without this count the loop would also pass on a guide that has no steps at all.
    EXPECT_EQ(steps, 5);

    call("SceneManager.SettingsOpenClose", "SettingsOpen");
    press("GameScene.GuideOpen");
    EXPECT_TRUE(guide.onScreen());
    press("SceneManager.Guide.GuideClose");
    EXPECT_FALSE(guide.shown());
    EXPECT_TRUE(scene().Settings->shown()) << "back to the settings it was opened from";
}

TEST_F(GuidanceTest, TheExitPanelOffersStayingFirst) {
    // A front end gives the focus to a panel's first button: Escape then Enter must stay.
    const Panel& exit = panel("OtherSceneM.exitPanel");
    const Button* first = nullptr;
    for (const Element* child : exit.children()) {
        if (child->kind() == ElementKind::Button) {
            first = static_cast<const Button*>(child);
            break;
        }
    }
    // Stops the test if the panel has no button, before the pointer is used.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->handlerId(), "HideExitPanel");
}

TEST_F(GuidanceTest, TheShopNamesItsAreaAndTheMapMarksTheCurrentOne) {
    for (int area = 1; area <= areaCount; ++area) {
        for (Panel* shop : {scene().gpuPanel(area), scene().energyPanel(area)}) {
            const auto* header = dynamic_cast<const Label*>(shop->children().front());
            ASSERT_NE(header, nullptr) << shop->address();
            EXPECT_EQ(header->text(), "Area " + std::to_string(area)) << shop->address();
        }
    }
    // The marks count from 0 and the areas from 1, so the mark of area 3 is `marks[2]`.
    const auto& marks = controller<AreaMarks>("AreaMarks").here;
    data().RebirthNum = 100;  // every area open, so every other card offers its travel button
    for (int area : {1, 3, 7}) {
        call("SceneManager.ChangeMapArea", "GoArea" + std::to_string(area));
        call("SceneManager.ChangeMapArea", "GameEnergy");
        call("SceneManager.GameAndClose", "MapsOpen");
        frames(1);
        for (int other = 1; other <= areaCount; ++other) {
            // Comparing with `other == area` checks both sides at once: the current area's mark is
            // on screen and each other mark is not.
            EXPECT_EQ(marks[other - 1]->onScreen(), other == area)
                << "in area " << area << ", mark " << other;
            // No "Go there" to the area the player is in.
            EXPECT_EQ(element<Button>("SceneManager.GoArea" + std::to_string(other)).onScreen(),
                      other != area)
                << "in area " << area << ", travel button " << other;
        }
    }
}

}  // namespace
