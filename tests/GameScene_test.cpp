// The game screen's set-up as data that must be well formed: unique addresses in one tree, every
// button wired to a registered handler with an id that handler acts on, and every element a
// controller keeps present in the tree under its documented name.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ShopFixture.h"
#include "game/OfflineManager.h"
#include "game/StoreUp.h"
#include "game/base/PlayerFields.h"
#include "game/base/SaveSystem.h"
#include "game/dailyrewards/DailyRewards.h"
#include "game/dailyrewards/RewardKind.h"
#include "game/gain/AdManager.h"
#include "game/scene/LoadingScene.h"
#include "host/ElementPatch.h"

namespace {

// With a cipher, so the screen has every controller, SaveSystem included.
struct GameSceneTest : ShopFixture {
    void SetUp() override {
        // Set before startGame, because makeHost copies the pointer into the Platform that the new
        // host is built on. Setting it afterwards would change the fixture and not the running
        // screen.
        cryptoService = &crypto;
        startGame();
    }
};

// Checks the tree from two directions. Walking it must give distinct addresses, and looking an
// address up must lead back to the very element it was read from.
TEST_F(GameSceneTest, EveryElementHasItsOwnAddressInOneTree) {
    const ElementTree& tree = host->screen()->elements();
    std::set<std::string> seen;
    for (const Element* e : tree.all()) {
        // The second member of insert's result is false when the address is already in the set, so
        // the later of two elements sharing an address is the one reported.
        EXPECT_TRUE(seen.insert(e->address()).second) << "twice: " << e->address();
        EXPECT_EQ(tree.find(e->address()), e) << e->address();
        // The root has no parent to check, but its address has already gone through the two checks
        // above.
        if (e == &host->screen()->elements().root())
            continue;
        // An assertion rather than an expectation, since the next line goes through the parent
        // pointer.
        ASSERT_NE(e->parent(), nullptr) << e->address();
        // The link has to hold both ways: the child names its parent, and that parent's list of
        // children holds the child. One half alone would pass the null check and still leave the
        // element out of its parent's children.
        const auto& siblings = e->parent()->children();
        EXPECT_NE(std::find(siblings.begin(), siblings.end(), e), siblings.end()) << e->address();
    }
    // The shop alone holds 7 areas x (10 GPU rows + 5 energy rows) with two buttons each.
    EXPECT_GT(seen.size(), 7u * 15u * 2u);
}

// Follows each button as a press would, from its handler name to the registered handler and then
// to the id it passes. The controller names gathered on the way show at the end which controllers
// were really reached.
TEST_F(GameSceneTest, EveryButtonCallsARegisteredHandlerWithAnIdItActsOn) {
    std::set<std::string> controllersChecked;
    int checked = 0;
    for (const Element* e : host->screen()->elements().all()) {
        if (e->kind() != ElementKind::Button)
            continue;
        // The cast relies on the kind check just above; nothing else here tells a button from
        // another element.
        const auto& button = static_cast<const Button&>(*e);
        ASSERT_TRUE(button.wired()) << button.address();
        const Screen::NamedHandler* handler = host->screen()->namedHandler(button.handler());
        // Reported without ending the test, so one run lists every button with an unknown handler.
        // The continue keeps the null handler from being used below.
        if (!handler) {
            ADD_FAILURE() << button.address() << " calls unregistered " << button.handler();
            continue;
        }
        EXPECT_TRUE(handler->accepts(button.handlerId()))
            << button.address() << ": " << button.handler() << " does nothing for \"" << button.handlerId()
            << "\"";
        // Keeps the part before the first dot, so "AdManager.ShowRewardedAd" counts for
        // "AdManager".
        controllersChecked.insert(button.handler().substr(0, button.handler().find('.')));
        ++checked;
    }
    // A floor, so that a tree with few buttons cannot pass by having little to check. 7 areas x 15
    // kinds x 2 trade buttons make 210, and 7 x 13 unlock buttons make 91, 301 in all. The 13 are
    // 9 GPU and 4 energy kinds, because kind 1 of a family has no unlock button.
    EXPECT_GE(checked, 7 * 15 * 2 + 7 * 13) << "the shop's trade and unlock buttons at least";
    for (const char* name : {"SceneManager", "BaseSystem", "ProductionMaxBuy", "ChangeBuySell",
                             "UnlockProduct", "OtherSceneM", "SaveSystem", "StoreUp", "DailyRewards",
                             "RebirthSystem", "Algorithms", "OfflineManager", "AdManager"}) {
        // A total alone would not notice one controller losing its buttons while the shop still
        // supplies hundreds, so each named controller must have been met at least once.
        EXPECT_EQ(controllersChecked.count(name), 1u) << "no button of " << name << " was checked";
    }
}

// What makes two game screens the same one: every element's description in the tree's order
// (address, kind, parent, role, handler, state), the handlers with the ids they take, and the
// controllers in the order they run.
struct ScreenShape {
    // Texts rather than pointers, so a shape can still be compared after the screen it was taken
    // from is gone.
    std::vector<std::string> elements;
    std::vector<std::string> handlers;
    std::vector<std::string> controllers;
};

ScreenShape shapeOf(const Screen& screen) {
    ScreenShape shape;
    // The cast is there to call elements(); the loop reads through const pointers and changes
    // nothing in the screen.
    for (const Element* e : const_cast<Screen&>(screen).elements().all())
        shape.elements.push_back(elementDescription(*e).dump());
    for (const auto& [name, handler] : screen.handlers()) {
        // The kind of ids a handler takes goes in as its enum number, followed by the ids in their
        // stored order. Two handlers that list the same ids in a different order therefore give
        // different rows.
        std::string row = name + " takes " + std::to_string(static_cast<int>(handler.takes));
        for (const std::string& id : handler.ids)
            row += " " + id;
        shape.handlers.push_back(row);
    }
    for (const auto& c : screen.controllers())
        shape.controllers.push_back(c->name());
    return shape;
}

// The page sets the game screen up a slice at a time over the loading screen's frames; at its end
// it is the screen a native start builds at once, and until then the game screen runs no frame
// and takes no press (the loading screen is the one up).
TEST_F(GameSceneTest, SetUpInPiecesIsTheScreenSetUpAtOnce) {
    // Has to be taken first: makeHost below replaces the host, and the screen that SetUp built
    // goes with it.
    const ScreenShape atOnce = shapeOf(*host->screen());

    // The fixture's constructor did the same before the first screen was built. Repeating it here
    // gives both builds the same starting statics, so a difference between the shapes comes from
    // the way of building.
    resetGameStatics();
    makeHost();
    // makeHost registers the game screen only, and this run begins on the loading screen.
    registerLoadingScene(*host);
    double now = 0;
    // The slice is half a second, while the clock below moves on a whole second at each reading.
    // Any two readings are thus at least 1 apart, above 0.5, and the slice is used up after a
    // single step.
    host->buildSliceSeconds = 0.5;
    host->sliceClock = [&now] { return now += 1; };  // every step overruns: one step a frame
    ASSERT_TRUE(host->loadScreen(loadingSceneName));
    int buildFrames = 0;
    float progress = 0;
    // Runs until the host changes screens by itself. Wrapping the name in a std::string makes this
    // a comparison of texts.
    while (host->screen()->name() == std::string(loadingSceneName)) {
        // Without a bound, a build that never finishes would hang the test here instead of failing
        // it.
        ASSERT_LT(buildFrames, 100) << "the game screen never came up";
        // One probe each for a controller, an element and a handler of the game screen. Finding
        // one of them through the host would mean the half-built screen could already be run or
        // pressed.
        EXPECT_EQ(host->controller("BaseSystem"), nullptr);
        EXPECT_EQ(host->screen()->elements().find("SceneManager.GameP"), nullptr);
        EXPECT_EQ(host->screen()->handler("BaseSystem.BuySellGPUArea1"), nullptr);
        const auto* bar = host->screen()->elements().findAs<Slider>("LoadingScript.loadingSlider");
        ASSERT_NE(bar, nullptr);
        // Equal values pass, since a frame need not move the bar; a lower one fails. Progress
        // starts at 0, so the first reading is held to that.
        EXPECT_GE(bar->value(), progress) << "the bar went back";
        progress = bar->value();
        frames(1);
        ++buildFrames;
    }
    // A frame starts the load, one a step (the elements' steps and the wiring), one shows it.
    EXPECT_GT(buildFrames, 30);
    EXPECT_EQ(host->screen()->name(), gameSceneName);
    const ScreenShape inPieces = shapeOf(*host->screen());
    // An expectation, so that when the counts differ the loop below still runs over the shorter
    // list and names the first element that does not match.
    EXPECT_EQ(inPieces.elements.size(), atOnce.elements.size());
    EXPECT_EQ(inPieces.handlers, atOnce.handlers);
    EXPECT_EQ(inPieces.controllers, atOnce.controllers);
    // Stops at the first difference, because one extra or missing element shifts those after it
    // and would report them as well.
    for (size_t i = 0; i < std::min(inPieces.elements.size(), atOnce.elements.size()); ++i)
        ASSERT_EQ(inPieces.elements[i], atOnce.elements[i]) << "element " << i;
}

TEST_F(GameSceneTest, EveryControllerIsHandedWhatItNeeds) {
    // Keeps the loop below from passing on a screen that has lost controllers.
    ASSERT_GE(host->screen()->controllers().size(), 27u);
    for (const auto& c : host->screen()->controllers())
        EXPECT_EQ(c->unwired(), std::vector<std::string>{}) << c->name();
    // The save system imports into and keeps aside the live record itself, not a copy.
    EXPECT_EQ(controller<SaveSystem>("SaveSystem").liveRecord, &data());
}

// Buttons and tests find handlers by their full name, so the part before the dot has to lead to a
// controller the host can find.
TEST_F(GameSceneTest, EveryHandlerIsRegisteredUnderItsControllersName) {
    for (const auto& [name, handler] : host->screen()->handlers()) {
        const std::string controller = name.substr(0, name.find('.'));
        // The screen's own, or the sound manager the host keeps across screens.
        EXPECT_NE(host->controller(controller), nullptr) << name;
        // A handler with listed ids must refuse the empty one. If it accepted that, a button whose
        // id was left out would pass the check that its handler acts on its id.
        if (handler.takes == HandlerIds::Listed) {
            EXPECT_FALSE(handler.ids.empty()) << name << " lists no ids";
            EXPECT_FALSE(handler.accepts("")) << name;
        }
    }
}

// The documented addresses of one family's row elements: "#" stands for the kind number, and the
// area suffix follows. A row label without a pattern is not on the family's rows.
struct FamilyAddresses {
    Family family;
    int kindCount;
    // Pairs a pointer to a RowLabels member with its address pattern, which lets one loop check
    // both families. A null pattern is itself checked: the label must then be null on the row.
    std::vector<std::pair<RowLabel, const char*>> labels;
    const char* buy;
    const char* sell;
    const char* quantity;
    // The panels that hold the buy and the sell button; a shop starts with the buy one shown and
    // the sell one hidden.
    const char* buyRow;
    const char* sellRow;
    const char* firstRow;  // kind 1's row, never locked
    // The row of kinds 2 and up, which has another prefix than kind 1's row.
    const char* row;
    const char* unlockButton;
    const char* unlockImage;
    const char* unlockPrice;
};

// The patterns are spelled as the tree spells them, and the families do not follow one rule: a
// GPU's unlock price is under "GPUUnlockP#Value", an energy kind's under "UnlockP#Value". Copying
// one family's entry to make another would give wrong addresses.
const FamilyAddresses familyAddresses[] = {
    {
        .family = Family::Gpu,
        .kindCount = 10,
        .labels = {{&RowLabels::num, "BaseSystem.GPUNum#"},
                   {&RowLabels::buyCost, "BaseSystem.GPU#BuyCost"},
                   {&RowLabels::sellCost, "BaseSystem.GPU#SellCost"},
                   {&RowLabels::perSecondInfo, "BaseSystem.GPU#PerSecondInfo"},
                   {&RowLabels::utilizationInfo, "BaseSystem.GPU#UtilizationInfo"},
                   {&RowLabels::productionInfo, nullptr}},
        .buy = "ProductionMaxBuy.GPU#Button",
        .sell = "ProductionMaxBuy.GPU#ButtonSell",
        .quantity = "ProductionMaxBuy.gpu#",
        .buyRow = "ChangeBuySell.GPU#Buy",
        .sellRow = "ChangeBuySell.GPU#Sell",
        .firstRow = "GameScene.GPUP#",
        .row = "UnlockProduct.GPUP#",
        .unlockButton = "UnlockProduct.UnlockGPUP#",
        .unlockImage = "UnlockProduct.UnlockGPUP#B",
        .unlockPrice = "UnlockProduct.GPUUnlockP#Value",
    },
    {
        .family = Family::Energy,
        .kindCount = 5,
        .labels = {{&RowLabels::num, "BaseSystem.EneNum#"},
                   {&RowLabels::buyCost, "BaseSystem.Ene#BuyCost"},
                   {&RowLabels::sellCost, "BaseSystem.Ene#SellCost"},
                   {&RowLabels::perSecondInfo, nullptr},
                   {&RowLabels::utilizationInfo, nullptr},
                   {&RowLabels::productionInfo, "BaseSystem.Ene#productionInfo"}},
        .buy = "ProductionMaxBuy.Energy#Button",
        .sell = "ProductionMaxBuy.Energy#ButtonSell",
        .quantity = "ProductionMaxBuy.energy#",
        .buyRow = "ChangeBuySell.Energy#Buy",
        .sellRow = "ChangeBuySell.Energy#Sell",
        .firstRow = "GameScene.EnergyP#",
        .row = "UnlockProduct.EnergyP#",
        .unlockButton = "UnlockProduct.UnlockEnergyP#",
        .unlockImage = "UnlockProduct.UnlockEnergyP#B",
        .unlockPrice = "UnlockProduct.UnlockP#Value",
    },
};

// Puts the kind in place of the "#" and the area's suffix at the end. "BaseSystem.GPUNum#" for
// area 7 and kind 10 becomes "BaseSystem.GPUNum10A7"; for area 1 and kind 1 it is
// "BaseSystem.GPUNum1", as the first area adds no suffix.
std::string kindAddress(const char* pattern, int area, int kind) {
    std::string address = pattern;
    // The pattern must contain a "#". Without one, find returns npos and replace throws
    // std::out_of_range.
    address.replace(address.find('#'), 1, std::to_string(kind));
    return address + areaSuffix(area);
}

// Checks one element a controller keeps: present, in the tree, under its documented address.
struct ElementCheck {
    // Not owned, and may be null when collected; expectInTree reports that.
    const Element* element;
    std::string address;
};

void expectInTree(const ElementTree& tree, const std::vector<ElementCheck>& checks) {
    for (const ElementCheck& c : checks) {
        // Ends this helper at the first null pointer, since the following line reads through it.
        // The checks later in the list are then not made.
        ASSERT_NE(c.element, nullptr) << "nothing set up for " << c.address;
        EXPECT_EQ(c.element->address(), c.address);
        // Comparing pointers catches a controller that holds a separate element with the right
        // name, one the player would not see.
        EXPECT_EQ(tree.find(c.address), c.element) << c.address;
    }
}

// Gathers pairs of pointer and expected address from the controllers first and checks them
// together at the end. No frame runs and no screen is loaded in between, so the pointers stay
// those of the current screen.
TEST_F(GameSceneTest, ControllersKeepTheElementsOfTheTreeUnderTheirDocumentedNames) {
    std::vector<ElementCheck> checks;
    auto add = [&](const Element* e, const std::string& address) { checks.push_back({e, address}); };
    BaseSystem& b = base();
    // These four are looked up in the tree by name and not read from a controller's field, so for
    // them the check comes down to their being present.
    for (const char* name : {"BTC", "Diamond", "Cash", "BTCPerSecond"}) {
        add(host->screen()->elements().find(std::string("BaseSystem.") + name),
            std::string("BaseSystem.") + name);
    }
    add(b.ExchangeBTCText, "BaseSystem.ExchangeBTCText");
    add(b.ExchangeBTC20Text, "BaseSystem.ExchangeBTC20Text");
    add(b.TotalMultiExcBTCText, "BaseSystem.TotalMultiExcBTCText");
    add(b.Energyproduction, "BaseSystem.Energyproduction");
    add(b.Energyutilization, "BaseSystem.Energyutilization");
    add(b.EnergyBalance, "BaseSystem.EnergyBalance");
    add(b.MiningPercent, "BaseSystem.MiningPercent");
    add(b.WarningText, "BaseSystem.WarningText");
    add(b.SlotLimit, "BaseSystem.SlotLimit");
    add(proMax().BuyModeText, "ProductionMaxBuy.BuyModeText");
    auto& storeUp = controller<StoreUp>("StoreUp");
    add(storeUp.DiamondSText, "StoreUp.DiamondSText");
    add(storeUp.BTCSText, "StoreUp.BTCSText");
    add(storeUp.Instant6hText, "StoreUp.Instant6hText");
    add(storeUp.Instant3dText, "StoreUp.Instant3dText");
    add(storeUp.Energy2xOwned, "StoreUp.Energy2xOwned");
    add(storeUp.Mining2xOwned, "StoreUp.Mining2xOwned");
    add(storeUp.Exp2xOwned, "StoreUp.Exp2xOwned");
    auto& daily = controller<DailyRewards>("DailyRewards");
    add(daily.status, "DailyRewards.status");
    add(daily.statustime, "DailyRewards.statustime");
    add(daily.claimBtn, "DailyRewards.claimBtn");
    add(daily.rewardsGrid, "DailyRewards.rewardsGrid");
    // Asserted before the loop, which takes its length from the list and would otherwise pass with
    // cells missing.
    ASSERT_EQ(daily.cells.size(), 30u);
    // The index starts at 0 and the addresses at 1, so cells[0] is "RewardPref1." and cells[29] is
    // "RewardPref30.".
    for (size_t day = 0; day < daily.cells.size(); ++day) {
        const std::string cell = "RewardPref" + std::to_string(day + 1) + ".";
        const RewardPref& c = daily.cells[day];
        add(c.background, cell + "background");
        add(c.dayText, cell + "dayText");
        add(c.rewardValue, cell + "rewardValue");
        add(c.rewardIcon, cell + "rewardIcon");
        // rewardKinds gives the member that holds each icon together with its name, so a kind
        // added to that table is checked here without a change.
        for (const RewardKind& kind : rewardKinds)
            add(c.*kind.icon, cell + kind.iconName);
    }
    add(buySell().BuySellText, "ChangeBuySell.BuySellText");

    for (const FamilyAddresses& f : familyAddresses) {
        for (int a = 1; a <= areaCount; ++a) {
            for (int k = 1; k <= f.kindCount; ++k) {
                // Binds the area and kind of this turn of the loops, leaving the pattern as the
                // one thing that varies below.
                auto address = [&](const char* pattern) { return kindAddress(pattern, a, k); };
                const RowLabels& labels = b.rowLabels.at(f.family, a, k);
                for (const auto& [label, pattern] : f.labels) {
                    if (pattern) {
                        add(labels.*label, address(pattern));
                    } else {
                        // A label left on a row of the wrong family would be filled in without a
                        // place in the shop, so its absence is tested as well.
                        EXPECT_EQ(labels.*label, nullptr) << "not on this row: " << address(f.row);
                    }
                }
                const ProductionMaxBuy::RowControls& controls = proMax().rowControls.at(f.family, a, k);
                add(controls.buy, address(f.buy));
                add(controls.sell, address(f.sell));
                add(controls.quantity, address(f.quantity));
                const ChangeBuySell::TradeRows& rows = buySell().tradeRows.at(f.family, a, k);
                add(rows.buy, address(f.buyRow));
                add(rows.sell, address(f.sellRow));
                // Kind 1 is never locked and has no unlock elements. Its row has a different
                // address and is looked up in the next test.
                if (k == 1)
                    continue;
                const UnlockProduct::LockedKind& u = unlock().lockedKinds.at(f.family, a, k);
                add(u.row, address(f.row));
                add(u.unlockButton, address(f.unlockButton));
                add(u.unlockImage, address(f.unlockImage));
                add(u.priceLabel, address(f.unlockPrice));
            }
        }
    }
    const auto& offline = controller<OfflineManager>("OfflineManager");
    add(offline.timeAwayText, "OfflineManager.timeAwayText");
    add(offline.GainsText, "OfflineManager.GainsText");
    add(offline.GainsText1, "OfflineManager.GainsText1");
    add(offline.GainsText3, "OfflineManager.GainsText3");
    add(offline.DiamondValue, "OfflineManager.DiamondValue");
    const auto& ads = controller<AdManager>("AdManager");
    add(ads.TimeText, "AdManager.TimeText");
    add(ads.AdSliderFill, "AdManager.AdSliderFill");
    add(ads.Ad5MinRewarded, "AdManager.Ad5MinRewarded");
    add(ads.ad5MinInformObject, "AdManager.ad5MinInformObject");
    add(ads.ad5MinInformText, "AdManager.ad5MinInformText");
    expectInTree(host->screen()->elements(), checks);
}

// Where each shop element sits: a wrong parent shows a button in the wrong shop or leaves it on
// screen when its row is hidden.
TEST_F(GameSceneTest, ShopElementsSitInTheirAreasPanelsAndRows) {
    for (const FamilyAddresses& f : familyAddresses) {
        for (int a = 1; a <= areaCount; ++a) {
            Panel* shop = scene().shopPanel(f.family, a);
            for (int k = 1; k <= f.kindCount; ++k) {
                // Kind 1 of the GPUs in area 1 is at "GameScene.GPUP1" and kind 2 at
                // "UnlockProduct.GPUP2", so the pattern has to be chosen by kind.
                Element* row =
                    host->screen()->elements().find(kindAddress(k == 1 ? f.firstRow : f.row, a, k));
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(row->parent(), shop) << row->address();
                const ChangeBuySell::TradeRows& rows = buySell().tradeRows.at(f.family, a, k);
                const ProductionMaxBuy::RowControls& controls = proMax().rowControls.at(f.family, a, k);
                // The nesting is shop, row, buy or sell panel, button. Hiding the row takes both
                // panels along, and switching between buying and selling takes the button with its
                // panel.
                EXPECT_EQ(rows.buy->parent(), row);
                EXPECT_EQ(rows.sell->parent(), row);
                EXPECT_EQ(controls.buy->parent(), rows.buy);
                EXPECT_EQ(controls.sell->parent(), rows.sell);
                if (k > 1) {
                    // The unlock button hangs on the shop beside the row and not inside it, so it
                    // can be on view while the locked row is hidden.
                    EXPECT_EQ(unlock().lockedKinds.at(f.family, a, k).unlockButton->parent(), shop);
                }
            }
        }
    }
}

// The words beside the figures are the scene's, not the page's: each caption sits just before the
// figure it names, under the same parent, so every front end draws them together.
TEST_F(GameSceneTest, CaptionsSitJustBeforeTheFiguresTheyName) {
    // The shop rows tried are the two ends of each family: kind 1 in the first area, and kind 10
    // or 5 in area 7.
    struct Case {
        const char* figure;
        const char* caption;
    } cases[] = {
        {"BaseSystem.BTC", "BTC"},
        {"BaseSystem.BTCPerSecond", "Rate"},
        {"BaseSystem.Cash", "Cash"},
        {"BaseSystem.Diamond", "Diamonds"},
        {"BaseSystem.SlotLimit", "Slots"},
        {"BaseSystem.GPUNum1", "Owned"},
        {"BaseSystem.GPUNum10A7", "Owned"},
        {"BaseSystem.EneNum1", "Owned"},
        {"BaseSystem.EneNum5A7", "Owned"},
        {"BaseSystem.ExchangeBTC20Text", "Commission"},
        {"BaseSystem.MiningPercent", "Mining speed"},
    };
    const ElementTree& tree = host->screen()->elements();
    for (const Case& c : cases) {
        const Element* figure = tree.find(c.figure);
        const auto* caption = tree.findAs<Label>(std::string(c.figure) + ".Caption");
        ASSERT_NE(figure, nullptr) << c.figure;
        ASSERT_NE(caption, nullptr) << c.figure;
        EXPECT_EQ(caption->text(), c.caption);
        // Asserted first, because the search below goes through the figure's siblings and can meet
        // the caption only if they share a parent.
        ASSERT_EQ(caption->parent(), figure->parent()) << c.figure;
        const auto& siblings = figure->parent()->children();
        const auto at = std::find(siblings.begin(), siblings.end(), figure);
        // A figure that is the first child has nothing before it, and stepping back one from there
        // would leave the list.
        ASSERT_NE(at, siblings.begin()) << c.figure;
        EXPECT_EQ(*(at - 1), caption) << c.figure;
    }
}

TEST_F(GameSceneTest, EveryShopStartsBuyingInOneUnitBatches) {
    // Gives the controllers a frame to write their texts before these are read.
    frames(1);
    EXPECT_EQ(text("ChangeBuySell.BuySellText"), "BUY");
    EXPECT_EQ(text("ProductionMaxBuy.BuyModeText"), "1x");
    for (const FamilyAddresses& f : familyAddresses) {
        for (int a = 1; a <= areaCount; ++a) {
            for (int k = 1; k <= f.kindCount; ++k) {
                EXPECT_TRUE(buySell().tradeRows.at(f.family, a, k).buy->shown());
                EXPECT_FALSE(buySell().tradeRows.at(f.family, a, k).sell->shown());
                EXPECT_EQ(proMax().rowControls.at(f.family, a, k).quantity->text(), "1x");
            }
        }
    }
}

}  // namespace

namespace {

// Every balance, shop row, panel figure and the farm carries its explanation; each explanation
// names an element that exists. The fixed texts and the shown area's GPU texts say something.
TEST_F(GameSceneTest, EachExplainedElementHasItsHelpText) {
    const ElementTree& tree = host->screen()->elements();
    // The element explained, and whether its text is written by now.
    std::vector<std::pair<std::string, bool>> explained;
    // Fixed texts, marked as written from the start whatever area is shown.
    for (const char* fixed :
         {"GameScene.Hud.BTC", "GameScene.Hud.BTCPerSecond", "GameScene.Hud.Cash", "GameScene.Hud.Diamond",
          "GameScene.ShopBar.Slots", "BitcoinUpdater.bitcoinText", "BaseSystem.ExchangeBTCText",
          "BaseSystem.ExchangeBTC20Text", "BaseSystem.TotalMultiExcBTCText", "BaseSystem.Energyproduction",
          "BaseSystem.Energyutilization", "BaseSystem.EnergyBalance", "BaseSystem.MiningPercent",
          "GameScene.Farm", "GameScene.Farm.Power"})
        explained.emplace_back(fixed, true);
    for (int area = 1; area <= areaCount; ++area) {
        const std::string s = areaSuffix(area);
        // Kind 1's row has another prefix than the rest. For areas other than the first, the flag
        // is false: the help label must exist, but its text is not looked at.
        for (int k = 1; k <= gpuKindCount; ++k)
            explained.emplace_back((k == 1 ? "GameScene.GPUP" : "UnlockProduct.GPUP") + std::to_string(k) + s,
                                   area == 1);
        for (int k = 1; k <= energyKindCount; ++k)
            explained.emplace_back(
                (k == 1 ? "GameScene.EnergyP" : "UnlockProduct.EnergyP") + std::to_string(k) + s, true);
    }
    // The frames come before the texts are read, so that the controllers have had their turn to
    // write them.
    frames(2);
    for (const auto& [address, written] : explained) {
        const auto* help = tree.findAs<Label>(address + ".Help");
        ASSERT_NE(help, nullptr) << address;
        EXPECT_EQ(help->role(), "help");
        if (written) {
            EXPECT_FALSE(help->text().empty()) << address;
        }
    }
    // The other direction: a help label left behind after its element was renamed or removed is
    // found here, though the list above would not mention it.
    for (const Element* e : tree.all()) {
        const std::string& a = e->address();
        if (a.ends_with(".Help")) {
            // 5 is the length of ".Help", so "GameScene.Farm.Help" must lead to an element
            // "GameScene.Farm".
            EXPECT_NE(tree.find(a.substr(0, a.size() - 5)), nullptr) << a << " explains nothing";
        }
    }
}

}  // namespace
