// The production tick alone on a mid-game record: hardware in every area, energy short, potions
// and boosts running; the totals are recomputed from the record at every call, as in play.
#include <benchmark/benchmark.h>

#include "game/base/BaseSystem.h"
#include "game/base/MemoryPlayerStore.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

namespace {

struct MidGame {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock;
    Random random;
    Log log;
    MemoryPlayerStore store;
    AppHost host{Platform{preferences, files, clock, random, log}};
    BaseSystem base{host, store};

    MidGame() {
        // The figures of the controllers above the record, as the game screen hands them over.
        BaseSystem::Wiring wiring;
        wiring.algorithmFactor = [] { return 1.0f; };
        wiring.batchSize = [] { return 1; };
        wiring.bitcoinPrice = [] { return 60000.0; };
        base.wire(std::move(wiring));
        PlayerData& d = base.Data;
        for (int a = 1; a <= areaCount; ++a) {
            for (int k = 1; k <= gpuKindCount; ++k)
                d.gpu(a, k).num = 3 * k;
            for (int k = 1; k <= energyKindCount; ++k)
                d.energy(a, k).num = k;
        }
        d.Mining2xIncome = 2;
        d.Energy3xIncome = 3;
        d.gameSpeedIncome = 2;
        d.RebirthIncome = BigAmount(4.7);
    }
};

void BM_ProductionRate(benchmark::State& state) {
    MidGame game;
    for (auto _ : state)
        benchmark::DoNotOptimize(game.base.ComputeBTCPerSecond());
}
BENCHMARK(BM_ProductionRate);

void BM_ProductionTickFrame(benchmark::State& state) {
    MidGame game;
    game.preferences.setInt("BTCStart2", 1);
    for (auto _ : state)
        game.base.Update(1.0f / 60.0f);
}
BENCHMARK(BM_ProductionTickFrame);

}  // namespace
