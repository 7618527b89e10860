/*
 * Sells the store's offers and keeps its panel current, driven by the rows of storeOffers. The
 * four purchase handlers differ only in the name they pass to buy, which finds the row, checks and
 * takes the Diamonds, has apply change the player data and then updates the panels. Save derives
 * the owned markers from the same counters that apply raises. instantGain serves both the purchase
 * and the label in Update, so the gain shown and the gain granted follow one formula.
 */
#include "game/StoreUp.h"

#include "game/SceneManager.h"
#include "game/StoreOffer.h"
#include "game/base/BaseSystem.h"
#include "game/base/Counts.h"
#include "game/base/CryptoMethods.h"

namespace {

// The controller's element pointers start as null, so one that was not set is skipped instead of
// dereferenced.
void setShown(Element* element, bool shown) {
    if (element)
        element->setShown(shown);
}

void setText(Label* label, const std::string& text) {
    if (label)
        label->setText(text);
}

// The handlers and the ids each sells, from the one offer table.
std::vector<std::string> idsOf(const char* handler) {
    std::vector<std::string> ids;
    for (const StoreOffer& offer : storeOffers) {
        if (std::string_view(handler) == offer.handler)
            ids.emplace_back(offer.id);
    }
    return ids;
}

}  // namespace

void StoreUp::Instant(const std::string& InstantID) {
    buy("Instant", InstantID);
}
void StoreUp::SlotUpgrade(const std::string& SlotID) {
    buy("SlotUpgrade", SlotID);
}
void StoreUp::Forever2x(const std::string& Idle2xID) {
    buy("Forever2x", Idle2xID);
}
void StoreUp::PotionsStore(const std::string& PotionsID) {
    buy("PotionsStore", PotionsID);
}

void StoreUp::buy(const std::string& handler, const std::string& id) {
    const StoreOffer* offer = findStoreOffer(handler.c_str(), id);
    if (!offer)
        return;
    PlayerData& data = Basesystem.Data;
    const BigAmount price(offer->price);
    // An equal balance is enough: 400 Diamonds buy an offer of 400 and leave 0.
    if (data.Diamond < price) {
        // The confirmation stays open behind the notice; nothing is charged.
        setShown(Scenemanager.EnoughDiamond, true);
        return;
    }
    // Diamonds are whole: the big number's subtraction leaves 49.99999999999982 of 5050 - 5000,
    // which would then fail to buy an offer of 50.
    data.Diamond = (data.Diamond - price + BigAmount(0.5)).floor();
    // Reached only past both early returns, so a refused purchase leaves the player data
    // untouched.
    apply(*offer);
    setShown(Scenemanager.*offer->confirmation, false);
    if (offer->ownedMarker)
        setShown(this->*offer->ownedMarker, true);
    // A potion purchase leaves the store panel as it was.
    if (offer->effect != StoreEffect::Potion)
        setShown(Scenemanager.Store, true);
}

void StoreUp::apply(const StoreOffer& offer) {
    PlayerData& data = Basesystem.Data;
    switch (offer.effect) {
        case StoreEffect::InstantBtc:
            // The rate itself stays: the production tick recomputes it every frame.
            data.BTC += instantGain(offer);
            break;
        case StoreEffect::Slots:
            data.SlotLimit += BigAmount(offer.amount);
            break;
        case StoreEffect::Doubling:
        case StoreEffect::Potion:
            // Only these two effects have a counter in the table; for the other cases the pointer
            // is null and must not be followed.
            data.*offer.counter = clampedCountSum(data.*offer.counter, 1);
            break;
    }
}

BigAmount StoreUp::instantGain(const StoreOffer& offer) const {
    const BigAmount& rate = Basesystem.Data.BTCPerSecond;
    // At a rate of 0 the product would be 0 and the purchase would grant nothing, hence the fixed
    // gain: 1 BTC for six hours, 12 for three days.
    return rate == BigAmount() ? BigAmount(offer.fixedGain) : rate * BigAmount(offer.amount);
}

void StoreUp::Save() {
    for (const StoreOffer& offer : storeOffers) {
        // The marker test also guards the counter, since the rows with a marker are Doubling rows,
        // whose counter is set. A counter of 1 is the neutral factor and shows as not owned; a
        // purchase raises it to 2.
        if (offer.ownedMarker)
            setShown(this->*offer.ownedMarker, Basesystem.Data.*offer.counter > 1);
    }
}

void StoreUp::Update(float) {
    if (!Scenemanager.Store || !Scenemanager.Store->shown())
        return;
    const PlayerData& data = Basesystem.Data;
    for (const StoreOffer& offer : storeOffers) {
        if (offer.effect == StoreEffect::InstantBtc)
            setText(this->*offer.gainLabel, "+" + CryptoMethods::NotationMethod(instantGain(offer), "F2"));
    }
    // Exactly 100000 still prints in full; the short notation starts above it.
    setText(DiamondSText, data.Diamond > BigAmount(100000) ? CryptoMethods::NotationMethod(data.Diamond, "F0")
                                                           : data.Diamond.toFormat("F0"));
    // Small balances need the extra decimals: 0.00012 would read 0.00 with two.
    if (data.BTC < BigAmount(1))
        setText(BTCSText, data.BTC.toFormat("F5"));
    else if (data.BTC < BigAmount(1000))
        setText(BTCSText, data.BTC.toFormat("F2"));
    else
        setText(BTCSText, CryptoMethods::NotationMethod(data.BTC, "F0"));
}

const std::vector<HandlerRow<StoreUp>>& StoreUp::handlerTable() {
    // Built on the first call and kept, so the returned reference stays valid. A new offer row of
    // one of these handlers gets its id in here through idsOf.
    static const std::vector<HandlerRow<StoreUp>> table = {
        idHandler("Instant", &StoreUp::Instant, idsOf("Instant")),
        idHandler("SlotUpgrade", &StoreUp::SlotUpgrade, idsOf("SlotUpgrade")),
        idHandler("Forever2x", &StoreUp::Forever2x, idsOf("Forever2x")),
        idHandler("PotionsStore", &StoreUp::PotionsStore, idsOf("PotionsStore")),
    };
    return table;
}
