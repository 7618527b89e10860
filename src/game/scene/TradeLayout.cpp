// The trade panel's price label, the age of an old price, and its sell button.
#include "game/SceneManager.h"
#include "game/base/BitcoinUpdater.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutTrade(SceneBuilder& build, SceneManager& scene, BitcoinUpdater& updater) {
    // Kept until the first good answer, so the player never reads a price of 0 as a real one.
    updater.bitcoinText =
        &build.label("BitcoinUpdater.bitcoinText", scene.Trade, "price", "Waiting for the price...");
    // Hidden while the price is fresh.
    updater.priceAgeText = &build.label("BitcoinUpdater.priceAge", scene.Trade, "price-age");
    updater.priceAgeText->setShown(false);
    build.button("BaseSystem.SellBitcoin", scene.Trade, "action", "BaseSystem.OtherButton", "SellBitcoin",
                 "Sell");
}
