// One whole frame of the game screen: every controller's step, the shown labels and buttons, the
// periodic save and the snapshot reload; with the main panel and area 1's GPU shop shown, and
// with every panel hidden (what each frame costs however little is on view); and late in a game,
// every area stocked, with the main panel and the GPU shop shown.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/MemoryPlayerStore.h"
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

    // With `saveFiles` the record goes through the encrypted save files (in memory), as in play;
    // without, through a plain in-memory slot, which leaves the game's own work.
    explicit Game(bool saveFiles, bool lateGame = false) {
        preferences.setInt("BTCStart2", 1);
        auto config = std::make_shared<GameSceneConfig>();
        if (!saveFiles)
            config->store = &memoryStore;
        Platform platform{preferences, files, clock, random, log};
        platform.crypto = &crypto;
        host = std::make_unique<AppHost>(platform);
        registerGameScene(*host, config);
        host->loadScreen(gameSceneName);
        host->frame(1.0 / 60.0);
        // A game in progress: hardware in every GPU row of area 1, more than the energy covers.
        PlayerData& data = static_cast<BaseSystem*>(host->screen()->controller("BaseSystem"))->Data;
        data.Cash = BigAmount(1e6);
        for (int k = 1; k <= gpuKindCount; ++k)
            data.gpu(1, k).num = 10 * k;
        // Every potion running, so each frame counts down and labels all nine timers.
        for (float* timer : {&data.Mining2xTimer, &data.Mining3xTimer, &data.Mining5xTimer,
                             &data.Mining10xTimer, &data.Energy2xTimer, &data.Energy3xTimer,
                             &data.Energy5xTimer, &data.Energy10xTimer, &data.Huge30xTimer})
            *timer = 1e6f;
        // Experience that levels up every frame.
        data.CurrentXp = BigAmount(1e30);
        if (lateGame)
            stockEveryArea(data);
    }

    // Late in a game: every kind of every area unlocked and stocked, amounts far past a double's
    // integers.
    static void stockEveryArea(PlayerData& data) {
        data.Cash = BigAmount::fromParts(3.7, 45);
        data.SlotLimit = BigAmount(100000);
        for (int a = 1; a <= areaCount; ++a) {
            for (int k = 1; k <= gpuKindCount; ++k) {
                data.gpu(a, k).unlock = 2;
                data.gpu(a, k).num = 40 + 7 * k + a;
            }
            for (int k = 1; k <= energyKindCount; ++k) {
                data.energy(a, k).unlock = 2;
                data.energy(a, k).num = 30 + 5 * k + a;
            }
        }
    }
};

void frame(benchmark::State& state, bool saveFiles, bool panelsHidden = false, bool lateGame = false) {
    Game game(saveFiles, lateGame);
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
void BM_FrameAllPanelsHidden(benchmark::State& state) {
    frame(state, true, true);
}
void BM_FrameLateGame(benchmark::State& state) {
    frame(state, true, false, true);
}

}  // namespace

BENCHMARK(BM_FrameMainPanelAndGpuShop);
BENCHMARK(BM_FrameMainPanelAndGpuShopMemorySlot);
BENCHMARK(BM_FrameAllPanelsHidden);
BENCHMARK(BM_FrameLateGame);
