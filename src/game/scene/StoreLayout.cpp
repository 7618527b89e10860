// The Diamond store: its balances, the way to the daily rewards, a grid of offers with their
// prices in Diamonds (each opening its confirmation), and in each confirmation the button that
// buys the offer.
#include <string>

#include "game/SceneManager.h"
#include "game/StoreOffer.h"
#include "game/StoreUp.h"
#include "game/dailyrewards/DailyRewards.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// The presentation of one offer, joined by id to its entry in storeOffers, which holds the price,
// title, handler and confirmation panel.
struct OfferLook {
    const char* id;      // the offer's id in the store's table
    const char* openId;  // the store's id that opens its confirmation
    const char* description;
    // The offer's own figure (an instant gain, a doubling's owned marker): its field's name.
    const char* figure;
};

// clang-format off
const OfferLook offerLooks[] = {
    {"Instant6H",           "Instant6hOpen",        "Adds six hours of your current BTC production at once.", "Instant6hText"},
    {"Instant3D",           "Instant3dOpen",        "Adds three days of your current BTC production at once.", "Instant3dText"},
    {"Slot300",             "Slot300Open",          "Room for 300 more GPUs and energy sources.", nullptr},
    {"Slot3000",            "Slot3000Open",         "Room for 3000 more GPUs and energy sources.", nullptr},
    {"2xEnergyU",           "2xEnergyWantOpen",     "Every energy source produces twice as much, for good. Each purchase adds another share.", "Energy2xOwned"},
    {"2xMiningU",           "2xMiningWantOpen",     "Every GPU mines twice as much, for good. Each purchase adds another share.", "Mining2xOwned"},
    {"2xExpU",              "2xExpWantOpen",        "Twice the experience from mining, for good. Each purchase adds another share.", "Exp2xOwned"},
    {"2xMiningStore",       "2xMiningPotionsOpen",  "Doubles mining for 30 minutes once you use it from your potions.", nullptr},
    {"3xMiningStore",       "3xMiningPotionsOpen",  "Triples mining for 30 minutes once you use it from your potions.", nullptr},
    {"5xMiningStore",       "5xMiningPotionsOpen",  "Five times the mining for 30 minutes once you use it from your potions.", nullptr},
    {"10xMiningStore",      "10xMiningPotionsOpen", "Ten times the mining for 30 minutes once you use it from your potions.", nullptr},
    {"2xEnergyStore",       "2xEnergyPotionsOpen",  "Doubles energy production for 30 minutes once you use it from your potions.", nullptr},
    {"3xEnergyStore",       "3xEnergyPotionsOpen",  "Triples energy production for 30 minutes once you use it from your potions.", nullptr},
    {"5xEnergyStore",       "5xEnergyPotionsOpen",  "Five times the energy production for 30 minutes once you use it from your potions.", nullptr},
    {"10xEnergyStore",      "10xEnergyPotionsOpen", "Ten times the energy production for 30 minutes once you use it from your potions.", nullptr},
    {"30xHugePotionsStore", "HugePotions30xOpen",   "Thirty times the mining, energy and experience for 30 minutes once you use it from your potions.", nullptr},
};
// clang-format on
static_assert(std::size(offerLooks) == storeOfferCount, "every offer has its look");

// The handler does three jobs: it selects the offers of the section, forms the addresses of its
// heading and grid, and names the StoreUp handler that buys them.
struct Section {
    const char* handler;
    const char* heading;
};
// The order here is the order in which the sections are made. An offer whose handler is not listed
// gets no card and no buy button.
const Section sections[] = {
    {"Instant", "Instant BTC"},
    {"SlotUpgrade", "More slots"},
    {"Forever2x", "Permanent upgrades"},
    {"PotionsStore", "Potions"},
};

// Compares characters, not pointers, since the ids come from two separate tables. The caller
// dereferences the result at once, so each id in storeOffers has to appear in offerLooks with the
// same spelling.
const OfferLook* lookOf(const StoreOffer& offer) {
    for (const OfferLook& look : offerLooks) {
        if (std::string_view(look.id) == offer.id)
            return &look;
    }
    return nullptr;
}

// A figure with its caption above it.
Label& stat(SceneBuilder& build, Panel& parent, const std::string& name, const char* caption,
            const std::string& address) {
    // The box and caption belong to the screen, but the value label takes the address passed in,
    // so it can carry the name of the StoreUp field that points to it.
    Panel& box = build.panel("GameScene.Store" + name, &parent, "stat");
    build.label("GameScene.Store" + name + "Caption", &box, "stat-caption", caption);
    return build.label(address, &box, "stat-value");
}

}  // namespace

// Fills panels that exist already: the store panel and each offer's confirmation are dereferenced
// without a test, so they have to be made before this runs. Pointers to the changing labels are
// handed to StoreUp and DailyRewards.
void layoutStore(SceneBuilder& build, SceneManager& scene, StoreUp& store, DailyRewards& daily) {
    Panel& storePanel = *scene.Store;

    Panel& balances = build.panel("GameScene.StoreBalances", &storePanel, "stats");
    store.DiamondSText = &stat(build, balances, "Diamonds", "Diamonds", "StoreUp.DiamondSText");
    store.BTCSText = &stat(build, balances, "Btc", "BTC", "StoreUp.BTCSText");

    // Uses the same SceneManager handler as the offer cards below; the id alone tells it what to
    // open.
    Button& dailyEntry = build.button("GameScene.Store.DailyRewardsOpen", &storePanel, "daily-entry",
                                      "SceneManager.GameStore", "DailyRewardsOpen", "Daily rewards");
    // The countdown sits inside the button, so the entry shows the time as part of itself.
    daily.statustime = &build.label("DailyRewards.statustime", &dailyEntry, "countdown");

    for (const Section& section : sections) {
        build.label(std::string("GameScene.Store.") + section.handler, &storePanel, "section",
                    section.heading);
        // One grid for each section. Within it the cards keep the order of storeOffers, because
        // the inner loop walks that whole table and skips the offers of other sections.
        Panel& grid = build.panel(std::string("GameScene.Store.") + section.handler + "Offers", &storePanel,
                                  "offer-grid");
        for (const StoreOffer& offer : storeOffers) {
            if (std::string_view(section.handler) != offer.handler)
                continue;
            const OfferLook& look = *lookOf(offer);
            // One string serves the card and the buy button, so the price the player sees first
            // and the one being confirmed cannot differ.
            const std::string price = std::to_string(offer.price);

            // Pressing a card buys nothing: it sends the opening id to SceneManager. For Slot300
            // the card sends "Slot300Open", and the button made in the confirmation below sends
            // "Slot300" to StoreUp.
            Button& card = build.button(std::string("GameScene.Store.") + look.openId, &grid, "offer",
                                        "SceneManager.GameStore", look.openId, offer.title);
            build.label(std::string("GameScene.Store.") + offer.id + "Price", &card, "diamond-price", price);
            // For 2xEnergyU this gives "StoreUp.Energy2xOwned". An offer without a figure gets the
            // bare prefix, which is harmless as long as its two label members are null; an offer
            // that sets either one needs a figure in offerLooks.
            const std::string figure = std::string("StoreUp.") + (look.figure ? look.figure : "");
            // The offer holds pointers to members of StoreUp, null where it has no such label, so
            // the table decides which field receives the label.
            if (offer.gainLabel)
                store.*offer.gainLabel = &build.label(figure, &card, "offer-gain");
            if (offer.ownedMarker)
                store.*offer.ownedMarker = &build.label(figure, &card, "owned", "Owned");

            // The offer names a SceneManager member that is itself a panel pointer, hence the
            // second dereference. The text and buy button take their addresses from that panel,
            // which keeps them distinct between confirmations.
            Panel& confirmation = *(scene.*offer.confirmation);
            build.label(confirmation.address() + "Text", &confirmation, "text", look.description);
            // The purchase goes to the StoreUp handler named after the section, with the offer's
            // id to tell it which offer of that section was bought.
            build.button(confirmation.address() + "." + offer.id, &confirmation, "primary",
                         std::string("StoreUp.") + offer.handler, offer.id, "Buy for " + price + " Diamonds");
        }
    }

    // This panel is optional, unlike the store and the confirmations: without it the hint is
    // simply left out.
    if (scene.EnoughDiamond) {
        build.label("GameScene.EnoughDiamondText", scene.EnoughDiamond, "text",
                    "Claim the daily rewards to earn more Diamonds.");
    }
}
