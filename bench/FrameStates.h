// The games the frame benchmarks run, written once: the native benchmark loads them from a save
// file in memory, and the browser benchmark seeds the same save line into the page's storage, so
// both time the frame of the same record with the same panels shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/base/PlayerData.h"

class Crypto;

enum class FrameState {
    MainPanelAndGpuShop,  // every GPU row of area 1 stocked, every potion running
    LateGame,             // that, and every kind of every area unlocked and stocked
};

namespace FrameStates {

// "main" and "late", as the save generator takes them.
std::optional<FrameState> byName(std::string_view name);
PlayerData record(FrameState state);
// The state's save line (without its line end), encrypted as the game saves it under the default
// settings.
std::string saveLine(FrameState state, const Crypto& crypto);

}  // namespace FrameStates
