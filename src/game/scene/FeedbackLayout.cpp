// What answers the player's actions: the message that says what a press did (read out by screen
// readers), the note beside the sell button while it waits for a price, and the energy warning's
// room.
#include "game/ActionFeedback.h"
#include "game/EnergyWarningSpace.h"
#include "game/SceneManager.h"
#include "game/SellGuard.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutFeedback(SceneBuilder& build, ActionFeedback& feedback) {
    // Made late, so it lies above the game; empty until a press says something.
    feedback.message = &build.label("ActionFeedback.message", nullptr, "live");
}

void layoutSellGuard(SceneBuilder& build, SceneManager& scene, SellGuard& guard) {
    guard.sellButton = build.tree().findAs<Button>("BaseSystem.SellBitcoin");
    guard.noPriceNote =
        &build.label("SellGuard.noPriceNote", scene.Trade, "no-price", SellGuard::waitingNote);
}

void layoutWarningSpace(SceneBuilder& build, EnergyWarningSpace& space) {
    // The shop bar makes the room around the warning (DisplayLayout.cpp).
    space.space = build.tree().findAs<Panel>("EnergyWarningSpace.space");
}
