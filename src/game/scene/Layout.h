// The parts of the game screen's layout, each laid out by its own file.
#pragma once

#include <memory>
#include <string>

class Element;
class GameComparison;
class SceneBuilder;
class SceneManager;
class BaseSystem;
class OtherSceneM;
class ProductionMaxBuy;
class ChangeBuySell;
class UnlockProduct;
class BitcoinUpdater;
class SaveSystem;
class PotionsSystem;
class XpController;
class StoreUp;
class DailyRewards;
class ImageController;
class SoundManager;
class RebirthSystem;
class MapSystem;
class Algorithms;
class FarmView;
class HelpTexts;
class OfflineManager;
class AdManager;
class SaveNotice;
class KeptGames;
class DeviceSync;
class ActionFeedback;
class FirstSaleHint;
class SellGuard;
class EnergyWarningSpace;
class AreaMarks;

// The main panel, the area shop panels and every overlay, with their open and close buttons.
void layoutPanels(SceneBuilder& build, SceneManager& scene);
// The balances and the rate, always on screen.
void layoutHud(SceneBuilder& build, BaseSystem& base);
// The trade panel's price label and sell button; after layoutPanels, which makes the panel.
void layoutTrade(SceneBuilder& build, SceneManager& scene, BitcoinUpdater& updater);
// The rows of an area's GPU and energy shop (1..7), with their figures, buy, sell and unlock
// buttons; after layoutPanels, which makes the shop panels.
void layoutShops(SceneBuilder& build, SceneManager& scene, BaseSystem& base, ProductionMaxBuy& proMax,
                 ChangeBuySell& buySell, UnlockProduct& unlock, int area);
// The shop bar on the main panel (batch mode, buy/sell toggle, slots, energy warning), the BTC
// exchange figures on the trade panel and the energy overview.
void layoutDisplay(SceneBuilder& build, SceneManager& scene, BaseSystem& base, ProductionMaxBuy& proMax,
                   ChangeBuySell& buySell);
// The exit panel and the offline warning above the game, and the settings' outside links.
void layoutShell(SceneBuilder& build, OtherSceneM& shell, SceneManager& scene);
// The save's export and import fields on the settings panel, and the question before an import.
void layoutSave(SceneBuilder& build, SceneManager& scene, SaveSystem& save);
// Two games side by side under `parent`, with their heads; the labels' addresses start with
// `prefix` ("SaveSystem.import": "SaveSystem.importNowLevel", "SaveSystem.importOtherCash").
void layoutGameComparison(SceneBuilder& build, Element* parent, const std::string& prefix,
                          const char* nowHead, const char* otherHead, GameComparison& comparison);
// The potion inventory inside the potions panel; after layoutPanels, which makes the panel.
void layoutPotions(SceneBuilder& build, SceneManager& scene, PotionsSystem& potions);
// The level and its progress bar in the balances bar; after layoutHud.
void layoutXp(SceneBuilder& build, XpController& xp);
// The Diamond store's balances, offer grid and confirmations, and the way to the daily rewards
// (which shows their countdown); after layoutPanels, which makes the store's panels.
void layoutStore(SceneBuilder& build, SceneManager& scene, StoreUp& store, DailyRewards& daily);
// The daily rewards panel: the countdown, the claim button and the day strip's template.
void layoutDailyRewards(SceneBuilder& build, SceneManager& scene, DailyRewards& daily);
// The timed image (a tip with its dismiss button) above the game, and the consent texts: one pair
// on the first-run welcome, one on the privacy and terms panel.
void layoutImage(SceneBuilder& build, SceneManager& scene, ImageController& image);
// The music and click-effect toggles on the settings panel, handed to the surviving sound
// manager; the returned object lets go of them when the screen ends.
std::shared_ptr<void> layoutSound(SceneBuilder& build, SceneManager& scene, SoundManager& sound);
// The rebirth panel and the rebirth multiplier on the trade panel; after layoutPanels.
void layoutRebirth(SceneBuilder& build, SceneManager& scene, RebirthSystem& rebirth);
// The map's area cards with their outputs, locks and travel buttons; after layoutPanels.
void layoutMap(SceneBuilder& build, SceneManager& scene, MapSystem& map);
// The hash-algorithm panel's choices and the redraw notice; after layoutPanels.
void layoutAlgorithms(SceneBuilder& build, SceneManager& scene, Algorithms& algorithms);
// The farm above the shop: racks, generators, the power bar and the room whose fill is the
// farm's motion; after layoutPanels, which makes the main panel.
void layoutFarm(SceneBuilder& build, SceneManager& scene, FarmView& farm);
// The explanations on hover or long press ("<element>.Help"); after every layout whose elements
// they explain.
void layoutHelp(SceneBuilder& build, HelpTexts& help);
// The welcome-back panels' contents: the time away, the gain and the triple offer; after
// layoutPanels, which makes the panels.
void layoutOfflineGain(SceneBuilder& build, SceneManager& scene, OfflineManager& offline);
// The advert bar on the main panel, the five-minute offer's contents and the reward notice.
void layoutAdverts(SceneBuilder& build, SceneManager& scene, AdManager& ads);
// The failed-save notice in the balances bar; after layoutHud.
void layoutSaveNotice(SceneBuilder& build, SaveNotice& notice);
// "Play on other devices" on the settings panel and its question; after layoutPanels.
void layoutSync(SceneBuilder& build, SceneManager& scene, DeviceSync& sync);
// The games kept aside on the settings panel and the question before a restore; after layoutPanels.
void layoutKeptGames(SceneBuilder& build, SceneManager& scene, KeptGames& kept);
// The guide's steps with their icons, and the settings' button that opens the guide again; after
// layoutPanels, which makes both panels.
void layoutGuide(SceneBuilder& build, SceneManager& scene);
// The hint on the main panel that points at the next step until the first sale.
void layoutFirstSaleHint(SceneBuilder& build, SceneManager& scene, FirstSaleHint& hint);
// The message that says what a press did, read out as it changes.
void layoutFeedback(SceneBuilder& build, ActionFeedback& feedback);
// The note beside the sell button while no price has arrived; after layoutTrade, which makes the
// button.
void layoutSellGuard(SceneBuilder& build, SceneManager& scene, SellGuard& guard);
// Hands the energy warning's room to its controller; after layoutDisplay, which makes it.
void layoutWarningSpace(SceneBuilder& build, EnergyWarningSpace& space);
// Each area shop's header with its area's name, first in the shop; right after layoutPanels.
void layoutShopHeaders(SceneBuilder& build, SceneManager& scene);
// The mark of the current area on the map's cards; after layoutMap.
void layoutMapMarks(SceneBuilder& build, AreaMarks& marks);
