// A game screen on in-memory services and a fake clock, with the first-run reset already done,
// for tests that drive the controllers directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "GameStatics.h"
#include "game/base/BaseSystem.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

struct GameFixture : ::testing::Test {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    MemoryPlayerStore store;
    std::unique_ptr<AppHost> host;
    std::shared_ptr<GameSceneConfig> config = std::make_shared<GameSceneConfig>();

    // Optional services a test hands the platform before it starts the game.
    HttpClient* httpService = nullptr;
    Network* networkService = nullptr;
    UrlOpener* urlService = nullptr;
    Crypto* cryptoService = nullptr;  // with one the screen also has its SaveSystem
    Audio* audioService = nullptr;
    AdService* adService = nullptr;

    GameFixture() { resetGameStatics(); }

    // Starts the game screen; `firstRunDone` marks the installation as already set up.
    void startGame(bool firstRunDone = true) {
        if (firstRunDone)
            preferences.setInt("BTCStart2", 1);
        config->store = &store;
        Platform platform{preferences, files, clock, random, log};
        platform.http = httpService;
        platform.network = networkService;
        platform.urls = urlService;
        platform.crypto = cryptoService;
        platform.audio = audioService;
        platform.ads = adService;
        host = std::make_unique<AppHost>(platform);
        registerGameScene(*host, config);
        ASSERT_TRUE(host->loadScreen(gameSceneName));
    }
    void SetUp() override { startGame(); }

    template <class T>
    T& controller(const char* name) {
        return *static_cast<T*>(host->screen()->controller(name));
    }
    BaseSystem& base() { return controller<BaseSystem>("BaseSystem"); }
    PlayerData& data() { return base().Data; }
    void frames(int count = 1, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i)
            host->frame(seconds);
    }
    // A fresh game screen on the same save slot and preferences.
    void restart() { ASSERT_TRUE(host->loadScreen(gameSceneName)); }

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
