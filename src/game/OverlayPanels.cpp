/*
 * Defines the constant table that ties each overlay's SceneManager field to its look and its close
 * button, and proves the table complete while compiling. The rows are filled by column position,
 * so a value put in the wrong place shifts the meaning of those after it. Two constexpr functions
 * walk the finished table, and a static_assert on each stops the build if a row is missing or
 * incomplete, has an unknown role, or upsets the number of panels that GameS closes. None of these
 * checks costs anything at run time.
 */
#include "game/OverlayPanels.h"

namespace {

using S = SceneManager;
// Named values for the GameS column, so that a row reads as words rather than as a bare true or
// false among its strings.
constexpr bool closes = true;  // GameS closes it
constexpr bool stays = false;

}  // namespace

// clang-format off
constexpr std::array<OverlayPanel, overlayPanelCount> overlayPanels = {{
    // field                   name                    GameS   role      title                          close handler          close id               close caption (Close)
    {&S::Settings,             "Settings",             closes, "sheet",  "Settings",                    "SettingsOpenClose",   "SettingsClose"},
    {&S::Guide,                "Guide",                closes, "sheet",  "How to play",                 "SettingsOpenClose",   "GuideClose"},
    {&S::Rebirth,              "Rebirth",              closes, "sheet",  "Rebirth",                     "GameAndClose",        "RebirthClose"},
    {&S::Store,                "Store",                closes, "sheet",  "Diamond store",               "GameAndClose",        "StoreClose"},
    {&S::Energy,               "Energy",               closes, "sheet",  "Energy",                      "GameAndClose",        "EnergyClose"},
    {&S::Trade,                "Trade",                closes, "sheet",  "Sell BTC",                    "GameAndClose",        "TradeClose"},
    {&S::Leader,               "Leader",               closes, "sheet",  "Leaderboard",                 "GameAndClose",        "LeaderClose"},
    {&S::PermissionNew,        "PermissionNew",        closes, "dialog", "Welcome",                     "SettingsOpenClose",   "PermissionClose"},
    {&S::PrivacyPandTermofuse, "PrivacyPandTermofuse", closes, "sheet",  "Privacy policy and terms",    "SettingsOpenClose",   "PrivacyPolicyClose"},
    {&S::Potions,              "Potions",              closes, "sheet",  "Potions",                     "GameAndClose",        "PotionsClose"},
    {&S::Maps,                 "Maps",                 closes, "sheet",  "Map",                         "GameAndClose",        "MapsClose"},
    {&S::Instant6hCP,          "Instant6hCP",          closes, "dialog", "Instant 6 hours",             "GameStore",           "Instant6hClose"},
    {&S::Instant3dCP,          "Instant3dCP",          closes, "dialog", "Instant 3 days",              "GameStore",           "Instant3dClose"},
    {&S::Slotupgrade300,       "Slotupgrade300",       closes, "dialog", "300 more slots",              "GameStore",           "SlotClose"},
    {&S::Slotupgrade3000,      "Slotupgrade3000",      closes, "dialog", "3000 more slots",             "GameStore",           "SlotClose"},
    {&S::Energy2xWant,         "Energy2xWant",         closes, "dialog", "Permanent 2x energy",         "GameStore",           "2xEnergyWantClose"},
    {&S::Mining2xWant,         "Mining2xWant",         closes, "dialog", "Permanent 2x mining",         "GameStore",           "2xMiningWantClose"},
    {&S::Exp2xWant,            "Exp2xWant",            closes, "dialog", "Permanent 2x experience",     "GameStore",           "2xExpWantClose"},
    {&S::Potions2xMining,      "Potions2xMining",      closes, "dialog", "2x mining potion",            "GameStore",           "2xMiningPotionsClose"},
    {&S::Potions3xMining,      "Potions3xMining",      closes, "dialog", "3x mining potion",            "GameStore",           "3xMiningPotionsClose"},
    {&S::Potions5xMining,      "Potions5xMining",      closes, "dialog", "5x mining potion",            "GameStore",           "5xMiningPotionsClose"},
    {&S::Potions10xMining,     "Potions10xMining",     closes, "dialog", "10x mining potion",           "GameStore",           "10xMiningPotionsClose"},
    {&S::Potions2xEnergy,      "Potions2xEnergy",      closes, "dialog", "2x energy potion",            "GameStore",           "2xEnergyPotionsClose"},
    {&S::Potions3xEnergy,      "Potions3xEnergy",      closes, "dialog", "3x energy potion",            "GameStore",           "3xEnergyPotionsClose"},
    {&S::Potions5xEnergy,      "Potions5xEnergy",      closes, "dialog", "5x energy potion",            "GameStore",           "5xEnergyPotionsClose"},
    {&S::Potions10xEnergy,     "Potions10xEnergy",     closes, "dialog", "10x energy potion",           "GameStore",           "10xEnergyPotionsClose"},
    {&S::HugePotions30x,       "HugePotions30x",       closes, "dialog", "Huge 30x potion",             "GameStore",           "HugePotions30xClose"},
    {&S::DailyRewards,         "DailyRewards",         closes, "sheet",  "Daily rewards",               "GameStore",           "DailyRewardsClose"},
    {&S::OfflineGain,          "OfflineGain",          stays,  "dialog", "Welcome back",                "GameAndClose",        "OfflineGainClose"},
    {&S::OfflineGain3xConfirm, "OfflineGain3xConfirm", closes, "dialog", "Triple the earnings?",        "GameAndClose",        "OfflineGain3xClose"},
    {&S::OfflineGain3xOk,      "OfflineGain3xOk",      closes, "dialog", "Earnings tripled",            "GameAndClose",        "OfflineGainBuyComplete"},
    {&S::EnoughDiamond,        "EnoughDiamond",        closes, "dialog", "Not enough diamonds",         "GameStore",           "EnoughDiamondClose"},
    {&S::Inventoryorenough,    "Inventoryorenough",    closes, "dialog", "Not enough slots or Cash",    "GameStore",           "InventoryenoughP"},
    {&S::AlgorithmsP,          "AlgorithmsP",          closes, "sheet",  "Hash algorithm",              "GameStore",           "AlgorithmsOpenClose"},
    {&S::Ad5MinRewarded,       "Ad5MinRewarded",       closes, "dialog", "Watch an advert",             "GameAndClose",        "Ad5MinRewardedClose"},
    {&S::RebirthConfirm,       "RebirthConfirm",       closes, "dialog", "Rebirth now?",                "GameAndClose",        "RebirthConfirmClose",  "Cancel"},
    {&S::ImportConfirm,        "ImportConfirm",        closes, "dialog", "Replace your game?",          "SettingsOpenClose",   "ImportConfirmClose",   "Cancel"},
    {&S::SyncConfirm,          "SyncConfirm",          closes, "dialog", "Which game do you play?",     "SettingsOpenClose",   "SyncConfirmClose",     "Decide later"},
}};
// clang-format on

namespace {

// Catches a table shorter than overlayPanelCount. std::array accepts too few rows and fills the
// others with null pointers and false, so with 37 rows written for a count of 38 the last one has
// a null field and this returns false. Too many rows already fail to compile at the array itself.
constexpr bool everyRowFilledIn() {
    for (const OverlayPanel& p : overlayPanels) {
        // closeCaption is tested too, though a row may leave it out: the struct's default "Close"
        // then fills it, so only an explicit null fails. The test is for null alone, so an empty
        // string would pass.
        if (!p.field || !p.name || !p.role || !p.title || !p.closeHandler || !p.closeId || !p.closeCaption)
            return false;
        // Must come after the null test, because isOverlayRole builds a string_view from the
        // pointer and a null one has no length to read. The comparison is by text, so "sheet" and
        // "dialog" pass and "Sheet" does not.
        if (!isOverlayRole(p.role))
            return false;
    }
    return true;
}
// A new panel needs a row here and a higher overlayPanelCount in the header. Raising the count
// alone leaves an empty last row and fails this check; adding the row alone gives the array one
// initializer too many.
static_assert(everyRowFilledIn(), "one row a panel, each with every column and an overlay role");

// Counts the rows marked `closes`. It has to be constexpr, like the table it reads, for the
// static_assert below to use it.
constexpr size_t closedByGameSCount() {
    size_t count = 0;
    for (const OverlayPanel& p : overlayPanels)
        count += p.closedByGameS ? 1 : 0;
    return count;
}
// With 38 rows the count must be 37. A second row marked `stays` gives 36 and stops the build, so
// a new panel that GameS should leave open needs this number changed on purpose. The check
// compares the count only; which row stays is decided in the table.
static_assert(closedByGameSCount() == overlayPanelCount - 1, "GameS closes all but OfflineGain");

}  // namespace
