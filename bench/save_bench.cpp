// Cost of the save files: one save (serialise, encode, encrypt, write), one load of a changed file
// (read, decrypt, decode, rebuild), and the per-frame load of an unchanged file, which reuses the
// last record. Counters give the file's size.
#include <benchmark/benchmark.h>

#include "game/base/RecordFormat.h"
#include "game/base/SaveSystem.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"
#include "host/native/OpenSslCrypto.h"

namespace {

struct Saves {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    OpenSslCrypto crypto;
    Platform platform{preferences, files, clock, random, log, &crypto};
    SaveSystem save{platform, crypto, "q7Hd2LmX9vR4kT8pW1nZ6bC3yF", "Vr5nT2qW8eZ4mK1xLp"};

    // A game well under way: hardware in every area.
    static PlayerData played() {
        PlayerData data;
        for (int area = 1; area <= areaCount; ++area) {
            for (int kind = 1; kind <= gpuKindCount; ++kind)
                data.gpu(area, kind).num = area * 10 + kind;
        }
        data.Cash = BigAmount::fromParts(3.14159, 42);
        return data;
    }
    double fileBytes() const {
        return static_cast<double>(files.files().at("saves/CryptoPlayerdata.txt").size());
    }
};

void BM_SavePlayer(benchmark::State& state) {
    Saves s;
    const PlayerData data = Saves::played();
    for (auto _ : state) {
        SaveSystem::backUpCount = 0;  // always the main file
        benchmark::DoNotOptimize(s.save.SavePlayer(data, SaveSystem::saveName));
    }
    state.counters["fileBytes"] = s.fileBytes();
    state.counters["recordBytes"] = static_cast<double>(RecordFormat::write(data).size());
}
BENCHMARK(BM_SavePlayer)->Unit(benchmark::kMicrosecond);

void BM_LoadPlayerChanged(benchmark::State& state) {
    // Two saves that alternate, so every load finds a file it has not decoded last time.
    Saves s;
    PlayerData a = Saves::played(), b = Saves::played();
    b.Cash = BigAmount(7);
    const std::string textA = s.save.codec().encode(a) + "\n", textB = s.save.codec().encode(b) + "\n";
    bool flip = false;
    for (auto _ : state) {
        s.files.put("saves/CryptoPlayerdata.txt", (flip = !flip) ? textA : textB);
        benchmark::DoNotOptimize(s.save.LoadPlayer(SaveSystem::saveName));
    }
    state.counters["fileBytes"] = s.fileBytes();
    state.counters["decodes"] = static_cast<double>(s.save.decodeCount());
}
BENCHMARK(BM_LoadPlayerChanged)->Unit(benchmark::kMicrosecond);

void BM_LoadPlayerUnchanged(benchmark::State& state) {
    Saves s;
    SaveSystem::backUpCount = 0;
    s.save.SavePlayer(Saves::played(), SaveSystem::saveName);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.save.LoadPlayer(SaveSystem::saveName));
    state.counters["fileBytes"] = s.fileBytes();
    state.counters["decodes"] = static_cast<double>(s.save.decodeCount());
}
BENCHMARK(BM_LoadPlayerUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
