/*
 * Builds the game's screen in two stages: the controllers are made at once, and the rest is queued
 * as set-up steps that apply the settings, lay out the elements and then connect what needs both.
 * The steps share one set of references to the controllers, which the screen owns. Layout
 * functions fill the controllers' element pointers, and the last step hands over callbacks through
 * which the controllers read each other later. Steps must run in the order they are queued,
 * because later ones look up or build on what earlier ones made.
 */
#include "game/scene/GameScene.h"

#include "game/ActionFeedback.h"
#include "game/Algorithms.h"
#include "game/AreaMarks.h"
#include "game/ChangeBuySell.h"
#include "game/EnergyWarningSpace.h"
#include "game/FarmView.h"
#include "game/FirstSaleHint.h"
#include "game/HelpTexts.h"
#include "game/ImageController.h"
#include "game/KeptGames.h"
#include "game/MapSystem.h"
#include "game/OfflineManager.h"
#include "game/OtherSceneM.h"
#include "game/PotionsSystem.h"
#include "game/ProductionMaxBuy.h"
#include "game/RebirthSystem.h"
#include "game/SaveNotice.h"
#include "game/SceneManager.h"
#include "game/SellGuard.h"
#include "game/SoundManager.h"
#include "game/StoreUp.h"
#include "game/UnlockProduct.h"
#include "game/XpController.h"
#include "game/base/BaseSystem.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/base/RecordFormat.h"
#include "game/base/SaveSystem.h"
#include "game/base/ServerTime.h"
#include "game/dailyrewards/DailyRewards.h"
#include "game/gain/AdManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"
#include "game/sync/DeviceSync.h"
#include "game/sync/HttpSyncService.h"
#include "host/AppHost.h"
#include "host/Audio.h"
#include "host/Log.h"

namespace {

// A colour setting; a text that is no HTML colour gets the setting's default.
Color settingColor(const Settings& settings, const char* name) {
    // Falls back twice: a text that does not parse gives way to the value a freshly made Settings
    // holds under the same name, and white is used if that does not parse either. A misspelt
    // "farmShortColor" therefore costs only that one colour and does not stop the set-up.
    if (auto color = Color::parseHtml(settings.text(name)))
        return *color;
    return Color::parseHtml(Settings().text(name)).value_or(Color::white());
}

// The streak's length, times, colours and list; settings that were taken have been checked, so a
// list that does not read is a fault of the set-up, logged, and leaves the strip without rewards.
void setUpDailyRewards(DailyRewards& daily, const Settings& settings, Log& log) {
    daily.maxStreakCount = static_cast<int32_t>(settings.number("maxStreakCount"));
    daily.claimCooldown = static_cast<float>(settings.number("claimCooldown"));
    daily.claimDeadLine = static_cast<float>(settings.number("claimDeadLine"));
    daily.defaultColor = settingColor(settings, "dailyDefaultColor");
    daily.currentStreakColor = settingColor(settings, "dailyStreakColor");
    std::string error;
    if (auto rewards = parseRewardList(settings.text("dailyRewards"), error))
        daily.rewards = std::move(*rewards);
    else
        log.error("settings: dailyRewards: " + error);
}

// What the set-up's later steps lay out and wire: the builder and the controllers, all made in
// its first step.
struct GameParts {
    // Held by value, unlike the controllers: this is a copy of the builder in buildGameScene, so
    // the press hooks have to be set on that one before the copy is taken. The references below
    // stay valid as long as the screen that owns the controllers.
    SceneBuilder build;
    SceneManager& sceneManager;
    BaseSystem& baseSystem;
    Algorithms& algorithms;
    BitcoinUpdater& bitcoinUpdater;
    ProductionMaxBuy& proMax;
    ChangeBuySell& changeBuySell;
    UnlockProduct& unlockProduct;
    StoreUp& storeUp;
    DailyRewards& dailyRewards;
    RebirthSystem& rebirthSystem;
    MapSystem& mapSystem;
    OfflineManager& offlineManager;
    AdManager& adManager;
    OtherSceneM& otherSceneM;
    PotionsSystem& potions;
    XpController& xp;
    FarmView& farm;
    HelpTexts& help;
    ImageController& imageController;
    ActionFeedback& actionFeedback;
    FirstSaleHint& firstSaleHint;
    SellGuard& sellGuard;
    EnergyWarningSpace& warningSpace;
    AreaMarks& areaMarks;
    SoundManager& soundManager;
};

// The area is a template argument because a LayoutStep is a plain function pointer and cannot
// carry a captured number. Each area used in the table becomes a function of its own.
template <int area>
void layoutShopsOfArea(GameParts& p) {
    layoutShops(p.build, p.sceneManager, p.baseSystem, p.proMax, p.changeBuySell, p.unlockProduct, area);
}

// The element tree in the order it is laid out, one step a part (the shops an area a step, being
// the most of it), so a page can build it a few steps a task.
using LayoutStep = void (*)(GameParts&);
// Order matters here. The panels come first because later parts are built inside them. The sell
// guard looks up the sell button by its address and the warning space looks up its panel, so each
// follows the step that lays out that part. The help texts come near the end because helpOf skips
// an address it cannot find without a word, so a part laid out after them would have no
// explanation.
constexpr LayoutStep layoutSteps[] = {
    [](GameParts& p) { layoutPanels(p.build, p.sceneManager); },
    [](GameParts& p) { layoutShopHeaders(p.build, p.sceneManager); },
    [](GameParts& p) { layoutGuide(p.build, p.sceneManager); },
    [](GameParts& p) { layoutFirstSaleHint(p.build, p.sceneManager, p.firstSaleHint); },
    [](GameParts& p) { layoutHud(p.build, p.baseSystem); },
    [](GameParts& p) { layoutTrade(p.build, p.sceneManager, p.bitcoinUpdater); },
    [](GameParts& p) { layoutSellGuard(p.build, p.sceneManager, p.sellGuard); },
    layoutShopsOfArea<1>,
    layoutShopsOfArea<2>,
    layoutShopsOfArea<3>,
    layoutShopsOfArea<4>,
    layoutShopsOfArea<5>,
    layoutShopsOfArea<6>,
    layoutShopsOfArea<7>,
    [](GameParts& p) { layoutDisplay(p.build, p.sceneManager, p.baseSystem, p.proMax, p.changeBuySell); },
    [](GameParts& p) { layoutWarningSpace(p.build, p.warningSpace); },
    [](GameParts& p) { layoutStore(p.build, p.sceneManager, p.storeUp, p.dailyRewards); },
    [](GameParts& p) { layoutDailyRewards(p.build, p.sceneManager, p.dailyRewards); },
    [](GameParts& p) { layoutRebirth(p.build, p.sceneManager, p.rebirthSystem); },
    [](GameParts& p) { layoutMap(p.build, p.sceneManager, p.mapSystem); },
    [](GameParts& p) { layoutMapMarks(p.build, p.areaMarks); },
    [](GameParts& p) { layoutAlgorithms(p.build, p.sceneManager, p.algorithms); },
    [](GameParts& p) { layoutOfflineGain(p.build, p.sceneManager, p.offlineManager); },
    [](GameParts& p) { layoutAdverts(p.build, p.sceneManager, p.adManager); },
    [](GameParts& p) { layoutShell(p.build, p.otherSceneM, p.sceneManager); },
    [](GameParts& p) { layoutPotions(p.build, p.sceneManager, p.potions); },
    [](GameParts& p) { layoutXp(p.build, p.xp); },
    [](GameParts& p) { layoutImage(p.build, p.sceneManager, p.imageController); },
    [](GameParts& p) { p.build.screen().keep(layoutSound(p.build, p.sceneManager, p.soundManager)); },
    [](GameParts& p) { layoutFarm(p.build, p.sceneManager, p.farm); },
    [](GameParts& p) { layoutHelp(p.build, p.help); },
    [](GameParts& p) { layoutFeedback(p.build, p.actionFeedback); },
};
// Stops the build when the number of areas changes, as a reminder to add or remove a
// layoutShopsOfArea entry above. It looks only at areaCount and does not count the entries, so the
// table and this number are changed together.
static_assert(areaCount == 7, "one shop step per area");

// The controllers' settings, before any element is laid out.
void applySettings(Screen& screen, GameParts& parts, AppHost& host, const GameSceneConfig& config) {
    ImageController& imageController = parts.imageController;
    Algorithms& algorithms = parts.algorithms;
    UnlockProduct& unlockProduct = parts.unlockProduct;
    FarmView& farm = parts.farm;
    BitcoinUpdater& bitcoinUpdater = parts.bitcoinUpdater;
    DailyRewards& dailyRewards = parts.dailyRewards;
    imageController.activationDelay = static_cast<float>(config.settings.number("imageActivationDelay"));
    imageController.deactivationDelay = static_cast<float>(config.settings.number("imageDeactivationDelay"));
    algorithms.changeValuesInterval = static_cast<float>(config.settings.number("changeValuesInterval"));
    unlockProduct.DefaultColor = settingColor(config.settings, "unlockDefaultColor");
    unlockProduct.ActiveColor = settingColor(config.settings, "unlockActiveColor");
    farm.enoughColor = settingColor(config.settings, "farmPowerColor");
    farm.shortColor = settingColor(config.settings, "farmShortColor");
    // The price answers teach it the server's clock; the daily rewards go by it.
    auto serverTime = std::make_shared<ServerTime>(host.platform().clock, host.platform().preferences);
    // Both controllers below get a plain pointer to the same clock object, so the screen keeps a
    // share of it; without that it would be destroyed when this function returns.
    screen.keep(serverTime);
    bitcoinUpdater.serverTime = serverTime.get();
    bitcoinUpdater.refreshInterval = static_cast<float>(config.settings.number("refreshInterval"));
    // The front end's flag picks the setting's name: true reads "nativePriceUrl", false reads
    // "priceUrl". The sync address is chosen by the same flag in wireGameScene, so the two go
    // together.
    bitcoinUpdater.priceUrl = config.settings.text(config.nativePriceAddress ? "nativePriceUrl" : "priceUrl");
    dailyRewards.serverTime = serverTime.get();
    setUpDailyRewards(dailyRewards, config.settings, host.platform().log);
}

// What a controller is handed once the elements and the controllers after it exist (checked by
// the wiring test through each controller's unwired()); the save's own panels and controllers last.
void wireGameScene(Screen& screen, GameParts& parts, AppHost& host, const GameSceneConfig& config,
                   SaveSystem* saveSystem, std::function<void()>& notePlay) {
    SceneBuilder& build = parts.build;
    SceneManager& sceneManager = parts.sceneManager;
    BaseSystem& baseSystem = parts.baseSystem;
    ProductionMaxBuy& proMax = parts.proMax;
    ActionFeedback& actionFeedback = parts.actionFeedback;
    FirstSaleHint& firstSaleHint = parts.firstSaleHint;
    Algorithms& algorithms = parts.algorithms;
    BitcoinUpdater& bitcoinUpdater = parts.bitcoinUpdater;
    OfflineManager& offlineManager = parts.offlineManager;
    AdManager& adManager = parts.adManager;
    PotionsSystem& potions = parts.potions;
    UnlockProduct& unlockProduct = parts.unlockProduct;
    StoreUp& storeUp = parts.storeUp;
    // Every handler is a press whose change of the record is saved in its frame.
    screen.setAroundHandlers(
        [&baseSystem](const std::function<void()>& run) { baseSystem.keepChanges(run); });
    proMax.Scenemanager = &sceneManager;
    // Last link of a chain that starts at a button: the press watch passes the press to the
    // feedback, which reports an outcome here. Outcomes of other kinds are ignored, and
    // FirstSaleMade is called for every sale reported, not just the first.
    actionFeedback.onOutcome = [&firstSaleHint](const ActionFeedback::Outcome& outcome) {
        if (outcome.kind == ActionFeedback::Kind::BitcoinSold)
            firstSaleHint.FirstSaleMade();
    };
    // The panels are passed as pointers and so must exist by now, but the figures are passed as
    // functions, so that the central controller gets the value of the moment. If the buy mode
    // changes after the wiring, the next call of batchSize returns the new quantity. The last two
    // catch-ups call methods of the same name on two different controllers.
    baseSystem.wire({
        .welcome = sceneManager.PermissionNew,
        .refusal = sceneManager.Inventoryorenough,
        .gamePanel = sceneManager.GameP,
        .tradePanel = sceneManager.Trade,
        .energyPanel = sceneManager.Energy,
        .shopPanels = {sceneManager.Gamegpu, sceneManager.Gameenergy},
        .algorithmFactor = [&algorithms] { return algorithms.currentAlgoValue; },
        .batchSize = [&proMax] { return ProductionMaxBuy::modeQuantity(proMax.BuyMode); },
        .bitcoinPrice = [&bitcoinUpdater] { return bitcoinUpdater.bitcoinValue; },
        .offlineEarningsCatchUp = [&offlineManager] { offlineManager.LoadOfflineProduction(); },
        .speedBoostCatchUp = [&adManager] { adManager.GameTimerOfflineAd(); },
        .potionsCatchUp = [&potions] { potions.GameTimerOfflineAd(); },
    });
    // Null when the platform has no cipher. Then the save panel, the save notice, the kept games
    // and the sync are all left out, and notePlay stays empty.
    if (saveSystem) {
        // This is the address of the record in play, not a copy, so the save system works on the
        // same data as the central controller.
        saveSystem->liveRecord = &baseSystem.Data;
        saveSystem->onImported = [&unlockProduct, &storeUp] {
            unlockProduct.ApplyAllStates();
            storeUp.Save();
        };
        saveSystem->doneColor = settingColor(config.settings, "saveDoneColor");
        saveSystem->errorColor = settingColor(config.settings, "saveErrorColor");
        layoutSave(build, sceneManager, *saveSystem);
        auto& saveNotice = screen.add<SaveNotice>(*saveSystem, host.platform().preferences);
        layoutSaveNotice(build, saveNotice);
        auto& keptGames = screen.add<KeptGames>(host, *saveSystem);
        layoutKeptGames(build, sceneManager, keptGames);
        // Sync needs both a save system and an HTTP client. Without the client the save parts
        // above still work, and only the sync's controller and panel are missing.
        if (HttpClient* http = host.platform().http) {
            auto service = std::make_shared<HttpSyncService>(
                *http, config.settings.text(config.nativePriceAddress ? "nativeSyncUrl" : "syncUrl"));
            // DeviceSync is given the service by reference, so the screen has to hold it beyond
            // this block.
            screen.keep(service);
            auto& deviceSync = screen.add<DeviceSync>(host, *saveSystem, *service);
            deviceSync.sendInterval = static_cast<float>(config.settings.number("syncSendSeconds"));
            layoutSync(build, sceneManager, deviceSync);
            // Fills the function that the press watch has shared since buildGameScene. From here
            // on the watch compares the record before and after a press, which it skips while this
            // is empty.
            notePlay = [&deviceSync] { deviceSync.NotePlay(); };
        }
    }
}

}  // namespace

// The queued steps hold the host by reference, so it has to outlive the screen; the config is
// shared, so the caller may let go of it.
std::unique_ptr<Screen> buildGameScene(AppHost& host, std::shared_ptr<const GameSceneConfig> config) {
    auto screen = std::make_unique<Screen>(gameSceneName);
    SceneBuilder build(*screen);
    // Every button a player presses plays the click effect on the one sound manager.
    build.pressEffect = [] {
        // The manager is looked up at each press and not captured, because this hook is set before
        // the sound manager is made. With no manager the press is silent.
        if (SoundManager::Instance)
            SoundManager::Instance->PlaySound(SoundManager::clickClip);
    };

    // The save files need the platform's cipher; without one the game runs but is not kept.
    SaveSystem* saveSystem = nullptr;
    if (Crypto* crypto = host.platform().crypto) {
        // The screen owns the save system; the plain pointer is passed on to the wiring step,
        // where null means that there is none.
        saveSystem = &screen->add<SaveSystem>(host.platform(), *crypto, config->settings.text("encryptKey"),
                                              config->settings.text("initVector"));
    }
    // A store given in the config comes first, then the save files. The save system is made
    // whenever there is a cipher, even if the config's store holds the record, so its panels are
    // laid out in that case too.
    PlayerStore* store = config->store ? config->store : saveSystem;
    if (!store) {
        host.platform().log.error("save: this platform has no cipher, so the game is not saved");
        auto memory = std::make_shared<MemoryPlayerStore>();
        store = memory.get();
        // The controllers below are handed the store by plain reference. The screen's share keeps
        // it alive after this block ends, when the local pointer is gone.
        screen->keep(memory);
    }

    // [SECTION] Controllers, in the order their steps run, each handed the controllers it reads
    // at construction; the central controller loads the record first, so everything after it
    // reads the loaded record.
    auto& sceneManager = screen->add<SceneManager>(host);
    auto& baseSystem = screen->add<BaseSystem>(host, *store);
    auto& algorithms = screen->add<Algorithms>(host);
    auto& bitcoinUpdater = screen->add<BitcoinUpdater>(host);
    auto& proMax = screen->add<ProductionMaxBuy>(*store);
    auto& changeBuySell = screen->add<ChangeBuySell>(sceneManager);
    auto& unlockProduct = screen->add<UnlockProduct>(baseSystem, sceneManager);
    auto& storeUp = screen->add<StoreUp>(sceneManager, baseSystem);
    auto& dailyRewards = screen->add<DailyRewards>(host, baseSystem);
    auto& rebirthSystem = screen->add<RebirthSystem>(host, baseSystem, sceneManager);
    auto& mapSystem = screen->add<MapSystem>(baseSystem, sceneManager);
    auto& offlineManager = screen->add<OfflineManager>(host, baseSystem, sceneManager);
    auto& adManager =
        screen->add<AdManager>(host, config->settings.text("adUnitId"), baseSystem, sceneManager);
    auto& otherSceneM = screen->add<OtherSceneM>(host, config->settings.text("socialUrl"),
                                                 config->settings.text("storeUrl"), sceneManager);
    auto& potions = screen->add<PotionsSystem>(host, baseSystem, sceneManager);
    auto& xp = screen->add<XpController>(baseSystem, otherSceneM);
    auto& farm = screen->add<FarmView>(host, baseSystem, sceneManager);
    auto& help = screen->add<HelpTexts>(baseSystem, bitcoinUpdater, sceneManager);
    auto& imageController = screen->add<ImageController>(host, config->settings.text("privacyUrl"),
                                                         config->settings.text("termsUrl"));
    // The guidance and feedback around the game's own rules.
    auto& actionFeedback =
        screen->add<ActionFeedback>(host, baseSystem, dailyRewards, offlineManager, adManager);
    auto& firstSaleHint = screen->add<FirstSaleHint>(host.platform().preferences, baseSystem);
    auto& sellGuard = screen->add<SellGuard>(bitcoinUpdater);
    auto& warningSpace = screen->add<EnergyWarningSpace>(host, baseSystem);
    auto& areaMarks = screen->add<AreaMarks>(sceneManager);
    // The first screen's sound manager lives on; a later screen's removes itself.
    Audio* audio = host.platform().audio;
    // Without audio both sources are null, but a manager is still made, so its handlers and its
    // layout step need no special case. The code below uses the reference that Awake returns,
    // since the object passed in need not be the one that lives on.
    SoundManager& soundManager = SoundManager::Awake(
        host, std::make_unique<SoundManager>(host.platform().preferences,
                                             audio ? audio->makeSource("music") : nullptr,
                                             audio ? audio->makeSource("effects") : nullptr));
    // Done now, while the buttons that name these handlers only appear as the layout steps run.
    registerHandlerTable(*screen, soundManager);

    // [SECTION] Elements, laid out over the set-up's steps
    // Every press of a button from here on is told to the feedback, which says what it did, and
    // one that changed the game is play for the sync to send (its own presses aside: what they
    // bring is the synced game itself).
    auto notePlay = std::make_shared<std::function<void()>>();
    // The function starts empty behind a shared pointer, so that the watch below can be set now
    // and the last step can still give it a target. Capturing the function itself would copy it
    // while empty, and a later assignment would never reach the watch.
    screen->keep(notePlay);
    build.pressWatch = [&actionFeedback, &baseSystem, notePlay](const Button& button,
                                                                const std::function<void()>& press) {
        // Without a listener there is no point in writing out the record twice, so the press goes
        // straight to the feedback. The dot in the prefix limits the match to handlers of
        // DeviceSync itself, not of a class whose name merely begins that way.
        if (!*notePlay || button.handler().starts_with("DeviceSync.")) {
            actionFeedback.watch(button, press);
            return;
        }
        // Whether a press was play is decided by its result, not by a list of buttons: the record
        // is written to bytes before and after and the two are compared. Buying a unit alters the
        // bytes and is noted; a press that only opens a panel leaves them equal and is not. The
        // snapshot has to be taken before watch is given the press.
        const std::vector<uint8_t> before = RecordFormat::write(baseSystem.Data);
        actionFeedback.watch(button, press);
        if (RecordFormat::write(baseSystem.Data) != before)
            (*notePlay)();
    };
    // The builder is copied here, after both press hooks were set, so every button the steps lay
    // out gets them. The values are matched to GameParts by position, so a new controller goes in
    // at the same place in both lists.
    auto parts = std::make_shared<GameParts>(GameParts{build,
                                                       sceneManager,
                                                       baseSystem,
                                                       algorithms,
                                                       bitcoinUpdater,
                                                       proMax,
                                                       changeBuySell,
                                                       unlockProduct,
                                                       storeUp,
                                                       dailyRewards,
                                                       rebirthSystem,
                                                       mapSystem,
                                                       offlineManager,
                                                       adManager,
                                                       otherSceneM,
                                                       potions,
                                                       xp,
                                                       farm,
                                                       help,
                                                       imageController,
                                                       actionFeedback,
                                                       firstSaleHint,
                                                       sellGuard,
                                                       warningSpace,
                                                       areaMarks,
                                                       soundManager});
    // [SECTION] Settings, the set-up's first step
    screen->addSetUpStep(
        [parts, &host, config, &screen = *screen] { applySettings(screen, *parts, host, *config); });
    // Each table entry becomes a step of its own, between the settings and the wiring: 32 entries
    // make 34 steps in all. The function pointer is copied into the step, and the shared parts
    // live until the last step holding them is gone.
    for (LayoutStep step : layoutSteps)
        screen->addSetUpStep([parts, step] { step(*parts); });

    // [SECTION] Wiring, the set-up's last step
    screen->addSetUpStep([parts, &host, config, saveSystem, notePlay, &screen = *screen] {
        // The dereferenced notePlay is the very function the press watch reads, so an assignment
        // inside the wiring takes effect there. The save system may be null at this point.
        wireGameScene(screen, *parts, host, *config, saveSystem, *notePlay);
    });
    // Returning hands over the pointer and leaves the Screen where it is, so the references to it
    // and its controllers inside the steps and hooks stay valid.
    return screen;
}

void registerGameScene(AppHost& host, std::shared_ptr<const GameSceneConfig> config) {
    // This limit belongs to the host and is set at registration, before the screen is built. The
    // factory below keeps a share of the config, so the host can call it later, and more than
    // once, with the same settings.
    host.maxFrameSeconds = config->settings.number("maxFrameSeconds");
    host.registerScreen(gameSceneName, [config](AppHost& h) { return buildGameScene(h, config); });
}
