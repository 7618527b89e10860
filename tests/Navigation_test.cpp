// Panel navigation as a table: every id of every navigation handler, with the panels it shows and
// the panels it hides. Each case starts with the panels it hides shown and those it shows hidden,
// and every other panel first hidden, then (in a second run) shown, so a panel shown or hidden by
// mistake shows up either way.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/Algorithms.h"

namespace {

using Names = std::vector<std::string>;

// What GameS closes: every panel but GameP, the fourteen area shops and OfflineGain.
// clang-format off
const Names overlays = {
    "Settings", "Guide", "Rebirth", "Store", "Energy", "Trade", "Leader", "PermissionNew",
    "PrivacyPandTermofuse", "Potions", "Maps", "Instant6hCP", "Instant3dCP", "Slotupgrade300",
    "Slotupgrade3000", "Energy2xWant", "Mining2xWant", "Exp2xWant", "Potions2xMining", "Potions3xMining",
    "Potions5xMining", "Potions10xMining", "Potions2xEnergy", "Potions3xEnergy", "Potions5xEnergy",
    "Potions10xEnergy", "HugePotions30x", "DailyRewards", "OfflineGain3xConfirm", "OfflineGain3xOk",
    "EnoughDiamond", "Inventoryorenough", "AlgorithmsP", "Ad5MinRewarded", "RebirthConfirm", "ImportConfirm",
    "SyncConfirm",
};
// clang-format on

// "Gamegpu", "Gamegpu2" ... "Gamegpu7", and the same for "Gameenergy".
std::string shop(const std::string& stem, int area) {
    return area == 1 ? stem : stem + std::to_string(area);
}
Names everyArea(const std::string& stem) {
    Names out;
    for (int a = 1; a <= 7; ++a)
        out.push_back(shop(stem, a));
    return out;
}
Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Names without(Names names, const std::string& name) {
    std::erase(names, name);
    return names;
}

// The hash-algorithm notice, not a panel of SceneManager's but hidden by "AlgorithmsOpen".
const std::string infoObject = "Algorithms.InfoObject";

// Every element navigation may touch.
Names tracked() {
    return Names{"GameP", "OfflineGain", infoObject} + overlays + everyArea("Gamegpu") +
           everyArea("Gameenergy");
}

std::string address(const std::string& name) {
    return name.find('.') == std::string::npos ? "SceneManager." + name : name;
}

struct Case {
    std::string handler;
    std::string id;
    Names shows;  // hidden before the call, shown after it
    Names hides;  // shown before the call, hidden after it
    Names given;  // shown before the call and after it
    // The rest all hidden, then all shown; the map's tabs look for the panel on screen, so their
    // cases say which panels are shown and keep the rest hidden.
    bool eitherRest = true;
};

// GameAndClose and SettingsOpenClose hide the algorithm panel first, whatever the id.
Case closingAlgorithms(const char* handler, const char* id, Names shows, Names hides = {}) {
    return {handler, id, std::move(shows), hides + Names{"AlgorithmsP"}, {}};
}

std::vector<Case> cases() {
    std::vector<Case> out;
    auto gameAndClose = [&](const char* id, Names shows, Names hides = {}) {
        out.push_back(closingAlgorithms("GameAndClose", id, std::move(shows), std::move(hides)));
    };
    gameAndClose("StoreOpen", {"Store"});
    gameAndClose("StoreClose", {}, {"Store"});
    gameAndClose("EnergyOpen", {"Energy"});
    gameAndClose("EnergyClose", {}, {"Energy"});
    gameAndClose("TradeOpen", {"Trade"});
    gameAndClose("TradeClose", {}, {"Trade"});
    gameAndClose("RebirthOpen", {"Rebirth"});
    gameAndClose("RebirthClose", {}, {"Rebirth"});
    gameAndClose("LeaderOpen", {"Leader"});
    gameAndClose("LeaderClose", {}, {"Leader"});
    gameAndClose("PotionsOpen", {"Potions"});
    gameAndClose("PotionsClose", {}, {"Potions"});
    gameAndClose("MapsOpen", {"Maps"});
    gameAndClose("MapsClose", {}, {"Maps"});
    gameAndClose("Ad5MinRewardedOpen", {"Ad5MinRewarded"});
    gameAndClose("Ad5MinRewardedClose", {}, {"Ad5MinRewarded"});
    gameAndClose("OfflineGainClose", {}, {"OfflineGain"});
    gameAndClose("OfflineGain3xOpen", {"OfflineGain3xConfirm"});
    gameAndClose("OfflineGain3xClose", {}, {"OfflineGain3xConfirm"});
    gameAndClose("OfflineGain3xYes", {"OfflineGain3xOk"}, {"OfflineGain3xConfirm"});
    gameAndClose("OfflineGainBuyComplete", {}, {"OfflineGain", "OfflineGain3xConfirm", "OfflineGain3xOk"});
    gameAndClose("RebirthConfirmClose", {}, {"RebirthConfirm"});
    gameAndClose("storeopen", {});  // ids match exactly: only the first step
    gameAndClose("SettingsOpen", {});

    auto settings = [&](const char* id, Names shows, Names hides = {}) {
        out.push_back(closingAlgorithms("SettingsOpenClose", id, std::move(shows), std::move(hides)));
    };
    settings("SettingsOpen", {"Settings"});
    settings("SettingsClose", {}, {"Settings"});
    settings("GuideOpen", {"Guide"});
    settings("GuideClose", {}, {"Guide"});
    settings("PrivacyPolicyOpen", {"PrivacyPandTermofuse"}, {"Settings"});
    settings("PrivacyPolicyClose", {"Settings"}, {"PrivacyPandTermofuse"});
    settings("PermissionClose", {"Guide"}, {"PermissionNew"});
    settings("ImportConfirmClose", {}, {"ImportConfirm"});
    settings("SyncConfirmClose", {}, {"SyncConfirm"});
    settings("StoreOpen", {});

    auto store = [&](const char* id, Names shows, Names hides = {}) {
        out.push_back({"GameStore", id, std::move(shows), std::move(hides), {}});
    };
    // Each confirmation and offer panel of the store, opened and closed by its own pair of ids.
    const struct {
        const char* stem;
        const char* panel;
    } pairs[] = {
        {"Instant6h", "Instant6hCP"},
        {"Instant3d", "Instant3dCP"},
        {"2xEnergyWant", "Energy2xWant"},
        {"2xMiningWant", "Mining2xWant"},
        {"2xExpWant", "Exp2xWant"},
        {"2xMiningPotions", "Potions2xMining"},
        {"3xMiningPotions", "Potions3xMining"},
        {"5xMiningPotions", "Potions5xMining"},
        {"10xMiningPotions", "Potions10xMining"},
        {"2xEnergyPotions", "Potions2xEnergy"},
        {"3xEnergyPotions", "Potions3xEnergy"},
        {"5xEnergyPotions", "Potions5xEnergy"},
        {"10xEnergyPotions", "Potions10xEnergy"},
        {"HugePotions30x", "HugePotions30x"},
    };
    for (const auto& p : pairs) {
        store((std::string(p.stem) + "Open").c_str(), {p.panel});
        store((std::string(p.stem) + "Close").c_str(), {}, {p.panel});
    }
    store("Slot300Open", {"Slotupgrade300"});
    store("Slot3000Open", {"Slotupgrade3000"});
    store("SlotClose", {}, {"Slotupgrade300", "Slotupgrade3000"});
    store("DailyRewardsOpen", {"DailyRewards"}, {"Store"});
    store("DailyRewardsClose", {"Store"}, {"DailyRewards"});
    store("InventoryenoughP", {}, {"Inventoryorenough"});
    store("EnoughDiamondClose", {"Store"}, without(overlays, "Store"));
    store("AlgorithmsOpen", {"AlgorithmsP"}, without(overlays, "AlgorithmsP") + Names{infoObject});
    store("AlgorithmsOpenClose", {"AlgorithmsP"});
    store("AlgorithmsOpenClose", {}, {"AlgorithmsP"});
    store("StoreOpen", {});  // another handler's id: nothing at all
    store("", {});

    out.push_back({"GameS", "", {}, overlays, {}});

    for (int area = 1; area <= 7; ++area) {
        out.push_back(
            {"ChangeMapArea",
             "GoArea" + std::to_string(area),
             {shop("Gamegpu", area)},
             without(everyArea("Gamegpu"), shop("Gamegpu", area)) + everyArea("Gameenergy") + Names{"Maps"},
             {}});
    }
    auto tab = [&](const char* id, Names shows, Names hides, Names given) {
        out.push_back({"ChangeMapArea", id, std::move(shows), std::move(hides), std::move(given), false});
    };
    // The current area is the first whose GPU panel is on screen: area 3 here, not 5.
    tab("GameGPU", {}, {"Gamegpu5", "Gameenergy3", "Gameenergy5"}, {"GameP", "Gamegpu3"});
    tab("GameEnergy", {"Gameenergy3"}, {"Gameenergy5"}, {"GameP", "Gamegpu3", "Gamegpu5"});
    tab("GameGPU", {}, {"Gameenergy6"}, {"GameP", "Gamegpu6"});
    tab("GameEnergy", {"Gameenergy6"}, {}, {"GameP", "Gamegpu6"});
    // With the main panel hidden no GPU panel is on screen: the GPU tab only closes the energy
    // panels, the energy tab does nothing.
    tab("GameGPU", {}, {"Gameenergy2", "Gameenergy4"}, {"Gamegpu2", "Gamegpu4"});
    tab("GameEnergy", {}, {}, {"Gamegpu2", "Gamegpu4", "Gameenergy7"});
    out.push_back({"ChangeMapArea", "GoArea8", {}, {}, {}});
    out.push_back({"ChangeMapArea", "goarea1", {}, {}, {}});
    return out;
}

struct Navigation : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_NE(controller<Algorithms>("Algorithms").InfoObject, nullptr) << "the algorithm notice";
    }
    Element& panel(const std::string& name) { return element<Element>(address(name)); }
    std::map<std::string, bool> state() {
        std::map<std::string, bool> out;
        for (const std::string& name : tracked())
            out[name] = panel(name).shown();
        return out;
    }
};

TEST_F(Navigation, EveryIdShowsAndHidesItsPanelsAndNoOthers) {
    for (const Case& c : cases()) {
        for (bool restShown : {false, true}) {
            if (restShown && !c.eitherRest)
                continue;
            for (const std::string& name : tracked())
                panel(name).setShown(restShown);
            for (const std::string& name : c.given + c.hides)
                panel(name).setShown(true);
            for (const std::string& name : c.shows)
                panel(name).setShown(false);

            std::map<std::string, bool> expected = state();
            for (const std::string& name : c.shows)
                expected[name] = true;
            for (const std::string& name : c.hides)
                expected[name] = false;
            call("SceneManager." + c.handler, c.id);

            const std::map<std::string, bool> after = state();
            for (const auto& [name, shown] : expected) {
                EXPECT_EQ(after.at(name), shown)
                    << c.handler << " \"" << c.id << "\" with the rest " << (restShown ? "shown" : "hidden")
                    << ": " << name << (shown ? " should be shown" : " should be hidden");
            }
        }
    }
}

TEST_F(Navigation, EveryIdOfTheHandlersIsInTheTable) {
    // A navigation id the table above does not cover is a row nobody checks.
    std::map<std::string, std::vector<std::string>> covered;
    for (const Case& c : cases())
        covered[c.handler].push_back(c.id);
    for (const char* handler : {"GameAndClose", "SettingsOpenClose", "GameStore", "ChangeMapArea"}) {
        const Screen::NamedHandler* h = host->screen()->namedHandler(std::string("SceneManager.") + handler);
        ASSERT_NE(h, nullptr) << handler;
        for (const std::string& id : h->ids) {
            const auto& ids = covered[handler];
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << handler << " \"" << id << "\"";
        }
        EXPECT_FALSE(h->ids.empty()) << handler;
    }
}

TEST_F(Navigation, TheScreenStartsOnTheMainPanelInAreaOne) {
    for (const std::string& name : tracked()) {
        const bool shown = name == "GameP" || name == "Gamegpu";  // the algorithm notice waits for a redraw
        EXPECT_EQ(panel(name).shown(), shown) << name;
    }
}

TEST_F(Navigation, ClosingEveryOverlayRestoresTheGameSpeed) {
    host->setTimeScale(0.0f);
    call("SceneManager.GameS");
    EXPECT_EQ(host->timeScale(), 1.0f);
}

}  // namespace
