#include "game/scene/GameScene.h"

#include "game/Algorithms.h"
#include "game/ChangeBuySell.h"
#include "game/OfflineManager.h"
#include "game/OtherSceneM.h"
#include "game/ProductionMaxBuy.h"
#include "game/SceneManager.h"
#include "game/UnlockProduct.h"
#include "game/base/BaseSystem.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/base/SaveSystem.h"
#include "game/gain/AdManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"
#include "host/AppHost.h"
#include "host/Log.h"

namespace {

// A colour setting; a text that is no HTML colour gets the setting's default.
Color settingColor(const Settings& settings, const char* name) {
    if (auto color = Color::parseHtml(settings.text(name)))
        return *color;
    return Color::parseHtml(Settings().text(name)).value_or(Color::white());
}

}  // namespace

std::unique_ptr<Screen> buildGameScene(AppHost& host, const GameSceneConfig& config) {
    auto screen = std::make_unique<Screen>(gameSceneName);
    SceneBuilder build(*screen);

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
    auto& algorithms = screen->add<Algorithms>();
    auto& bitcoinUpdater = screen->add<BitcoinUpdater>(host);
    auto& proMax = screen->add<ProductionMaxBuy>(*store);
    auto& changeBuySell = screen->add<ChangeBuySell>();
    auto& unlockProduct = screen->add<UnlockProduct>();        // after BaseSystem: reads the loaded record
    auto& offlineManager = screen->add<OfflineManager>(host);  // after BaseSystem: reads the loaded record
    auto& adManager = screen->add<AdManager>(host, config.settings.text("adUnitId"));
    auto& otherSceneM =
        screen->add<OtherSceneM>(host, config.settings.text("socialUrl"), config.settings.text("storeUrl"));

    baseSystem.Scenemanager = &sceneManager;
    baseSystem.Bitcoinupdater = &bitcoinUpdater;
    baseSystem.ProMax = &proMax;
    baseSystem.algorithms = &algorithms;
    sceneManager.algorithms = &algorithms;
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
    bitcoinUpdater.refreshInterval = static_cast<float>(config.settings.number("refreshInterval"));
    bitcoinUpdater.priceUrl = config.settings.text(config.nativePriceAddress ? "nativePriceUrl" : "priceUrl");

    layoutPanels(build, sceneManager);
    layoutHud(build, baseSystem);
    layoutTrade(build, sceneManager, bitcoinUpdater);
    registerHandlerTable(*screen, sceneManager);
    registerHandlers(*screen, baseSystem);
    layoutShops(build, sceneManager, baseSystem, proMax, changeBuySell, unlockProduct);
    layoutDisplay(build, sceneManager, baseSystem, proMax, changeBuySell);
    registerShopHandlers(*screen, baseSystem, proMax, changeBuySell, unlockProduct);
    layoutOfflineGain(build, sceneManager, offlineManager);
    registerHandlerTable(*screen, offlineManager);
    layoutAdverts(build, sceneManager, adManager);
    registerHandlerTable(*screen, adManager);
    layoutShell(build, otherSceneM, sceneManager);
    registerHandlerTable(*screen, otherSceneM);
    if (saveSystem) {
        saveSystem->baseSystem = &baseSystem;
        saveSystem->onImported = [&unlockProduct] { unlockProduct.ApplyAllStates(); };
        layoutSave(build, sceneManager, *saveSystem);
        registerHandlerTable(*screen, *saveSystem);
    }
    return screen;
}

void registerGameScene(AppHost& host, std::shared_ptr<const GameSceneConfig> config) {
    host.maxFrameSeconds = config->settings.number("maxFrameSeconds");
    host.registerScreen(gameSceneName, [config](AppHost& h) { return buildGameScene(h, *config); });
}
