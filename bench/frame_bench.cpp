// One whole frame of the game screen: every controller's step, the shown labels and buttons, the
// periodic save and the snapshot reload; with the main panel and area 1's GPU shop shown, and
// with every panel hidden (what each frame costs however little is on view); and late in a game,
// every area stocked, with the main panel and the GPU shop shown. Each starts from a save of one of
// the games in FrameStates, the ones the browser benchmark seeds into the page. And the frame
// after a press that changed the game, which writes the main file besides.
#include <benchmark/benchmark.h>

#include <memory>

#include "FrameStates.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/base/SaveSystem.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"
#include "host/native/OpenSslCrypto.h"

namespace {

struct Game {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    OpenSslCrypto crypto;
    MemoryPlayerStore memoryStore;
    std::unique_ptr<AppHost> host;

    // The game screen started on a save of `state`, as a player's returning game starts. With
    // `saveFiles` the record goes through the encrypted save files (in memory), as in play;
    // without, through a plain in-memory slot, which leaves the game's own work.
    Game(FrameState state, bool saveFiles) {
        preferences.setInt("BTCStart2", 1);
        auto config = std::make_shared<GameSceneConfig>();
        if (saveFiles) {
            files.createDirectories(SaveSystem::savePath());
            files.writeFileAtomic(SaveSystem::savePath() + SaveSystem::saveName + ".txt",
                                  FrameStates::saveLine(state, crypto) + "\n");
        } else {
            memoryStore.saved = FrameStates::record(state);
            config->store = &memoryStore;
        }
        Platform platform{preferences, files, clock, random, log};
        platform.crypto = &crypto;
        host = std::make_unique<AppHost>(platform);
        registerGameScene(*host, config);
        host->loadScreen(gameSceneName);
        host->frame(1.0 / 60.0);
    }
};

void frame(benchmark::State& state, bool saveFiles, bool panelsHidden = false,
           FrameState gameState = FrameState::MainPanelAndGpuShop) {
    Game game(gameState, saveFiles);
    if (panelsHidden) {
        auto& scene = *static_cast<SceneManager*>(game.host->screen()->controller("SceneManager"));
        scene.GameS();
        scene.AllCloseGPUArea();
        scene.AllCloseEnergyArea();
        scene.GameP->setShown(false);
    }
    for (auto _ : state)
        game.host->frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameMainPanelAndGpuShop(benchmark::State& state) {
    frame(state, true);
}
void BM_FrameMainPanelAndGpuShopMemorySlot(benchmark::State& state) {
    frame(state, false);
}
// A sale of BTC before every frame: the press kept (the record copied and compared), and the main
// file written in the frame, once, on top of all the rest.
void BM_FrameAfterAPress(benchmark::State& state) {
    Game game(FrameState::MainPanelAndGpuShop, true);
    const Screen::Handler* sell = game.host->screen()->handler("BaseSystem.OtherButton");
    for (auto _ : state) {
        (*sell)("SellBitcoin");  // the GPUs mine BTC every frame, so each sale changes the game
        game.host->frame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_FrameAllPanelsHidden(benchmark::State& state) {
    frame(state, true, true);
}
void BM_FrameLateGame(benchmark::State& state) {
    frame(state, true, false, FrameState::LateGame);
}

}  // namespace

BENCHMARK(BM_FrameMainPanelAndGpuShop);
BENCHMARK(BM_FrameMainPanelAndGpuShopMemorySlot);
BENCHMARK(BM_FrameAfterAPress);
BENCHMARK(BM_FrameAllPanelsHidden);
BENCHMARK(BM_FrameLateGame);
