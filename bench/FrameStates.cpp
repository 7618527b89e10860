#include "FrameStates.h"

#include "game/base/SaveCodec.h"
#include "game/scene/Settings.h"

namespace {

// A game in progress: hardware in every GPU row of area 1, more than the energy covers; every
// potion running, so each frame counts down and labels all nine timers; experience that levels up
// every frame.
void stockAreaOne(PlayerData& data) {
    data.Cash = BigAmount(1e6);
    for (int k = 1; k <= gpuKindCount; ++k)
        data.gpu(1, k).num = 10 * k;
    for (float* timer : {&data.Mining2xTimer, &data.Mining3xTimer, &data.Mining5xTimer, &data.Mining10xTimer,
                         &data.Energy2xTimer, &data.Energy3xTimer, &data.Energy5xTimer, &data.Energy10xTimer,
                         &data.Huge30xTimer})
        *timer = 1e6f;
    data.CurrentXp = BigAmount(1e30);
}

// Late in a game: every kind of every area unlocked and stocked, amounts far past a double's
// integers.
void stockEveryArea(PlayerData& data) {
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

}  // namespace

namespace FrameStates {

std::optional<FrameState> byName(std::string_view name) {
    if (name == "main")
        return FrameState::MainPanelAndGpuShop;
    if (name == "late")
        return FrameState::LateGame;
    return std::nullopt;
}

PlayerData record(FrameState state) {
    PlayerData data;
    stockAreaOne(data);
    if (state == FrameState::LateGame)
        stockEveryArea(data);
    return data;
}

std::string saveLine(FrameState state, const Crypto& crypto) {
    const Settings settings;
    const SaveCodec codec(crypto, settings.text("encryptKey"), settings.text("initVector"));
    return codec.encode(record(state));
}

}  // namespace FrameStates
