/*
 * Sets the sell button and its note from the updater's price state, both from one reading.
 */
#include "game/SellGuard.h"

#include "game/base/BitcoinUpdater.h"

void SellGuard::apply() {
    const bool priced = updater.priceSellable();
    if (sellButton)
        sellButton->setEnabled(priced);
    if (noPriceNote) {
        noPriceNote->setShown(!priced);
        noPriceNote->setText(updater.serviceSilent() ? silentNote : waitingNote);
    }
}
