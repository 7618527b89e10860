// A game screen on in-memory services and a fake clock, with the first-run reset already done,
// for tests that drive the controllers directly. The record is kept where the test says: in a
// counting memory slot, or in the save system's encrypted files (on `files`, which a test can make
// fail).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "GameStatics.h"
#include "game/base/BaseSystem.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/base/SaveCodec.h"
#include "game/base/SaveSystem.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"
#include "host/native/OpenSslCrypto.h"

// Where the game screen keeps its record.
enum class GameStore {
    Memory,  // `store`: counts the saves, writes no file
    Files,   // the save system's files under `files`, encrypted with the fixture's key
};

struct GameFixture : ::testing::Test {
    // The save files' cipher settings in these tests (never the build's own).
    static constexpr const char* saveKey = "fixture-pass-phrase-26char";
    static constexpr const char* saveIv = "fixture-iv-18chars";

    explicit GameFixture(GameStore kept = GameStore::Memory) : storeKind(kept) {
        resetGameStatics();
        if (storeKind == GameStore::Files) {
            std::string error;
            EXPECT_TRUE(config->settings.set("encryptKey", saveKey, error)) << error;
            EXPECT_TRUE(config->settings.set("initVector", saveIv, error)) << error;
            cryptoService = &crypto;
        }
    }

    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    OpenSslCrypto crypto;
    // The services as a save system a test makes itself sees them.
    Platform platform{preferences, files, clock, random, log, &crypto};
    SaveCodec codec{crypto, saveKey, saveIv};
    MemoryPlayerStore store;
    GameStore storeKind;
    std::unique_ptr<AppHost> host;
    std::shared_ptr<GameSceneConfig> config = std::make_shared<GameSceneConfig>();

    // Optional services a test hands the platform before it starts the game.
    HttpClient* httpService = nullptr;
    Network* networkService = nullptr;
    UrlOpener* urlService = nullptr;
    Crypto* cryptoService = nullptr;  // with one the screen also has its SaveSystem
    Audio* audioService = nullptr;
    AdService* adService = nullptr;

    // Starts the game screen on a new host, as a new run of the program does; `firstRunDone` marks
    // the installation as already set up.
    void startGame(bool firstRunDone = true) {
        if (firstRunDone)
            preferences.setInt("BTCStart2", 1);
        makeHost();
        ASSERT_TRUE(host->loadScreen(gameSceneName));
    }
    // A new host on the fixture's services with the game screen registered, none loaded yet.
    void makeHost() {
        config->store = storeKind == GameStore::Memory ? &store : nullptr;
        Platform services{preferences, files, clock, random, log};
        services.http = httpService;
        services.network = networkService;
        services.urls = urlService;
        services.crypto = cryptoService;
        services.audio = audioService;
        services.ads = adService;
        host = std::make_unique<AppHost>(services);
        registerGameScene(*host, config);
    }
    void SetUp() override { startGame(); }

    template <class T>
    T& controller(const char* name) {
        return *static_cast<T*>(host->screen()->controller(name));
    }
    BaseSystem& base() { return controller<BaseSystem>("BaseSystem"); }
    SaveSystem& saves() { return controller<SaveSystem>("SaveSystem"); }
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
    // Presses as a player does; the test fails when the press is refused.
    void press(const std::string& address) {
        std::string refusal;
        ASSERT_TRUE(element<Button>(address).press(&refusal)) << address << ": " << refusal;
    }

    // A file's text, or "<none>".
    std::string file(const std::string& path) {
        const auto found = files.files().find(path);
        return found == files.files().end() ? std::string("<none>") : found->second;
    }
    // The Cash of the record a save file holds, or -1.
    int32_t cashIn(const std::string& path) {
        const DecodedSave d = codec.decode(file(path));
        return d.record ? d.record->Cash.toInt32() : -1;
    }
    // A save file holding `data`.
    void put(const std::string& path, const PlayerData& data) { files.put(path, codec.encode(data) + "\n"); }
};

inline BigAmount big(const char* text) {
    BigAmount value;
    EXPECT_TRUE(BigAmount::parse(text, value)) << text;
    return value;
}
