/*
 * Rereads the price on each run, counting a missing updater as no price.
 */
#include "game/SellGuard.h"

#include "game/base/BitcoinUpdater.h"

void SellGuard::apply() {
    const bool priced = updater && updater->bitcoinValue > 0;
    if (sellButton)
        sellButton->setEnabled(priced);
    if (noPriceNote)
        noPriceNote->setShown(!priced);
}
