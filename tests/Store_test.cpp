// Every offer of the Diamond store bought the way a player does: the offer's card opens its
// confirmation, whose button passes the offer's id, and the price is charged exactly.
#include "GameFixture.h"
#include "game/StoreOffer.h"

namespace {

// Walks storeOffers through the purchase flow on the game's own screen and compares the player's
// data before and after. A test opens the store, shows an offer's confirmation, sets Diamond to
// the price or one less, buys, and looks at what was charged and granted. An offer's confirmation
// and counter are pointers to members, so one loop serves offers with different panels and fields;
// the counter may be null.
struct StoreTest : GameFixture {
    SceneManager& scene() { return controller<SceneManager>("SceneManager"); }
    void openStore() {
        call("SceneManager.GameS");
        call("SceneManager.GameAndClose", "StoreOpen");
    }
    // The offer cards of the store that open `confirmation` when pressed in an open store.
    int cardsOpening(const Panel& confirmation) {
        int cards = 0;
        for (Element* e : host->screen()->elements().all()) {
            auto* card = dynamic_cast<Button*>(e);
            if (!card || card->role() != "offer")
                continue;
            // Reopened before each press, since the count relies on the confirmation starting
            // hidden: one left open would be counted again for the next card.
            openStore();
            EXPECT_TRUE(card->press()) << card->address();
            cards += confirmation.shown();
        }
        return cards;
    }
};

TEST_F(StoreTest, EveryOfferIsBoughtFromItsOwnConfirmation) {
    frames(1);
    for (const StoreOffer& offer : storeOffers) {
        Panel& confirmation = *(scene().*offer.confirmation);
        // Zero would mean the offer can't be reached, two that another card leads to its
        // confirmation.
        EXPECT_EQ(cardsOpening(confirmation), 1) << offer.id;
        openStore();
        confirmation.setShown(true);

        const PlayerData before = data();
        // Exactly the price, so that a wrong charge can't end at the zero expected below.
        data().Diamond = BigAmount(offer.price);
        auto& buy = element<Button>(confirmation.address() + "." + offer.id);
        EXPECT_EQ(buy.handler(), std::string("StoreUp.") + offer.handler) << offer.id;
        ASSERT_TRUE(buy.press()) << offer.id;
        EXPECT_EQ(data().Diamond, BigAmount()) << offer.id;
        EXPECT_FALSE(confirmation.shown()) << offer.id;
        EXPECT_FALSE(scene().EnoughDiamond->shown()) << offer.id;
        // One kind of gain is enough: more BTC, more slots, or the offer's counter up by exactly
        // one.
        const bool grew = data().BTC > before.BTC || data().SlotLimit > before.SlotLimit ||
                          (offer.counter && data().*offer.counter == before.*offer.counter + 1);
        EXPECT_TRUE(grew) << offer.id << " granted nothing";
    }
}

TEST_F(StoreTest, OnePriceShortShowsTheNoticeAndChangesNothing) {
    frames(1);
    for (const StoreOffer& offer : storeOffers) {
        openStore();
        Panel& confirmation = *(scene().*offer.confirmation);
        confirmation.setShown(true);
        data().Diamond = BigAmount(offer.price - 1);
        // Copied after Diamond is set, so the balance can be compared as well.
        const PlayerData before = data();
        // Calls the handler directly with the offer's id, without going through the button.
        call(std::string("StoreUp.") + offer.handler, offer.id);
        EXPECT_TRUE(scene().EnoughDiamond->shown()) << offer.id;
        EXPECT_TRUE(confirmation.shown()) << offer.id;
        EXPECT_EQ(data().Diamond, before.Diamond) << offer.id;
        EXPECT_EQ(data().BTC, before.BTC) << offer.id;
        EXPECT_EQ(data().SlotLimit, before.SlotLimit) << offer.id;
        if (offer.counter) {
            EXPECT_EQ(data().*offer.counter, before.*offer.counter) << offer.id;
        }
    }
}

TEST_F(StoreTest, DiamondsStayWholeAfterAPurchase) {
    frames(1);
    // 5050 less 5000 leaves 50, exactly the second price, so a balance off by a fraction would
    // show in either comparison.
    data().Diamond = BigAmount(5050);
    call("StoreUp.PotionsStore", "30xHugePotionsStore");
    EXPECT_EQ(data().Diamond, BigAmount(50));
    call("StoreUp.PotionsStore", "2xMiningStore");
    EXPECT_EQ(data().Mining2xAmount, 1);
    EXPECT_EQ(data().Diamond, BigAmount());
}

}  // namespace
