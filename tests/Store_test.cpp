// Every offer of the Diamond store bought the way a player does: the offer's card opens its
// confirmation, whose button passes the offer's id, and the price is charged exactly.
#include "GameFixture.h"
#include "game/StoreOffer.h"
#include "game/base/PlayerFields.h"

namespace {

// Purchases here go either through the screen's cards and buttons or straight to a StoreUp
// handler, and are then read back from the player's data and the panels.
struct StoreTest : GameFixture {
    SceneManager& scene() { return controller<SceneManager>("SceneManager"); }
    void openStore() {
        // Returns to the main panel first, which closes what an earlier press opened, so the store
        // starts from the same state each time.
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
            // Opened again for every card: a confirmation left showing by the last card would be
            // counted for this one too.
            openStore();
            EXPECT_TRUE(card->press()) << card->address();
            // A shown panel adds 1 and a hidden one 0, so the result is the number of cards that
            // lead to it.
            cards += confirmation.shown();
        }
        return cards;
    }
};

TEST_F(StoreTest, EveryOfferIsBoughtFromItsOwnConfirmation) {
    frames(1);
    for (const StoreOffer& offer : storeOffers) {
        // The offer names its confirmation as a member of SceneManager; that member is a pointer
        // to the panel.
        Panel& confirmation = *(scene().*offer.confirmation);
        // Exactly one: 0 would mean the offer cannot be reached, 2 that another offer's card opens
        // this confirmation.
        EXPECT_EQ(cardsOpening(confirmation), 1) << offer.id;
        // Counting pressed every card and left the last one's confirmation open, so the store is
        // opened afresh and this offer's panel shown directly.
        openStore();
        confirmation.setShown(true);

        const PlayerData before = data();
        // The balance is exactly the price, so a charge that is right leaves zero, and one Diamond
        // too many could not be paid.
        data().Diamond = BigAmount(offer.price);
        // The button's address is the panel's address, a dot and the offer's id.
        auto& buy = element<Button>(confirmation.address() + "." + offer.id);
        EXPECT_EQ(buy.handler(), std::string("StoreUp.") + offer.handler) << offer.id;
        ASSERT_TRUE(buy.press()) << offer.id;
        EXPECT_EQ(data().Diamond, BigAmount()) << offer.id;
        EXPECT_FALSE(confirmation.shown()) << offer.id;
        EXPECT_FALSE(scene().EnoughDiamond->shown()) << offer.id;
        // An offer may give BTC, raise the slot limit or add one to a counter. Offers without a
        // counter hold a null member pointer, which must be tested before it is used.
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
        // One Diamond short is the closest balance that must still be refused; a price of 400 is
        // tried with 399.
        data().Diamond = BigAmount(offer.price - 1);
        // Copied after the balance is set, so Diamond can be compared with it too.
        const PlayerData before = data();
        call(std::string("StoreUp.") + offer.handler, offer.id);
        EXPECT_TRUE(scene().EnoughDiamond->shown()) << offer.id;
        // A refusal leaves the confirmation open under the notice, where a purchase closes it.
        EXPECT_TRUE(confirmation.shown()) << offer.id;
        EXPECT_EQ(data().Diamond, before.Diamond) << offer.id;
        EXPECT_EQ(data().BTC, before.BTC) << offer.id;
        EXPECT_EQ(data().SlotLimit, before.SlotLimit) << offer.id;
        if (offer.counter) {
            EXPECT_EQ(data().*offer.counter, before.*offer.counter) << offer.id;
        }
    }
}

// Every offer's documented price and effect, written out here rather than read from the offer
// table: one Diamond short is refused and changes nothing, the price itself buys the effect.
TEST_F(StoreTest, EveryOfferHasItsDocumentedPriceAndEffect) {
    // Values are kept as text and read by the field's own type, so one table covers BTC amounts
    // and plain counters. For three days at a rate of 2: 3 * 86,400 * 2 = 518,400.
    struct Case {
        const char* handler;
        const char* id;
        int price;
        const char* rate;  // BTCPerSecond at the press
        const char* field;
        const char* before;
        const char* after;
    } cases[] = {
        {"Instant", "Instant6H", 400, "2", "BTC", "0", "43200"},    // 6 hours at 2 BTC/s
        {"Instant", "Instant3D", 2000, "2", "BTC", "0", "518400"},  // 3 days at 2 BTC/s
        {"Instant", "Instant6H", 400, "0", "BTC", "5", "6"},        // no rate: 1 BTC
        {"Instant", "Instant3D", 2000, "0", "BTC", "5", "17"},      // no rate: 12 BTC
        {"SlotUpgrade", "Slot300", 300, "0", "SlotLimit", "300", "600"},
        {"SlotUpgrade", "Slot3000", 2500, "0", "SlotLimit", "300", "3300"},
        {"Forever2x", "2xEnergyU", 700, "0", "energy2x", "1", "2"},
        {"Forever2x", "2xMiningU", 900, "0", "mining2x", "1", "2"},
        {"Forever2x", "2xExpU", 1100, "0", "exp2x", "2", "3"},  // bought again, it adds one again
        {"PotionsStore", "2xMiningStore", 50, "0", "Mining2xAmount", "0", "1"},
        {"PotionsStore", "3xMiningStore", 100, "0", "Mining3xAmount", "0", "1"},
        {"PotionsStore", "5xMiningStore", 200, "0", "Mining5xAmount", "0", "1"},
        {"PotionsStore", "10xMiningStore", 500, "0", "Mining10xAmount", "0", "1"},
        {"PotionsStore", "2xEnergyStore", 50, "0", "Energy2xAmount", "0", "1"},
        {"PotionsStore", "3xEnergyStore", 100, "0", "Energy3xAmount", "0", "1"},
        {"PotionsStore", "5xEnergyStore", 200, "0", "Energy5xAmount", "0", "1"},
        {"PotionsStore", "10xEnergyStore", 500, "0", "Energy10xAmount", "0", "1"},
        {"PotionsStore", "30xHugePotionsStore", 5000, "0", "Huge30xAmount", "0", "1"},
    };
    frames(1);
    // All the cases share one player, so each sets its own field, rate and balance and relies on
    // nothing an earlier one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.rate << " BTC/s");
        // The name in the table must be that of a player field, as the result is used without a
        // check.
        const FieldInfo& field = *findPlayerField(c.field);
        auto value = [&](const char* text) { return *parseFieldValue(field.type, text); };
        ASSERT_TRUE(setField(data(), field, value(c.before)));
        data().BTCPerSecond = big(c.rate);

        data().Diamond = BigAmount(c.price - 1);
        // The same call is made twice and only the balance differs, so the one missing Diamond
        // alone decides between refusal and purchase.
        call(std::string("StoreUp.") + c.handler, c.id);
        EXPECT_EQ(data().Diamond, BigAmount(c.price - 1));
        // Compared as text because the type of the value changes from field to field.
        EXPECT_EQ(fieldValueText(getField(data(), field)), fieldValueText(value(c.before)));

        data().Diamond = BigAmount(c.price);
        call(std::string("StoreUp.") + c.handler, c.id);
        EXPECT_EQ(data().Diamond, BigAmount());
        EXPECT_EQ(fieldValueText(getField(data(), field)), fieldValueText(value(c.after)));
        EXPECT_EQ(data().BTCPerSecond, big(c.rate));  // an instant gain leaves the rate as it was
    }
}

TEST_F(StoreTest, DiamondsStayWholeAfterAPurchase) {
    frames(1);
    // 5050 - 5000 leaves 50, exactly the price of the second potion. Were the remainder even
    // slightly less, that purchase would be refused.
    data().Diamond = BigAmount(5050);
    call("StoreUp.PotionsStore", "30xHugePotionsStore");
    EXPECT_EQ(data().Diamond, BigAmount(50));
    call("StoreUp.PotionsStore", "2xMiningStore");
    EXPECT_EQ(data().Mining2xAmount, 1);
    EXPECT_EQ(data().Diamond, BigAmount());
}

}  // namespace
