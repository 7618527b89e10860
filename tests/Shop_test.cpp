// The shop: buying and selling in batches, the batch modes and the buttons they set from the
// saved snapshot, the buy/sell toggle, and unlocking kinds.
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "game/base/PlayerFields.h"

namespace {

// [SECTION] Trading

struct TradeCase {
    const char* what;
    Family family;
    // 0, 1 and 2 trade 1, 10 and 100 units; the last two cases show that other values trade a
    // single unit.
    int32_t mode;
    // Amounts are written as text for big(), which also takes forms such as "1e5".
    const char* slotLimit;
    const char* cash;
    int32_t owned;  // of kind 2 in area 1, before the press
    const char* id;
    // after the press
    const char* cash2;
    int32_t owned2;
    // True only for a purchase refused for want of Cash or slots. A sale of more than is owned is
    // ignored and leaves the panel hidden.
    bool refusedWithPanel;
};

using Trading = ShopFixture;

// Area 1's shop of each family by its documented names: the trade handler and the count of kind 2.
struct AreaOneShop {
    const char* handler;
    const char* owned;
};
// Indexed by familyIndex(), so the GPU entry has to stay before the energy entry.
const AreaOneShop areaOneShops[] = {{"BaseSystem.BuySellGPU", "GPU2Num"},
                                    {"BaseSystem.BuySellEnergy", "Energy2Num"}};

// Each case sets up a whole game, presses once and compares Cash, count and panel. For "the last
// free slots are taken", the limit is 21 with 1 + 10 in use, so exactly ten are free: the batch of
// ten costs 2250 and leaves 1e6 - 2250 = 997750. With a limit of 20 only nine are free and nothing
// is bought, not even the nine that would fit.
TEST_F(Trading, BatchesAreBoughtAndSoldWholeOrNotAtAll) {
    // Kind 2 of area 1: a GPU costs 225 and sells for 45, an energy source costs 1600 and sells
    // for 640. A new game owns one energy source of kind 1, so one slot is in use beside `owned`.
    const TradeCase cases[] = {
        // what                              family          mode slots  cash    own id            cash2 own2
        // panel
        {"exact Cash buys, leaving 0", Family::Gpu, 0, "300", "225", 0, "BuyGPU2", "0", 1, false},
        {"one unit short is refused", Family::Gpu, 0, "300", "224", 0, "BuyGPU2", "224", 0, true},
        {"10x costs ten unit prices", Family::Gpu, 1, "300", "2250", 0, "BuyGPU2", "0", 10, false},
        {"100x costs a hundred", Family::Gpu, 2, "300", "1e5", 0, "BuyGPU2", "77500", 100, false},
        {"the last free slots are taken", Family::Gpu, 1, "21", "1e6", 10, "BuyGPU2", "997750", 20, false},
        {"9 free slots refuse a 10x batch", Family::Gpu, 1, "20", "1e6", 10, "BuyGPU2", "1e6", 10, true},
        {"9 free slots take one unit", Family::Gpu, 0, "20", "1e6", 10, "BuyGPU2", "999775", 11, false},
        {"full slots refuse energy too", Family::Energy, 0, "11", "1e6", 10, "BuyEnergy2", "1e6", 10, true},
        {"energy fits in the last slot", Family::Energy, 0, "12", "1e6", 10, "BuyEnergy2", "998400", 11,
         false},
        {"selling 99 in 100x is ignored", Family::Gpu, 2, "300", "0", 99, "SellGPU2", "0", 99, false},
        {"selling 99 in 10x sells ten", Family::Gpu, 1, "300", "0", 99, "SellGPU2", "450", 89, false},
        {"selling the last unit", Family::Energy, 0, "300", "0", 1, "SellEnergy2", "640", 0, false},
        {"selling none owned is ignored", Family::Energy, 0, "300", "5", 0, "SellEnergy2", "5", 0, false},
        {"an unknown mode trades one unit", Family::Gpu, 7, "300", "1000", 5, "BuyGPU2", "775", 6, false},
        {"and sells one unit", Family::Gpu, -1, "300", "0", 5, "SellGPU2", "45", 4, false},
    };
    for (const TradeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the fields are set below, since it overwrites all of them. It also
        // brings back the one energy source that the slot numbers of the cases count on.
        data() = PlayerData();
        // The panel is a screen element and not part of PlayerData, so the reset above leaves it
        // as it was. Without this line a refusal would still show in the cases after it.
        scene().Inventoryorenough->setShown(false);
        proMax().BuyMode = c.mode;
        data().SlotLimit = big(c.slotLimit);
        data().Cash = big(c.cash);
        const AreaOneShop& shop = areaOneShops[familyIndex(c.family)];
        // A reference into the live game, so the check after the press reads the count the handler
        // left. The name must exist in PlayerData, as the pointer is not tested.
        int32_t& owned = *intFieldByName(data(), shop.owned);
        owned = c.owned;
        call(shop.handler, c.id);
        // BigAmount sums round in the last digit; cents are what a player sees.
        EXPECT_EQ(data().Cash.toFixed(2), big(c.cash2).toFixed(2));
        EXPECT_EQ(owned, c.owned2);
        EXPECT_EQ(scene().Inventoryorenough->shown(), c.refusedWithPanel);
    }
}

TEST_F(Trading, SlotsAreOnePoolOverEveryAreaAndFamily) {
    data().SlotLimit = BigAmount(12);
    // Far more than the prices here, so only the slots can refuse a purchase.
    data().Cash = big("1e30");
    data().gpu(5, 3).num = 6;     // GPUs of another area
    data().energy(7, 1).num = 5;  // and energy of a third: 1 + 6 + 5 = 12 in use
    // Refused although area 2 has only its own new energy kind to add: the 12 units in use
    // elsewhere already fill the limit of 12.
    base().BuySellEnergyArea2("BuyEnergy1");
    EXPECT_EQ(data().energy(2, 1).num, 0);
    EXPECT_TRUE(scene().Inventoryorenough->shown());
    data().SlotLimit = BigAmount(13);
    // One more slot lets a purchase through, in an area that owned nothing so far: 12 + 1 = 13,
    // which is still within the limit.
    base().BuySellGPUArea3("BuyGPU1");
    EXPECT_EQ(data().gpu(3, 1).num, 1);
}

TEST_F(Trading, EachAreasHandlerTradesOnlyThatAreasKind) {
    for (int area = 1; area <= areaCount; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        data() = PlayerData();
        data().Cash = big("1e30");
        data().SlotLimit = BigAmount(1000);
        call("BaseSystem." + BaseSystem::tradeHandlerName(Family::Gpu, area), "BuyGPU4");
        call("BaseSystem." + BaseSystem::tradeHandlerName(Family::Energy, area), "BuyEnergy3");
        EXPECT_EQ(data().Cash, big("1e30") - data().gpu(area, 4).cost - data().energy(area, 3).cost);
        // Looks at every area, so a handler tied to the wrong one fails twice: a 0 where 1 is due,
        // and a 1 where 0 is due.
        for (int other = 1; other <= areaCount; ++other) {
            EXPECT_EQ(data().gpu(other, 4).num, other == area ? 1 : 0) << "area " << other;
            EXPECT_EQ(data().energy(other, 3).num, other == area ? 1 : 0) << "area " << other;
        }
        call("BaseSystem." + BaseSystem::tradeHandlerName(Family::Gpu, area), "SellGPU4");
        EXPECT_EQ(data().gpu(area, 4).num, 0);
    }
}

TEST_F(Trading, IdsOutsideTheTablesDoNothing) {
    // An id has to match exactly: prefix in the right case, then a kind from 1 to 10 with no
    // leading zero, sign, space or tail. The energy shop goes up to kind 5 only, and neither shop
    // takes the other's ids.
    const char* gpuIds[] = {"BuyGPU0",  "BuyGPU11", "BuyGPU01",  "buygpu1",    "BUYGPU1",
                            "BuyGpu1",  "",         "BuyGPU",    " BuyGPU1",   "BuyGPU1 ",
                            "BuyGPU+1", "BuyGPU1x", "SellGPU11", "BuyEnergy1", "GPU1"};
    const char* energyIds[] = {
        "BuyEnergy0", "BuyEnergy6", "SellEnergy6", "buyenergy1", "BuyGPU1", "Energy1", ""};
    data().Cash = big("1e30");
    // With units in stock and plenty of Cash, an id wrongly taken for a purchase or a sale would
    // have something to change.
    data().gpu(1, 1).num = 5;
    data().energy(1, 1).num = 5;
    auto unchanged = [&](const std::string& id) {
        EXPECT_EQ(data().Cash, big("1e30")) << id;
        EXPECT_EQ(data().gpu(1, 1).num, 5) << id;
        EXPECT_EQ(data().energy(1, 1).num, 5) << id;
        // 5 GPUs and 5 energy units make 10. The total also catches a trade of a kind whose own
        // count is not compared above.
        EXPECT_EQ(base().TotalSlot(), BigAmount(10)) << id;
        // An unknown id is not a refused purchase, so the panel stays hidden.
        EXPECT_FALSE(scene().Inventoryorenough->shown()) << id;
    };
    for (const char* id : gpuIds) {
        base().BuySellGPU(id);
        unchanged(id);
    }
    for (const char* id : energyIds) {
        base().BuySellEnergy(id);
        unchanged(id);
    }
}

// [SECTION] Batch modes and the buttons

using BatchModes = ShopFixture;

TEST_F(BatchModes, ButtonsFollowTheSavedGameNotTheLiveOne) {
    data().Cash = BigAmount(250);  // two GPUs of kind 1 at 125
    // The snapshot now holds Cash 250 and no GPU of kind 1, which gives the two button states
    // checked below.
    saveAndReload();
    Button& buy = *proMax().rowControls.at(Family::Gpu, 1, 1).buy;
    Button& sell = *proMax().rowControls.at(Family::Gpu, 1, 1).sell;
    EXPECT_TRUE(buy.enabled());
    EXPECT_FALSE(sell.enabled());

    // The two purchases spend 2 x 125 = 250. The live game then has Cash 0 and two units, while
    // the snapshot still says 250 and none.
    base().BuySellGPU("BuyGPU1");
    base().BuySellGPU("BuyGPU1");
    frames(1);
    // Until the next save is loaded back, the buttons still show the game as it was saved...
    EXPECT_TRUE(buy.enabled());
    EXPECT_FALSE(sell.enabled());
    // ...and a press in that window is refused by the live test.
    base().BuySellGPU("BuyGPU1");
    EXPECT_TRUE(scene().Inventoryorenough->shown());
    // Still the two units from before: the refused press added nothing, although its button was
    // enabled.
    EXPECT_EQ(data().gpu(1, 1).num, 2);

    // The new snapshot has Cash 0 and two units, so both buttons change over.
    saveAndReload();
    EXPECT_FALSE(buy.enabled());
    EXPECT_TRUE(sell.enabled());
}

// At a unit price of 125, buying needs 125 times the batch in Cash and selling needs the whole
// batch in stock. In mode 1 that is 1250 and ten units, so Cash 1250 with 9 owned enables only the
// buy button, and Cash 1249 with 10 owned only the sell button.
TEST_F(BatchModes, ButtonsAnswerTheBatchOfTheMode) {
    struct Case {
        int32_t mode;
        const char* cash;
        int32_t owned;
        bool buy, sell;
    } cases[] = {
        {0, "125", 1, true, true},        {0, "124", 0, false, false},   {1, "1250", 9, true, false},
        {1, "1249", 10, false, true},     {2, "12500", 99, true, false}, {2, "12499", 100, false, true},
        {3, "1e30", 1000, false, false},  // a mode outside the three disables both
        {-1, "1e30", 1000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", Cash " + c.cash);
        data().Cash = big(c.cash);
        data().gpu(1, 1).num = c.owned;
        data().SlotLimit = BigAmount(0);  // the slots play no part in the buttons
        saveAndReload();
        // The mode is the controller's own and not part of the saved game, so the single frame
        // below is enough for the buttons to follow it, without another save.
        proMax().BuyMode = c.mode;
        frames(1);
        EXPECT_EQ(proMax().rowControls.at(Family::Gpu, 1, 1).buy->enabled(), c.buy);
        EXPECT_EQ(proMax().rowControls.at(Family::Gpu, 1, 1).sell->enabled(), c.sell);
    }
}

TEST_F(BatchModes, OnlyTheShownShopsButtonsAreSet) {
    // Area 1's GPU shop is shown; its energy shop and every other area are not.
    data().Cash = BigAmount(0);
    // With Cash 0 in the snapshot, a buy button that has been set is disabled. One that is still
    // enabled was therefore left alone.
    saveAndReload();
    EXPECT_FALSE(proMax().rowControls.at(Family::Gpu, 1, 1).buy->enabled());
    EXPECT_TRUE(proMax().rowControls.at(Family::Energy, 1, 1).buy->enabled());  // as laid out, never set
    EXPECT_TRUE(proMax().rowControls.at(Family::Gpu, 4, 1).buy->enabled());
    call("SceneManager.ChangeMapArea", "GameEnergy");
    // The snapshot already holds Cash 0, so showing the energy shop needs one frame and no new
    // save.
    frames(1);
    EXPECT_FALSE(proMax().rowControls.at(Family::Energy, 1, 1).buy->enabled());
    EXPECT_TRUE(proMax().rowControls.at(Family::Energy, 1, 1).sell->enabled());  // one energy unit owned
    EXPECT_TRUE(proMax().rowControls.at(Family::Gpu, 4, 1).buy->enabled());
}

// A save slot whose file is there but yields no record, as when both files are damaged.
struct UnreadableStore : MemoryPlayerStore {
    // Affects reading only: save() still stores the record and the store still counts as changed,
    // so a reader is led to try again.
    bool unreadable = false;
    std::optional<PlayerData> load() override {
        if (unreadable)
            return std::nullopt;
        return MemoryPlayerStore::load();
    }
};

// Tells two empty results apart. Where there is no save the snapshot becomes a new game with Cash
// 500; where there is one that cannot be read, the last good snapshot stays.
TEST(BatchModeSnapshot, ASaveThatYieldsNothingKeepsTheLastSnapshot) {
    // Declared before the controller, which goes on reading it in later updates, so it is also
    // destroyed after it.
    UnreadableStore store;
    ProductionMaxBuy proMax(store);
    proMax.Start();
    EXPECT_EQ(proMax.Data.Cash, BigAmount(500));  // no save yet: a new game

    PlayerData saved;
    saved.Cash = BigAmount(777);
    store.save(saved);
    // No time passes in this update, so it is the changed store that causes the reload and not a
    // timer.
    proMax.Update(0);
    EXPECT_EQ(proMax.Data.Cash, BigAmount(777));

    store.unreadable = true;
    saved.Cash = BigAmount(888);
    store.save(saved);  // written, but it reads back as nothing
    proMax.Update(0);
    // Neither 888, which could not be read, nor the 500 of a new game.
    EXPECT_EQ(proMax.Data.Cash, BigAmount(777));
    // Cleared before the removal, so the next read meets a missing save and not a damaged one.
    store.unreadable = false;
    store.remove();  // the file is gone: back to a new game
    proMax.Update(0);
    EXPECT_EQ(proMax.Data.Cash, BigAmount(500));
}

// Counts the reads of the store. Start() makes the first, and an update adds one only after a
// save, however many frames go by.
TEST(BatchModeSnapshot, ReadsTheStoreOnlyWhenItChanged) {
    MemoryPlayerStore store;
    PlayerData saved;
    saved.Cash = BigAmount(777);
    store.save(saved);
    ProductionMaxBuy proMax(store);
    proMax.Start();
    for (int frame = 0; frame < 30; ++frame)
        proMax.Update(1.0f / 60);
    // The one read is from Start(); the 30 updates after it added none.
    EXPECT_EQ(store.loads, 1) << "no save, no read";

    saved.Cash = BigAmount(999);
    store.save(saved);
    // Two updates after a single save: the first reads it and the second finds nothing new, so the
    // count goes from 1 to 2.
    proMax.Update(1.0f / 60);
    proMax.Update(1.0f / 60);
    EXPECT_EQ(store.loads, 2);
    EXPECT_EQ(proMax.Data.Cash, BigAmount(999));
}

TEST_F(BatchModes, ThreePressesCycleBackAndTheRowsFollowWhileTheMainPanelIsOn) {
    const char* labels[] = {"10x", "100x", "1x"};
    // Runs parallel to `labels`: the mode and the text expected after each press, starting from
    // mode 0.
    const int32_t modes[] = {1, 2, 0};
    for (int press = 0; press < 3; ++press) {
        call("ProductionMaxBuy.ChangeBuyMode");
        EXPECT_EQ(proMax().BuyMode, modes[press]);
        EXPECT_EQ(text("ProductionMaxBuy.BuyModeText"), labels[press]);
        EXPECT_EQ(text("ProductionMaxBuy.gpu1"), labels[press]);
        EXPECT_EQ(text("ProductionMaxBuy.gpu10A7"), labels[press]);
        EXPECT_EQ(text("ProductionMaxBuy.energy5A7"), labels[press]);
    }

    // With the main panel hidden, a press still changes the mode and its own label, but the rows
    // are not rewritten.
    scene().GameP->setShown(false);
    call("ProductionMaxBuy.ChangeBuyMode");
    EXPECT_EQ(text("ProductionMaxBuy.BuyModeText"), "10x");
    // Left over from the third press above, which ended the cycle at "1x".
    EXPECT_EQ(text("ProductionMaxBuy.gpu3A2"), "1x");
    scene().GameP->setShown(true);
    call("ProductionMaxBuy.ChangeBuyMode");
    // The rows go straight from "1x" to "100x": the "10x" of the press made while the panel was
    // hidden never reached them.
    EXPECT_EQ(text("ProductionMaxBuy.gpu3A2"), "100x");
}

TEST_F(BatchModes, AModeOutsideTheThreeStaysAndItsLabelIsCopied) {
    proMax().BuyMode = 5;
    // None of the three modes writes "?", so finding it in a row shows that rows copy the label's
    // text and do not work it out from the mode.
    element<Label>("ProductionMaxBuy.BuyModeText").setText("?");
    call("ProductionMaxBuy.ChangeBuyMode");
    EXPECT_EQ(proMax().BuyMode, 5);
    EXPECT_EQ(text("ProductionMaxBuy.BuyModeText"), "?");
    EXPECT_EQ(text("ProductionMaxBuy.energy2A6"), "?");
}

// [SECTION] The buy/sell toggle

using BuySellToggle = ShopFixture;

TEST_F(BuySellToggle, SwitchesTheCurrentAreasRowsOfBothShopsOnly) {
    call("SceneManager.ChangeMapArea", "GoArea2");
    // Only the energy shop is on screen now, yet the loops below expect the GPU rows of area 2 to
    // have switched as well.
    call("SceneManager.ChangeMapArea", "GameEnergy");
    call("ChangeBuySell.ToggleBuySell");
    EXPECT_EQ(text("ChangeBuySell.BuySellText"), "SELL");
    // One flag serves all areas and both shops. A press turns it over and then sets only the rows
    // of the current area, so other areas can be out of step with it.
    EXPECT_FALSE(buySell().isBuyMode);
    for (int k = 1; k <= gpuKindCount; ++k) {
        EXPECT_FALSE(buySell().tradeRows.at(Family::Gpu, 2, k).buy->shown());
        EXPECT_TRUE(buySell().tradeRows.at(Family::Gpu, 2, k).sell->shown());
        // Area 1 is not the current area, so its buy rows stay.
        EXPECT_TRUE(buySell().tradeRows.at(Family::Gpu, 1, k).buy->shown());
    }
    for (int k = 1; k <= energyKindCount; ++k) {
        EXPECT_FALSE(buySell().tradeRows.at(Family::Energy, 2, k).buy->shown());
        EXPECT_TRUE(buySell().tradeRows.at(Family::Energy, 2, k).sell->shown());
    }

    // Another area keeps its buy rows under "SELL"; the next press shows its buy rows again.
    call("SceneManager.ChangeMapArea", "GoArea5");
    EXPECT_TRUE(buySell().tradeRows.at(Family::Gpu, 5, 1).buy->shown());
    // The flag goes from sell back to buy, so area 5 is given the buy rows it was already showing.
    // It takes a second press there to reach its sell rows.
    call("ChangeBuySell.ToggleBuySell");
    EXPECT_EQ(text("ChangeBuySell.BuySellText"), "BUY");
    EXPECT_TRUE(buySell().tradeRows.at(Family::Gpu, 5, 1).buy->shown());
    EXPECT_FALSE(buySell().tradeRows.at(Family::Gpu, 5, 1).sell->shown());
    EXPECT_TRUE(buySell().tradeRows.at(Family::Gpu, 2, 1).sell->shown());  // left as it was
}

// [SECTION] Unlocking

using Unlocking = ShopFixture;

// GPU kind 7 of area 1 costs 52400 to unlock. Cash equal to that is enough and leaves 0, one unit
// less changes nothing, and 1e6 leaves 947600.
TEST_F(Unlocking, PaysThePriceOnceAndShowsTheRow) {
    struct Case {
        const char* what;
        const char* cash;
        bool unlocks;
        const char* cash2;
    } cases[] = {
        {"Cash equal to the price", "52400", true, "0"},
        {"one unit below", "52399", false, "52399"},
        {"far above", "1e6", true, "947600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data() = PlayerData();
        UnlockProduct::LockedKind& kind = unlock().lockedKinds.at(Family::Gpu, 1, 7);
        // Row and button are screen elements that the new PlayerData does not touch, so a case
        // that unlocked would otherwise leave them switched for the next.
        kind.row->setShown(false);
        kind.unlockButton->setShown(true);
        data().Cash = big(c.cash);
        // The image colour and the price text are brought up to date by the frame, so it has to
        // run after Cash is set and before they are checked.
        frames(1);
        EXPECT_EQ(kind.unlockImage->color(), c.unlocks ? unlock().ActiveColor : unlock().DefaultColor);
        EXPECT_EQ(kind.priceLabel->text(), "52.40K");

        unlock().UnlockProductGPUID("UnlockGPUP7");
        EXPECT_EQ(data().Cash.toFixed(2), big(c.cash2).toFixed(2));
        // 1 is the locked state a new game starts with, and 2 is what an unlock stores.
        EXPECT_EQ(data().gpu(1, 7).unlock, c.unlocks ? 2 : 1);
        EXPECT_EQ(kind.row->shown(), c.unlocks);
        EXPECT_EQ(kind.unlockButton->shown(), !c.unlocks);
        EXPECT_EQ(data().gpu(1, 6).unlock, 1);  // no order between kinds
    }
}

TEST_F(Unlocking, EachAreasHandlerUnlocksThatAreasKind) {
    for (int area = 1; area <= areaCount; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        // Resets the stored states only. The rows shown for this area stay until they are hidden
        // at the end of the loop body, and the checks need them hidden once the next area is the
        // one being unlocked.
        data() = PlayerData();
        data().Cash = big("1e30");
        call("UnlockProduct." + UnlockProduct::unlockHandlerName(Family::Gpu, area), "UnlockGPUP4");
        call("UnlockProduct." + UnlockProduct::unlockHandlerName(Family::Energy, area), "UnlockEnergyP3");
        EXPECT_EQ(data().Cash,
                  big("1e30") - data().gpu(area, 4).unlockValue - data().energy(area, 3).unlockValue);
        // Stored state and visible row are both compared in every area, so a handler that changed
        // one area's data and another area's row would be caught.
        for (int other = 1; other <= areaCount; ++other) {
            EXPECT_EQ(data().gpu(other, 4).unlock, other == area ? 2 : 1) << "area " << other;
            EXPECT_EQ(data().energy(other, 3).unlock, other == area ? 2 : 1) << "area " << other;
            EXPECT_EQ(unlock().lockedKinds.at(Family::Gpu, other, 4).row->shown(), other == area)
                << "area " << other;
            EXPECT_EQ(unlock().lockedKinds.at(Family::Energy, other, 3).row->shown(), other == area)
                << "area " << other;
        }
        // Undo the rows for the next area.
        unlock().lockedKinds.at(Family::Gpu, area, 4).row->setShown(false);
        unlock().lockedKinds.at(Family::Energy, area, 3).row->setShown(false);
    }
}

TEST_F(Unlocking, IdsOutsideTheTablesDoNothing) {
    data().Cash = big("1e30");
    // Kind 1 has nothing to unlock, so valid ids run from 2 to 10 for GPUs and from 2 to 5 for
    // energy. As in the shop, case, leading zeros and the family prefix have to match exactly.
    const char* gpuIds[] = {
        "UnlockGPUP1", "UnlockGPUP11", "UnlockGPUP02", "unlockgpup2", "UnlockEnergyP2", "", "UnlockGPUP"};
    const char* energyIds[] = {"UnlockEnergyP1", "UnlockEnergyP6", "UnlockGPUP2", "unlockenergyp2", ""};
    for (const char* id : gpuIds)
        unlock().UnlockProductGPUID(id);
    for (const char* id : energyIds)
        unlock().UnlockEnergyProductID(id);
    EXPECT_EQ(data().Cash, big("1e30"));
    // Starts at 2 because kind 1 is not locked by these handlers. With Cash at 1e30, no id can
    // have failed merely for want of money.
    for (int k = 2; k <= gpuKindCount; ++k)
        EXPECT_EQ(data().gpu(1, k).unlock, 1);
    for (int k = 2; k <= energyKindCount; ++k)
        EXPECT_EQ(data().energy(1, k).unlock, 1);
}

TEST_F(Unlocking, TheStoredStatesDecideRowsAndButtonsAtCreation) {
    struct Case {
        // The value stored in `unlock`. Of the four tried, 0 and 1 count as locked, 2 and 3 as
        // unlocked, so a reader must not test for exactly 2.
        int32_t state;
        bool unlocked;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    PlayerData saved;
    // Four states from kind 2 on end at kind 5, which is the last energy kind; a fifth state would
    // run past that table.
    for (int i = 0; i < 4; ++i) {
        // GPU kinds 2..5 and energy kinds 2..5 of area 6 take the four states in turn.
        saved.gpu(6, i + 2).unlock = cases[i].state;
        saved.energy(6, i + 2).unlock = cases[i].state;
    }
    store.save(saved);
    // The record has to be in the store before this, because rows and buttons take their first
    // state from the saved game when the screen is created.
    restart();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("state " + std::to_string(cases[i].state));
        EXPECT_EQ(unlock().lockedKinds.at(Family::Gpu, 6, i + 2).row->shown(), cases[i].unlocked);
        EXPECT_EQ(unlock().lockedKinds.at(Family::Gpu, 6, i + 2).unlockButton->shown(), !cases[i].unlocked);
        EXPECT_EQ(unlock().lockedKinds.at(Family::Energy, 6, i + 2).row->shown(), cases[i].unlocked);
        EXPECT_EQ(unlock().lockedKinds.at(Family::Energy, 6, i + 2).unlockButton->shown(),
                  !cases[i].unlocked);
    }
    // GPU kind 6 lies just past the kinds set above, and area 5 was not touched at all.
    EXPECT_FALSE(unlock().lockedKinds.at(Family::Gpu, 6, 6).row->shown());  // the rest stays locked
    EXPECT_FALSE(unlock().lockedKinds.at(Family::Gpu, 5, 2).row->shown());
}

TEST_F(Unlocking, AnUnlockSurvivesARestart) {
    data().Cash = big("1e30");
    // The 4 in the handler's name is the area and the 5 in the id is the kind.
    unlock().UnlockEnergyProductID4("UnlockEnergyP5");
    // The unlock is only in the live game until a periodic save writes it; restarting before that
    // would lose it.
    saveAndReload();
    restart();
    EXPECT_EQ(data().energy(4, 5).unlock, 2);
    EXPECT_TRUE(unlock().lockedKinds.at(Family::Energy, 4, 5).row->shown());
    EXPECT_FALSE(unlock().lockedKinds.at(Family::Energy, 4, 5).unlockButton->shown());
    // The kind next to it was not unlocked, so its button is still offered after the restart.
    EXPECT_TRUE(unlock().lockedKinds.at(Family::Energy, 4, 4).unlockButton->shown());
}

}  // namespace
