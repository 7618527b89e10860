// The main screen display: the balances every frame, the labels of the shown panels only, the
// energy overview and its warning blink, and the order of all that within a frame.
#include <functional>
#include <string>

#include "ShopFixture.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/CryptoMethods.h"

namespace {

using MainDisplay = ShopFixture;

// Each balance leaves plain digits at its own point. BTC has five decimals below 1, two up to
// 999.99, none at exactly 1000, and takes the K form above that; 1500 reads 1.50K. Diamonds stay
// plain through 100000, so 100001 is the first value here to be shortened.
TEST_F(MainDisplay, BalancesAreWrittenEveryFrameInTheirNotations) {
    struct Case {
        const char* field;  // "BTC" or "Diamond"
        const char* value;
        const char* label;
        std::string text;
    } cases[] = {
        {"BTC", "0.5", "BaseSystem.BTC", "0.50000"},
        {"BTC", "1", "BaseSystem.BTC", "1.00"},
        {"BTC", "999.99", "BaseSystem.BTC", "999.99"},
        {"BTC", "1000", "BaseSystem.BTC", "1000"},
        {"BTC", "1500", "BaseSystem.BTC", "1.50K"},
        {"Diamond", "100000", "BaseSystem.Diamond", "100000"},
        {"Diamond", "100001", "BaseSystem.Diamond", "100.00K"},
        {"Cash", "2.5e16", "BaseSystem.Cash", "25.00 aa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // This has to be a reference into the player record, since a copy would leave the balance
        // that the frame reads unchanged. A field name other than the two compared here selects
        // Cash.
        BigAmount& field = std::string(c.field) == "BTC"       ? data().BTC
                           : std::string(c.field) == "Diamond" ? data().Diamond
                                                               : data().Cash;
        field = big(c.value);
        frames(1);
        EXPECT_EQ(text(c.label), c.text);
    }
}

// The switch to four decimals is strict: 0.005 reads 0.0050, while 0.01 itself already has two
// decimals.
TEST_F(MainDisplay, TheRateShowsFourDecimalsBelowOneHundredth) {
    // One GPU of kind 1 with the power the rate should come out at; every multiplier is 1.
    struct Case {
        const char* power;
        std::string text;
    } cases[] = {
        {"0.005", "0.0050  /s"}, {"0.01", "0.01  /s"}, {"0.0001", "0.0001  /s"}, {"2500", "2.50K  /s"}};
    // A single GPU makes the total rate equal to its power. Its 400 W stay below the starting 1500
    // W, so no energy shortage comes into the figure.
    data().gpu(1, 1).num = 1;
    for (const Case& c : cases) {
        data().gpu(1, 1).power = big(c.power);
        frames(1);
        EXPECT_EQ(text("BaseSystem.BTCPerSecond"), c.text) << c.power;
    }
}

// The limit is written plainly up to 9999 and shortened from 10000 on, a later and inclusive
// switch compared with the cash and BTC balances, which shorten above 1000.
TEST_F(MainDisplay, SlotCounterSwitchesToTheMoneyNotationAtTenThousand) {
    struct Case {
        const char* limit;
        std::string text;
    } cases[] = {{"300", "12/300"}, {"9999", "12/9999"}, {"10000", "12/10.00K"}, {"1e6", "12/1.00M"}};
    // The GPUs are put in area 3 while area 1 is on screen, because the counter covers units of
    // all kinds and places: 11 here plus the one energy unit give the 12 in each expected text.
    data().gpu(3, 1).num = 11;  // beside the starting energy unit
    for (const Case& c : cases) {
        data().SlotLimit = big(c.limit);
        frames(1);
        EXPECT_EQ(text("BaseSystem.SlotLimit"), c.text) << c.limit;
    }
}

// Modes 0, 1 and 2 price a batch of 1, 10 and 100 units, so a GPU at $125 becomes $1.25K and then
// $12.50K. The figures beside the prices are for one unit whatever the mode or the number owned.
TEST_F(MainDisplay, ShopRowsShowOneUnitsFiguresAndTheBatchsPrices) {
    data().gpu(1, 1).num = 1500;
    data().mining2x = 2;
    data().energy2x = 2;
    data().Energy2xIncome = 2;  // a potion: not part of a row's figure
    // Energy rows are written while their panel is shown, so the energy shop of the current area
    // has to be open before the first frame.
    call("SceneManager.ChangeMapArea", "GameEnergy");
    struct Case {
        int32_t mode;
        std::string gpuBuy, gpuSell, energyBuy, energySell;
    } cases[] = {
        {0, "$125", "$25", "$300", "$120"},
        {1, "$1.25K", "$250", "$3.00K", "$1.20K"},
        {2, "$12.50K", "$2.50K", "$30.00K", "$12.00K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        proMax().BuyMode = c.mode;
        frames(1);
        EXPECT_EQ(text("BaseSystem.GPU1BuyCost"), c.gpuBuy);
        EXPECT_EQ(text("BaseSystem.GPU1SellCost"), c.gpuSell);
        EXPECT_EQ(text("BaseSystem.Ene1BuyCost"), c.energyBuy);
        EXPECT_EQ(text("BaseSystem.Ene1SellCost"), c.energySell);
    }
    EXPECT_EQ(text("BaseSystem.GPUNum1"), "1.50K");
    // This is one unit's rate with the lasting doubling included; the 1500 units owned do not
    // enter it.
    EXPECT_EQ(text("BaseSystem.GPU1PerSecondInfo"), "BTC: 0.00020/s");
    EXPECT_EQ(text("BaseSystem.GPU1UtilizationInfo"), "400 W");
    EXPECT_EQ(text("BaseSystem.GPU10UtilizationInfo"), "25.00 KW");
    EXPECT_EQ(text("BaseSystem.EneNum1"), "1");
    // 1500 W times energy2x gives 3.00 KW. Counting the potion as well would give 6.00 KW.
    EXPECT_EQ(text("BaseSystem.Ene1productionInfo"), "3.00 KW");

    // A mode outside the three leaves the prices as they were; the figures go on.
    proMax().BuyMode = 3;
    // The count changes together with the mode, so the test can tell a row that skips its prices
    // from a row that is no longer written at all.
    data().gpu(1, 1).num = 7;
    frames(1);
    EXPECT_EQ(text("BaseSystem.GPU1BuyCost"), "$12.50K");
    EXPECT_EQ(text("BaseSystem.GPUNum1"), "7");
}

// The steps build on each other: each starts from the record, mode and labels the one before left,
// so their order matters. The expected texts hold whether a label is rewritten every frame or just
// when its inputs change.
TEST_F(MainDisplay, TextsFollowTheirNumberAndTheNotationEvenWhenBuiltOnlyOnAChange) {
    // Each step changes the record, the notation setting or a label, then runs a frame.
    struct Step {
        const char* what;
        // Held as a function so that the change happens when the loop reaches the step, not while
        // the table is being built.
        std::function<void()> change;
        std::string cash, gpuCount, gpuBuy;
    } steps[] = {
        {"the first texts",
         [&] {
             data().Cash = BigAmount(1500);
             data().gpu(1, 1).num = 1500;
         },
         "1.50K", "1.50K", "$125"},
        {"a number that reads the same", [&] { data().Cash = BigAmount(1500.4); }, "1.50K", "1.50K", "$125"},
        {"a number that reads otherwise", [&] { data().Cash = BigAmount(2500); }, "2.50K", "1.50K", "$125"},
        {"the batch size, not the cost", [&] { proMax().BuyMode = 1; }, "2.50K", "1.50K", "$1.25K"},
        // Any setting but 0 blanks what is above 1000; the numbers stay as they were.
        {"the notation setting alone", [&] { CryptoMethods::CryptoNotationSettings = 1; }, "", "", "$"},
        {"the notation set back", [&] { CryptoMethods::CryptoNotationSettings = 0; }, "2.50K", "1.50K",
         "$1.25K"},
        {"a label written by someone else", [&] { element<Label>("BaseSystem.Cash").setText("x"); }, "2.50K",
         "1.50K", "$1.25K"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frames(1);
        // EXPECT lets the loop go on after a mismatch, so the step that sets the shared notation
        // setting back to 0 is still reached.
        EXPECT_EQ(text("BaseSystem.Cash"), step.cash);
        EXPECT_EQ(text("BaseSystem.GPUNum1"), step.gpuCount);
        EXPECT_EQ(text("BaseSystem.GPU1BuyCost"), step.gpuBuy);
    }
}

TEST_F(MainDisplay, HiddenPanelsKeepTheirLastTexts) {
    frames(1);
    EXPECT_EQ(text("BaseSystem.GPUNum1"), "0");
    EXPECT_EQ(text("BaseSystem.GPUNum1A2"), "");  // area 2 has never been shown
    // Moving to area 2 hides the GPU panel of area 1, whose labels then keep the 0 from the first
    // frame although its count becomes 3.
    call("SceneManager.ChangeMapArea", "GoArea2");
    data().gpu(1, 1).num = 3;
    data().gpu(2, 1).num = 4;
    frames(1);
    EXPECT_EQ(text("BaseSystem.GPUNum1"), "0");
    EXPECT_EQ(text("BaseSystem.GPUNum1A2"), "4");
    EXPECT_EQ(text("BaseSystem.EneNum1A2"), "");  // its energy shop is not open
    EXPECT_EQ(text("BaseSystem.ExchangeBTCText"), "");
    EXPECT_EQ(text("BaseSystem.Energyproduction"), "");
}

// 2 BTC at 1000 each are worth 2000. The 20% commission takes 400 and leaves 1600, and a rebirth
// income of 3 multiplies that remainder to 4800.
TEST_F(MainDisplay, ExchangeShowsWhatTheSellButtonPays) {
    controller<BitcoinUpdater>("BitcoinUpdater").bitcoinValue = 1000;
    data().BTC = BigAmount(2);
    call("SceneManager.GameAndClose", "TradeOpen");
    frames(1);
    EXPECT_EQ(text("BaseSystem.ExchangeBTCText"), "2.00K Cash");
    EXPECT_EQ(text("BaseSystem.ExchangeBTC20Text"), "-400 (20% Commision)");
    EXPECT_EQ(text("BaseSystem.TotalMultiExcBTCText"), "= 1.60K Cash");
    data().RebirthIncome = BigAmount(3);
    frames(1);
    EXPECT_EQ(text("BaseSystem.TotalMultiExcBTCText"), "= 4.80K Cash");
}

// The share is production over consumption, capped at 100% before the boost doubles it. Four GPUs
// draw 1600 W, so 1500 / 1600 gives 93.75%, or 187.50% boosted; three draw 1200 W and give 100% or
// 200%. No consumption counts as a full share, and a negative balance stays in plain watts.
TEST_F(MainDisplay, EnergyOverviewShowsTheBalanceAndTheMiningShare) {
    struct Case {
        int32_t gpus;        // of kind 1, 400 W each, against the starting 1500 W
        float boostSeconds;  // the speed boost, which doubles income
        std::string consumption, balance, percent;
    } cases[] = {
        {4, 0, "1.60 KW", "-100 W", "93.75%"}, {4, 30, "1.60 KW", "-100 W", "187.50%"},
        {3, 0, "1.20 KW", "300 W", "100%"},    {3, 30, "1.20 KW", "300 W", "200%"},
        {0, 0, "0 W", "1.50 KW", "100%"},      {40, 0, "16.00 KW", "-14500 W", "9.38%"},
    };
    call("SceneManager.GameAndClose", "EnergyOpen");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gpus) + " GPUs, boost " + std::to_string(c.boostSeconds));
        data().gpu(1, 1).num = c.gpus;
        data().gameSpeedTimer = c.boostSeconds;
        data().gameSpeedIncome = c.boostSeconds > 0 ? 2 : 1;  // as the advert timer keeps it
        // White is not the expected colour, so the check at the end of the loop passes only if
        // this frame has coloured the label again.
        base().EnergyBalance->setColor(Color::white());
        frames(1);
        EXPECT_EQ(text("BaseSystem.Energyproduction"), "1.50 KW");
        EXPECT_EQ(text("BaseSystem.Energyutilization"), c.consumption);
        EXPECT_EQ(text("BaseSystem.EnergyBalance"), c.balance);
        EXPECT_EQ(text("BaseSystem.MiningPercent"), c.percent);
        EXPECT_EQ(base().EnergyBalance->color(), *Color::parseHtml("#31DD0B"));
    }
}

// The label flips every 30 frames. Starting at frame 29, each look falls one frame before the next
// flip, at 59, 89, 119 and so on, which keeps rounding in the summed frame times from deciding the
// result.
TEST_F(MainDisplay, WarningBlinksEveryHalfSecondWhileEnergyIsShort) {
    Label& warning = *base().WarningText;
    data().gpu(1, 1).num = 4;  // 1600 W against 1500 W
    frames(29);                // just short of the first half second
    EXPECT_FALSE(warning.shown());
    const bool expected[] = {true, false, true, false};
    for (bool shown : expected) {
        frames(30);
        EXPECT_EQ(warning.shown(), shown);
    }
    frames(30);
    EXPECT_TRUE(warning.shown());
    // Four GPUs at 375 W use exactly what is produced, which shows that a shortage needs
    // consumption above production, not equal to it.
    data().gpu(1, 1).utili = BigAmount(375);  // exactly 1500 W: no shortage
    frames(30);
    EXPECT_FALSE(warning.shown());
    // A second half second is needed, because a blink still running would have been in its hidden
    // phase at the check before and would show the label again now.
    frames(30);
    EXPECT_FALSE(warning.shown());

    // On the game clock: it stands still with the game.
    data().gpu(1, 1).utili = BigAmount(400);
    host->setTimeScale(0);
    frames(120);
    EXPECT_FALSE(warning.shown());
}

// Three digits are doubled, six get an opaque alpha, and eight bring their own. Colour names,
// other lengths, a missing hash sign, digits that are not hexadecimal and trailing spaces leave
// the colour alone.
TEST_F(MainDisplay, BalanceColourTakesHtmlColoursAndIgnoresAnythingElse) {
    Label& balance = *base().EnergyBalance;
    struct Case {
        const char* text;
        const char* colour;  // after the call, from #102030 before it
    } cases[] = {
        {"#F00", "#FF0000FF"},    {"#00ff7f", "#00FF7FFF"}, {"#11223344", "#11223344"},
        {"red", "#102030FF"},     {"#12345", "#102030FF"},  {"00FF00", "#102030FF"},
        {"#GG0000", "#102030FF"}, {"", "#102030FF"},        {"#FF0000 ", "#102030FF"},
    };
    for (const char* handler : {"BaseSystem.ChangeTextColor", "BaseSystem.ChangeTextColor1"}) {
        for (const Case& c : cases) {
            // Set again for each case, so that a rejected text shows this colour and not the one
            // the previous case left.
            balance.setColor(*Color::parseHtml("#102030"));
            call(handler, c.text);
            EXPECT_EQ(balance.color().toHex(), c.colour) << handler << " \"" << c.text << '"';
        }
    }
}

// The saved values differ from those of a fresh game, so each label tells whether it was written
// before or after the reset.
TEST(MainDisplayOrder, BalancesComeBeforeTheFirstRunResetAndPanelsAfterIt) {
    // A saved game on an installation whose first-run mark is gone: the first frame resets it.
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    // Declared before the host, and so destroyed after it, because the scene's configuration keeps
    // a pointer to this store.
    MemoryPlayerStore store;
    PlayerData saved;
    saved.Cash = BigAmount(777);
    saved.gpu(1, 1).num = 7;
    saved.BTC = BigAmount(2);
    store.save(saved);
    auto config = std::make_shared<GameSceneConfig>();
    config->store = &store;
    AppHost host(Platform{preferences, files, clock, random, log});
    registerGameScene(host, config);
    ASSERT_TRUE(host.loadScreen(gameSceneName));
    // Exactly one frame: a second would write the balances again from the record already reset,
    // and the order could no longer be seen.
    host.frame(1.0 / 60.0);
    const ElementTree& tree = host.screen()->elements();
    EXPECT_EQ(tree.findAs<Label>("BaseSystem.Cash")->text(), "777");   // before the reset
    EXPECT_EQ(tree.findAs<Label>("BaseSystem.BTC")->text(), "2.00");   // before the accrual
    EXPECT_EQ(tree.findAs<Label>("BaseSystem.GPUNum1")->text(), "0");  // after the reset
    // The one unit is the starting energy unit. Written before the reset, the count would have
    // included the seven saved GPUs.
    EXPECT_EQ(tree.findAs<Label>("BaseSystem.SlotLimit")->text(), "1/300");
}

}  // namespace
