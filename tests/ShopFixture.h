// The game screen on in-memory services, past the first-run reset, with its shop controllers at
// hand: for the tests of the shop, the batch modes, unlocking and the main screen display.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ChangeBuySell.h"
#include "game/ProductionMaxBuy.h"
#include "game/SceneManager.h"
#include "game/UnlockProduct.h"
#include "game/base/BaseSystem.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

struct ShopFixture : ::testing::Test {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    MemoryPlayerStore store;
    std::unique_ptr<AppHost> host;
    std::shared_ptr<GameSceneConfig> config = std::make_shared<GameSceneConfig>();

    void SetUp() override {
        preferences.setInt("BTCStart2", 1);  // past the first-run reset
        config->store = &store;
        host = std::make_unique<AppHost>(Platform{preferences, files, clock, random, log});
        registerGameScene(*host, config);
        restart();
    }
    // A fresh game screen on the same save slot and preferences.
    void restart() { ASSERT_TRUE(host->loadScreen(gameSceneName)); }

    template <class T>
    T& controller(const char* name) {
        return *static_cast<T*>(host->screen()->controller(name));
    }
    BaseSystem& base() { return controller<BaseSystem>("BaseSystem"); }
    SceneManager& scene() { return controller<SceneManager>("SceneManager"); }
    ProductionMaxBuy& proMax() { return controller<ProductionMaxBuy>("ProductionMaxBuy"); }
    ChangeBuySell& buySell() { return controller<ChangeBuySell>("ChangeBuySell"); }
    UnlockProduct& unlock() { return controller<UnlockProduct>("UnlockProduct"); }
    PlayerData& data() { return base().Data; }

    void frames(int count = 1) {
        for (int i = 0; i < count; ++i)
            host->frame(1.0 / 60.0);
    }
    // Enough frames for a periodic save and the next frame's reload of it.
    void saveAndReload() { frames(32); }

    template <class T>
    T& element(const std::string& address) {
        T* e = host->screen()->elements().findAs<T>(address);
        if (!e)
            throw std::runtime_error("no element " + address);
        return *e;
    }
    const std::string& text(const std::string& address) { return element<Label>(address).text(); }
    void call(const std::string& handler, const std::string& id = {}) {
        const Screen::Handler* h = host->screen()->handler(handler);
        if (!h)
            throw std::runtime_error("no handler " + handler);
        (*h)(id);
    }
};

inline BigAmount big(const char* text) {
    BigAmount value;
    EXPECT_TRUE(BigAmount::parse(text, value)) << text;
    return value;
}
