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

}  // namespace

std::unique_ptr<Screen> buildGameScene(AppHost& host, const GameSceneConfig& config) {
    auto screen = std::make_unique<Screen>(gameSceneName);
    SceneBuilder build(*screen);
    // Every button a player presses plays the click effect on the one sound manager.
    build.pressEffect = [] {
        if (SoundManager::Instance)
            SoundManager::Instance->PlaySound(SoundManager::clickClip);
    };

    // The save files need the platform's cipher; without one the game runs but is not kept.
    SaveSystem* saveSystem = nullptr;
    if (Crypto* crypto = host.platform().crypto) {
        saveSystem = &screen->add<SaveSystem>(host.platform(), *crypto, config.settings.text("encryptKey"),
                                              config.settings.text("initVector"));
    }
    PlayerStore* store = config.store ? config.store : saveSystem;
    if (!store) {
        host.platform().log.error("save: this platform has no cipher, so the game is not saved");
        auto memory = std::make_shared<MemoryPlayerStore>();
        store = memory.get();
        screen->keep(memory);
    }

    // Controllers in the order their steps run; the central controller loads the record first.
    auto& sceneManager = screen->add<SceneManager>(host);
    auto& baseSystem = screen->add<BaseSystem>(host, *store);
    auto& algorithms = screen->add<Algorithms>(host);
    auto& bitcoinUpdater = screen->add<BitcoinUpdater>(host);
    auto& proMax = screen->add<ProductionMaxBuy>(*store);
    auto& changeBuySell = screen->add<ChangeBuySell>();
    auto& unlockProduct = screen->add<UnlockProduct>();  // after BaseSystem: reads the loaded record
    auto& storeUp = screen->add<StoreUp>();              // after BaseSystem: reads the loaded record
    auto& dailyRewards = screen->add<DailyRewards>(host);
    auto& rebirthSystem = screen->add<RebirthSystem>(host);
    auto& mapSystem = screen->add<MapSystem>();
    auto& offlineManager = screen->add<OfflineManager>(host);  // after BaseSystem: reads the loaded record
    auto& adManager = screen->add<AdManager>(host, config.settings.text("adUnitId"));
    auto& otherSceneM =
        screen->add<OtherSceneM>(host, config.settings.text("socialUrl"), config.settings.text("storeUrl"));
    auto& potions = screen->add<PotionsSystem>(host);
    auto& xp = screen->add<XpController>();
    auto& farm = screen->add<FarmView>(host);
    auto& help = screen->add<HelpTexts>();
    auto& imageController = screen->add<ImageController>(host, config.settings.text("privacyUrl"),
                                                         config.settings.text("termsUrl"));
    // The guidance and feedback around the game's own rules; after BaseSystem: they read the record.
    auto& actionFeedback = screen->add<ActionFeedback>(host);
    auto& firstSaleHint = screen->add<FirstSaleHint>(host.platform().preferences);
    auto& sellGuard = screen->add<SellGuard>();
    auto& warningSpace = screen->add<EnergyWarningSpace>(host);
    auto& areaMarks = screen->add<AreaMarks>();
    // Every press of a button from here on is told to the feedback, which says what it did, and
    // one that changed the game is play for the sync to send (its own presses aside: what they
    // bring is the synced game itself).
    auto notePlay = std::make_shared<std::function<void()>>();
    screen->keep(notePlay);
    build.pressWatch = [&actionFeedback, &baseSystem, notePlay](const Button& button,
                                                                const std::function<void()>& press) {
        if (!*notePlay || button.handler().starts_with("DeviceSync.")) {
            actionFeedback.watch(button, press);
            return;
        }
        const std::vector<uint8_t> before = RecordFormat::write(baseSystem.Data);
        actionFeedback.watch(button, press);
        if (RecordFormat::write(baseSystem.Data) != before)
            (*notePlay)();
    };
    imageController.activationDelay = static_cast<float>(config.settings.number("imageActivationDelay"));
    imageController.deactivationDelay = static_cast<float>(config.settings.number("imageDeactivationDelay"));
    // The first screen's sound manager lives on; a later screen's removes itself.
    Audio* audio = host.platform().audio;
    SoundManager& soundManager = SoundManager::Awake(
        host, std::make_unique<SoundManager>(host.platform().preferences,
                                             audio ? audio->makeSource("music") : nullptr,
                                             audio ? audio->makeSource("effects") : nullptr));

    // Every handler, registered now or later, is a press whose change of the record is saved in
    // its frame.
    screen->setAroundHandlers(
        [&baseSystem](const std::function<void()>& run) { baseSystem.keepChanges(run); });
    baseSystem.Scenemanager = &sceneManager;
    baseSystem.Bitcoinupdater = &bitcoinUpdater;
    baseSystem.ProMax = &proMax;
    baseSystem.algorithms = &algorithms;
    // After the offline earnings and the advert timer's catch-up, which come first when they exist.
    baseSystem.potionsCatchUp = [&potions] { potions.GameTimerOfflineAd(); };
    potions.baseystem = &baseSystem;
    xp.Basesystem = &baseSystem;
    xp.otherScene = &otherSceneM;
    sceneManager.algorithms = &algorithms;
    algorithms.changeValuesInterval = static_cast<float>(config.settings.number("changeValuesInterval"));
    rebirthSystem.basesystem = &baseSystem;
    rebirthSystem.Scenemanager = &sceneManager;
    mapSystem.baseSystem = &baseSystem;
    mapSystem.Scenemanager = &sceneManager;
    offlineManager.baseSystem = &baseSystem;
    adManager.basesystem = &baseSystem;
    baseSystem.offlineEarningsCatchUp = [&offlineManager] { offlineManager.LoadOfflineProduction(); };
    baseSystem.speedBoostCatchUp = [&adManager] { adManager.GameTimerOfflineAd(); };
    proMax.Scenemanager = &sceneManager;
    changeBuySell.sceneManager = &sceneManager;
    unlockProduct.Basesystem = &baseSystem;
    unlockProduct.scene = &sceneManager;
    unlockProduct.DefaultColor = settingColor(config.settings, "unlockDefaultColor");
    unlockProduct.ActiveColor = settingColor(config.settings, "unlockActiveColor");
    // The price answers teach it the server's clock; the daily rewards go by it.
    auto serverTime = std::make_shared<ServerTime>(host.platform().clock, host.platform().preferences);
    screen->keep(serverTime);
    bitcoinUpdater.serverTime = serverTime.get();
    bitcoinUpdater.refreshInterval = static_cast<float>(config.settings.number("refreshInterval"));
    bitcoinUpdater.priceUrl = config.settings.text(config.nativePriceAddress ? "nativePriceUrl" : "priceUrl");

    actionFeedback.baseSystem = &baseSystem;
    actionFeedback.rewards.baseSystem = &baseSystem;
    actionFeedback.rewards.dailyRewards = &dailyRewards;
    actionFeedback.rewards.offline = &offlineManager;
    actionFeedback.rewards.ads = &adManager;
    actionFeedback.onOutcome = [&firstSaleHint](const ActionFeedback::Outcome& outcome) {
        if (outcome.kind == ActionFeedback::Kind::BitcoinSold)
            firstSaleHint.FirstSaleMade();
    };
    firstSaleHint.baseSystem = &baseSystem;
    sellGuard.updater = &bitcoinUpdater;
    warningSpace.baseSystem = &baseSystem;
    areaMarks.scene = &sceneManager;

    storeUp.Basesystem = &baseSystem;
    dailyRewards.baseSystem = &baseSystem;
    dailyRewards.serverTime = serverTime.get();
    setUpDailyRewards(dailyRewards, config.settings, host.platform().log);

    layoutPanels(build, sceneManager);
    layoutShopHeaders(build, sceneManager);
    layoutGuide(build, sceneManager);
    layoutFirstSaleHint(build, sceneManager, firstSaleHint);
    layoutHud(build, baseSystem);
    layoutTrade(build, sceneManager, bitcoinUpdater);
    layoutSellGuard(build, sceneManager, sellGuard);
    registerHandlerTable(*screen, sceneManager);
    registerHandlerTable(*screen, baseSystem);
    layoutShops(build, sceneManager, baseSystem, proMax, changeBuySell, unlockProduct);
    layoutDisplay(build, sceneManager, baseSystem, proMax, changeBuySell);
    layoutWarningSpace(build, warningSpace);
    registerHandlerTable(*screen, proMax);
    registerHandlerTable(*screen, changeBuySell);
    registerHandlerTable(*screen, unlockProduct);
    layoutStore(build, sceneManager, storeUp, dailyRewards);
    registerHandlerTable(*screen, storeUp);
    layoutDailyRewards(build, sceneManager, dailyRewards);
    registerHandlerTable(*screen, dailyRewards);
    layoutRebirth(build, sceneManager, rebirthSystem);
    registerHandlerTable(*screen, rebirthSystem);
    layoutMap(build, sceneManager, mapSystem);
    layoutMapMarks(build, areaMarks);
    layoutAlgorithms(build, sceneManager, algorithms);
    registerHandlerTable(*screen, algorithms);
    layoutOfflineGain(build, sceneManager, offlineManager);
    registerHandlerTable(*screen, offlineManager);
    layoutAdverts(build, sceneManager, adManager);
    registerHandlerTable(*screen, adManager);
    layoutShell(build, otherSceneM, sceneManager);
    registerHandlerTable(*screen, otherSceneM);
    layoutPotions(build, sceneManager, potions);
    registerHandlerTable(*screen, potions);
    layoutXp(build, xp);
    layoutImage(build, sceneManager, imageController);
    registerHandlerTable(*screen, imageController);
    screen->keep(layoutSound(build, sceneManager, soundManager));
    registerHandlerTable(*screen, soundManager);
    farm.baseSystem = &baseSystem;
    farm.enoughColor = settingColor(config.settings, "farmPowerColor");
    farm.shortColor = settingColor(config.settings, "farmShortColor");
    layoutFarm(build, sceneManager, farm);
    help.baseSystem = &baseSystem;
    help.bitcoinUpdater = &bitcoinUpdater;
    help.scene = &sceneManager;
    layoutHelp(build, help);
    layoutFeedback(build, actionFeedback);
    registerHandlerTable(*screen, actionFeedback);
    if (saveSystem) {
        saveSystem->baseSystem = &baseSystem;
        saveSystem->onImported = [&unlockProduct, &storeUp] {
            unlockProduct.ApplyAllStates();
            storeUp.Save();
        };
        saveSystem->doneColor = settingColor(config.settings, "saveDoneColor");
        saveSystem->errorColor = settingColor(config.settings, "saveErrorColor");
        layoutSave(build, sceneManager, *saveSystem);
        registerHandlerTable(*screen, *saveSystem);
        auto& saveNotice = screen->add<SaveNotice>(*saveSystem, host.platform().preferences);
        layoutSaveNotice(build, saveNotice);
        registerHandlerTable(*screen, saveNotice);
        auto& keptGames = screen->add<KeptGames>(host, *saveSystem);
        layoutKeptGames(build, sceneManager, keptGames);
        registerHandlerTable(*screen, keptGames);
        if (HttpClient* http = host.platform().http) {
            auto service = std::make_shared<HttpSyncService>(
                *http, config.settings.text(config.nativePriceAddress ? "nativeSyncUrl" : "syncUrl"));
            screen->keep(service);
            auto& deviceSync = screen->add<DeviceSync>(host, *saveSystem, *service);
            deviceSync.sendInterval = static_cast<float>(config.settings.number("syncSendSeconds"));
            layoutSync(build, sceneManager, deviceSync);
            registerHandlerTable(*screen, deviceSync);
            *notePlay = [&deviceSync] { deviceSync.NotePlay(); };
        }
    }
    return screen;
}

void registerGameScene(AppHost& host, std::shared_ptr<const GameSceneConfig> config) {
    host.maxFrameSeconds = config->settings.number("maxFrameSeconds");
    host.registerScreen(gameSceneName, [config](AppHost& h) { return buildGameScene(h, *config); });
}
