// The game screen's set-up as data that must be well formed: unique addresses in one tree, every
// button wired to a registered handler with an id that handler acts on, and every element a
// controller keeps present in the tree under its documented name.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "game/StoreUp.h"
#include "game/base/PlayerFields.h"
#include "game/dailyrewards/DailyRewards.h"
#include "game/dailyrewards/RewardKind.h"
#include "host/native/OpenSslCrypto.h"

namespace {

// With a cipher, so the screen has every controller, SaveSystem included.
struct GameSceneTest : ShopFixture {
    OpenSslCrypto crypto;
    // Runs in place of the inherited SetUp, so it has to start the game itself. The pointer must
    // be set before startGame(), which copies cryptoService into the Platform that the host is
    // built from; set afterwards, it would not reach this screen.
    void SetUp() override {
        cryptoService = &crypto;
        startGame();
    }
};

// Walks the whole tree once. The set's insert reports false for an address already seen, and
// find() must return the very same pointer, so two elements sharing an address fail even when both
// are reachable.
TEST_F(GameSceneTest, EveryElementHasItsOwnAddressInOneTree) {
    const ElementTree& tree = host->screen()->elements();
    std::set<std::string> seen;
    for (const Element* e : tree.all()) {
        EXPECT_TRUE(seen.insert(e->address()).second) << "twice: " << e->address();
        EXPECT_EQ(tree.find(e->address()), e) << e->address();
        // The root has no parent to check, so the link checks below skip it.
        if (e == &host->screen()->elements().root())
            continue;
        ASSERT_NE(e->parent(), nullptr) << e->address();
        const auto& siblings = e->parent()->children();
        // The link has to hold in both directions: the element names its parent, and that parent
        // lists the element among its children.
        EXPECT_NE(std::find(siblings.begin(), siblings.end(), e), siblings.end()) << e->address();
    }
    // The shop alone holds 7 areas x (10 GPU rows + 5 energy rows) with two buttons each.
    EXPECT_GT(seen.size(), 7u * 15u * 2u);
}

// Follows each button to its handler by name and asks the handler whether it accepts the button's
// id, without pressing anything. That keeps the record unchanged while the loop runs.
TEST_F(GameSceneTest, EveryButtonCallsARegisteredHandlerWithAnIdItActsOn) {
    std::set<std::string> controllersChecked;
    int checked = 0;
    for (const Element* e : host->screen()->elements().all()) {
        if (e->kind() != ElementKind::Button)
            continue;
        const auto& button = static_cast<const Button&>(*e);
        ASSERT_TRUE(button.wired()) << button.address();
        const Screen::NamedHandler* handler = host->screen()->namedHandler(button.handler());
        // Recorded as a failure and skipped, so one run reports all the unregistered names and the
        // null handler is not dereferenced below.
        if (!handler) {
            ADD_FAILURE() << button.address() << " calls unregistered " << button.handler();
            continue;
        }
        EXPECT_TRUE(handler->accepts(button.handlerId()))
            << button.address() << ": " << button.handler() << " does nothing for \"" << button.handlerId()
            << "\"";
        // Handler names have the form controller, dot, method, so "SceneManager.StoreOpen" adds
        // "SceneManager" to the set.
        controllersChecked.insert(button.handler().substr(0, button.handler().find('.')));
        ++checked;
    }
    // Keeps the loop from passing on a tree with few or no buttons. 7 areas x 15 rows x 2 trade
    // buttons are 210; 13 unlock buttons an area (GPU kinds 2 to 10 and energy kinds 2 to 5) add
    // 91, so at least 301 must have been checked.
    EXPECT_GE(checked, 7 * 15 * 2 + 7 * 13) << "the shop's trade and unlock buttons at least";
    // The total alone could be met by the shop, so each of these controllers must also have had a
    // button reach the end of the loop. A new controller with buttons needs its name added here to
    // be covered.
    for (const char* name :
         {"SceneManager", "BaseSystem", "ProductionMaxBuy", "ChangeBuySell", "UnlockProduct", "OtherSceneM",
          "SaveSystem", "StoreUp", "DailyRewards", "RebirthSystem", "Algorithms"}) {
        EXPECT_EQ(controllersChecked.count(name), 1u) << "no button of " << name << " was checked";
    }
}

TEST_F(GameSceneTest, EveryHandlerIsRegisteredUnderItsControllersName) {
    for (const auto& [name, handler] : host->screen()->handlers()) {
        const std::string controller = name.substr(0, name.find('.'));
        // The screen's own, or the sound manager the host keeps across screens.
        EXPECT_NE(host->controller(controller), nullptr) << name;
        // A handler declared with a list of ids must list some and must refuse a blank one.
        // Handlers that take their ids in another way are not held to this.
        if (handler.takes == HandlerIds::Listed) {
            EXPECT_FALSE(handler.ids.empty()) << name << " lists no ids";
            EXPECT_FALSE(handler.accepts("")) << name;
        }
    }
}

// Checks one element a controller keeps: present, in the tree, under its documented address.
struct ElementCheck {
    // The pointer under test, null when the controller was never given its element; expectInTree
    // reports that case.
    const Element* element;
    std::string address;
};

// Checks each pointer in three steps: it is set, it carries the expected address, and the tree
// finds that same object there. The last step catches a pointer to a different element that merely
// has the right address. The ASSERT leaves this function at the first null, so the entries after
// it go unchecked in that run.
void expectInTree(const ElementTree& tree, const std::vector<ElementCheck>& checks) {
    for (const ElementCheck& c : checks) {
        ASSERT_NE(c.element, nullptr) << "nothing set up for " << c.address;
        EXPECT_EQ(c.element->address(), c.address);
        EXPECT_EQ(tree.find(c.address), c.element) << c.address;
    }
}

// Gathers pairs of pointer and expected address first and checks them together at the end, so an
// element added to a controller needs one more add() line here.
TEST_F(GameSceneTest, ControllersKeepTheElementsOfTheTreeUnderTheirDocumentedNames) {
    std::vector<ElementCheck> checks;
    auto add = [&](const Element* e, const std::string& address) { checks.push_back({e, address}); };
    BaseSystem& b = base();
    // These four are looked up in the tree by address instead of being read from a controller
    // field, so for them the check comes down to being present.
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
    // Fixes the count before the loop, which runs over the cells' own size and would pass without
    // checking anything on an empty list.
    ASSERT_EQ(daily.cells.size(), 30u);
    // The index counts from 0 and the addresses from 1: cells[0] is "RewardPref1." and cells[29]
    // is "RewardPref30.".
    for (size_t day = 0; day < daily.cells.size(); ++day) {
        const std::string cell = "RewardPref" + std::to_string(day + 1) + ".";
        const RewardPref& c = daily.cells[day];
        add(c.background, cell + "background");
        add(c.dayText, cell + "dayText");
        add(c.rewardValue, cell + "rewardValue");
        add(c.rewardIcon, cell + "rewardIcon");
        // Each kind carries a pointer to a RewardPref member and the name of that icon, so a kind
        // added to rewardKinds is checked here without a change.
        for (const RewardKind& kind : rewardKinds)
            add(c.*kind.icon, cell + kind.iconName);
    }
    add(buySell().BuySellText, "ChangeBuySell.BuySellText");

    // Addresses end in the area's suffix: GPU kind 10 in area 7 gives "BaseSystem.GPUNum10A7".
    for (int a = 1; a <= areaCount; ++a) {
        const std::string s = areaSuffix(a);
        ProductionMaxBuy::AreaControls& pm = proMax().controls(a);
        ChangeBuySell::AreaRows& rows = buySell().rows(a);
        // Kinds count from 1 in the addresses and in gpuRow() and gpuKind(), while the
        // controllers' arrays count from 0, hence k - 1 for the arrays alone.
        for (int k = 1; k <= gpuKindCount; ++k) {
            const std::string n = std::to_string(k);
            const BaseSystem::GpuRowLabels& l = b.gpuRow(a, k);
            add(l.num, "BaseSystem.GPUNum" + n + s);
            add(l.buyCost, "BaseSystem.GPU" + n + "BuyCost" + s);
            add(l.sellCost, "BaseSystem.GPU" + n + "SellCost" + s);
            add(l.perSecondInfo, "BaseSystem.GPU" + n + "PerSecondInfo" + s);
            add(l.utilizationInfo, "BaseSystem.GPU" + n + "UtilizationInfo" + s);
            add(pm.GPUButton[k - 1], "ProductionMaxBuy.GPU" + n + "Button" + s);
            add(pm.GPUButtonSell[k - 1], "ProductionMaxBuy.GPU" + n + "ButtonSell" + s);
            add(pm.gpu[k - 1], "ProductionMaxBuy.gpu" + n + s);
            add(rows.GPUBuy[k - 1], "ChangeBuySell.GPU" + n + "Buy" + s);
            add(rows.GPUSell[k - 1], "ChangeBuySell.GPU" + n + "Sell" + s);
            // Kind 1 has no entry in UnlockProduct. Its row goes by a GameScene address, which the
            // next test looks up.
            if (k == 1)
                continue;
            const UnlockProduct::LockedKind& u = unlock().gpuKind(a, k);
            add(u.row, "UnlockProduct.GPUP" + n + s);
            add(u.unlockButton, "UnlockProduct.UnlockGPUP" + n + s);
            add(u.unlockImage, "UnlockProduct.UnlockGPUP" + n + "B" + s);
            add(u.priceLabel, "UnlockProduct.GPUUnlockP" + n + "Value" + s);
        }
        // The energy names do not mirror the GPU ones: labels use "Ene" but buttons "Energy",
        // "productionInfo" starts in lower case, and the unlock price is "UnlockP" plus the
        // number, without the word Energy.
        for (int k = 1; k <= energyKindCount; ++k) {
            const std::string n = std::to_string(k);
            const BaseSystem::EnergyRowLabels& l = b.energyRow(a, k);
            add(l.num, "BaseSystem.EneNum" + n + s);
            add(l.buyCost, "BaseSystem.Ene" + n + "BuyCost" + s);
            add(l.sellCost, "BaseSystem.Ene" + n + "SellCost" + s);
            add(l.productionInfo, "BaseSystem.Ene" + n + "productionInfo" + s);
            add(pm.EnergyButton[k - 1], "ProductionMaxBuy.Energy" + n + "Button" + s);
            add(pm.EnergyButtonSell[k - 1], "ProductionMaxBuy.Energy" + n + "ButtonSell" + s);
            add(pm.energy[k - 1], "ProductionMaxBuy.energy" + n + s);
            add(rows.EnergyBuy[k - 1], "ChangeBuySell.Energy" + n + "Buy" + s);
            add(rows.EnergySell[k - 1], "ChangeBuySell.Energy" + n + "Sell" + s);
            if (k == 1)
                continue;
            const UnlockProduct::LockedKind& u = unlock().energyKind(a, k);
            add(u.row, "UnlockProduct.EnergyP" + n + s);
            add(u.unlockButton, "UnlockProduct.UnlockEnergyP" + n + s);
            add(u.unlockImage, "UnlockProduct.UnlockEnergyP" + n + "B" + s);
            add(u.priceLabel, "UnlockProduct.UnlockP" + n + "Value" + s);
        }
    }
    expectInTree(host->screen()->elements(), checks);
}

// Where each shop element sits: a wrong parent shows a button in the wrong shop or leaves it on
// screen when its row is hidden.
TEST_F(GameSceneTest, ShopElementsSitInTheirAreasPanelsAndRows) {
    for (int a = 1; a <= areaCount; ++a) {
        Panel* gpuShop = scene().gpuPanel(a);
        Panel* energyShop = scene().energyPanel(a);
        for (int k = 1; k <= gpuKindCount; ++k) {
            // The row of kind 1 comes from the tree by address, since UnlockProduct keeps rows
            // from kind 2 up.
            Element* row = k == 1 ? host->screen()->elements().find("GameScene.GPUP1" + areaSuffix(a))
                                  : unlock().gpuKind(a, k).row;
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->parent(), gpuShop) << row->address();
            EXPECT_EQ(buySell().rows(a).GPUBuy[k - 1]->parent(), row);
            EXPECT_EQ(buySell().rows(a).GPUSell[k - 1]->parent(), row);
            // The trade button sits inside its buy or sell holder, and the holder inside the row,
            // so showing one holder and hiding the other swaps the buttons, and hiding the row
            // takes both away.
            EXPECT_EQ(proMax().controls(a).GPUButton[k - 1]->parent(), buySell().rows(a).GPUBuy[k - 1]);
            EXPECT_EQ(proMax().controls(a).GPUButtonSell[k - 1]->parent(), buySell().rows(a).GPUSell[k - 1]);
            // The unlock button hangs beside the row, directly under the shop panel, so it can be
            // on screen while the row is hidden.
            if (k > 1) {
                EXPECT_EQ(unlock().gpuKind(a, k).unlockButton->parent(), gpuShop);
            }
        }
        for (int k = 1; k <= energyKindCount; ++k) {
            Element* row = k == 1 ? host->screen()->elements().find("GameScene.EnergyP1" + areaSuffix(a))
                                  : unlock().energyKind(a, k).row;
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->parent(), energyShop) << row->address();
            EXPECT_EQ(proMax().controls(a).EnergyButton[k - 1]->parent(), buySell().rows(a).EnergyBuy[k - 1]);
            EXPECT_EQ(proMax().controls(a).EnergyButtonSell[k - 1]->parent(),
                      buySell().rows(a).EnergySell[k - 1]);
            if (k > 1) {
                EXPECT_EQ(unlock().energyKind(a, k).unlockButton->parent(), energyShop);
            }
        }
    }
}

// The words beside the figures are the scene's, not the page's: each caption sits just before the
// figure it names, under the same parent, so every front end draws them together.
TEST_F(GameSceneTest, CaptionsSitJustBeforeTheFiguresTheyName) {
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
        // Must hold before the search below, which looks for both elements in the figure's list of
        // siblings.
        ASSERT_EQ(caption->parent(), figure->parent()) << c.figure;
        const auto& siblings = figure->parent()->children();
        const auto at = std::find(siblings.begin(), siblings.end(), figure);
        // Stops the test when the figure is its parent's first child, because at - 1 would then
        // point before the start of the list.
        ASSERT_NE(at, siblings.begin()) << c.figure;
        EXPECT_EQ(*(at - 1), caption) << c.figure;
    }
}

// The direction and the batch size each have one label for the whole shop, while holders and
// button texts exist per row, so all rows in all areas are compared with that single state.
TEST_F(GameSceneTest, EveryShopStartsBuyingInOneUnitBatches) {
    frames(1);
    EXPECT_EQ(text("ChangeBuySell.BuySellText"), "BUY");
    EXPECT_EQ(text("ProductionMaxBuy.BuyModeText"), "1x");
    for (int a = 1; a <= areaCount; ++a) {
        for (int k = 1; k <= gpuKindCount; ++k) {
            EXPECT_TRUE(buySell().rows(a).GPUBuy[k - 1]->shown());
            EXPECT_FALSE(buySell().rows(a).GPUSell[k - 1]->shown());
            EXPECT_EQ(proMax().controls(a).gpu[k - 1]->text(), "1x");
        }
        for (int k = 1; k <= energyKindCount; ++k) {
            EXPECT_TRUE(buySell().rows(a).EnergyBuy[k - 1]->shown());
            EXPECT_FALSE(buySell().rows(a).EnergySell[k - 1]->shown());
            EXPECT_EQ(proMax().controls(a).energy[k - 1]->text(), "1x");
        }
    }
}

}  // namespace
