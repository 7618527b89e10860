// The shop choice both strategies make: the purchase that adds the most BTC per second per Cash,
// with the energy it needs and the unlock it waits for counted in its price, and the next step
// toward it (unlock, energy, a slot freed, or the GPU itself).
#pragma once

#include <optional>

#include "game/base/Family.h"

class PlayerData;
class SimGame;

struct ShopStep {
    enum class Action { Buy, Sell, Unlock };
    Action action;
    Family family;
    int area;
    int kind;
};

// The next step, when the Cash covers it now; nothing while it saves up (or nothing is left).
// `cashPerSecond` is what the farm's output sells for each second.
std::optional<ShopStep> nextShopStep(const PlayerData& data, double cashPerSecond);
// Takes the step through the shop's handlers.
void takeShopStep(SimGame& game, const ShopStep& step);
