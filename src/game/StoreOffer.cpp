/*
 * Holds the Diamond store's offers as constant data and finds one by handler and id. The rows
 * carry pointers to members, not objects, so StoreUp binds them to its own player data, scene and
 * labels when it uses them. A row's effect decides which of the later columns are set: Doubling
 * and Potion rows have a counter, Doubling rows an owned marker and InstantBtc rows a gain label.
 * The rows must number storeOfferCount: a larger count would leave trailing rows with a null
 * handler and id, which the text comparisons cannot take.
 */
#include "game/StoreOffer.h"

#include <string>

namespace {

using E = StoreEffect;
using P = PlayerData;
using S = SceneManager;
using U = StoreUp;

// 21600 seconds, multiplied by the BTC per second in StoreUp::instantGain: at a rate of 2 the
// offer grants 43200 BTC.
constexpr int32_t sixHours = 6 * 3600;
// 259200 seconds, twelve times sixHours; the fixed gains of the two rows keep the same ratio, 12
// to 1.
constexpr int32_t threeDays = 3 * 24 * 3600;

}  // namespace

// clang-format off
const std::array<StoreOffer, storeOfferCount> storeOffers = {{
    // handler       id                     title                     price  effect         amount     fixed  counter              confirmation         owned marker       gain label
    {"Instant",      "Instant6H",           "6 hours of BTC",         400,  E::InstantBtc, sixHours,  1,  nullptr,             &S::Instant6hCP,      nullptr,           &U::Instant6hText},
    {"Instant",      "Instant3D",           "3 days of BTC",          2000, E::InstantBtc, threeDays, 12, nullptr,             &S::Instant3dCP,      nullptr,           &U::Instant3dText},
    {"SlotUpgrade",  "Slot300",             "+300 slots",             300,  E::Slots,      300,       0,  nullptr,             &S::Slotupgrade300,   nullptr,           nullptr},
    {"SlotUpgrade",  "Slot3000",            "+3000 slots",            2500, E::Slots,      3000,      0,  nullptr,             &S::Slotupgrade3000,  nullptr,           nullptr},
    {"Forever2x",    "2xEnergyU",           "2x energy forever",      700,  E::Doubling,   0,         0,  &P::energy2x,        &S::Energy2xWant,     &U::Energy2xOwned,  nullptr},
    {"Forever2x",    "2xMiningU",           "2x mining forever",      900,  E::Doubling,   0,         0,  &P::mining2x,        &S::Mining2xWant,     &U::Mining2xOwned,  nullptr},
    {"Forever2x",    "2xExpU",              "2x experience forever",  1100, E::Doubling,   0,         0,  &P::exp2x,           &S::Exp2xWant,        &U::Exp2xOwned,  nullptr},
    {"PotionsStore", "2xMiningStore",       "2x mining potion",       50,   E::Potion,     0,         0,  &P::Mining2xAmount,  &S::Potions2xMining,  nullptr,           nullptr},
    {"PotionsStore", "3xMiningStore",       "3x mining potion",       100,  E::Potion,     0,         0,  &P::Mining3xAmount,  &S::Potions3xMining,  nullptr,           nullptr},
    {"PotionsStore", "5xMiningStore",       "5x mining potion",       200,  E::Potion,     0,         0,  &P::Mining5xAmount,  &S::Potions5xMining,  nullptr,           nullptr},
    {"PotionsStore", "10xMiningStore",      "10x mining potion",      500,  E::Potion,     0,         0,  &P::Mining10xAmount, &S::Potions10xMining, nullptr,           nullptr},
    {"PotionsStore", "2xEnergyStore",       "2x energy potion",       50,   E::Potion,     0,         0,  &P::Energy2xAmount,  &S::Potions2xEnergy,  nullptr,           nullptr},
    {"PotionsStore", "3xEnergyStore",       "3x energy potion",       100,  E::Potion,     0,         0,  &P::Energy3xAmount,  &S::Potions3xEnergy,  nullptr,           nullptr},
    {"PotionsStore", "5xEnergyStore",       "5x energy potion",       200,  E::Potion,     0,         0,  &P::Energy5xAmount,  &S::Potions5xEnergy,  nullptr,           nullptr},
    {"PotionsStore", "10xEnergyStore",      "10x energy potion",      500,  E::Potion,     0,         0,  &P::Energy10xAmount, &S::Potions10xEnergy, nullptr,           nullptr},
    {"PotionsStore", "30xHugePotionsStore", "Huge 30x potion",        5000, E::Potion,     0,         0,  &P::Huge30xAmount,   &S::HugePotions30x,   nullptr,           nullptr},
}};
// clang-format on

const StoreOffer* findStoreOffer(const char* handler, const std::string& id) {
    // The first match wins, so a second row with the same handler and id would never be reached.
    for (const StoreOffer& offer : storeOffers) {
        // The string_view makes this compare the text, not the addresses of two char pointers.
        // Both parts must match: "Slot300" asked of "Instant" finds nothing.
        if (id == offer.id && std::string_view(handler) == offer.handler)
            return &offer;
    }
    // StoreUp::buy takes null as a quiet refusal and charges nothing.
    return nullptr;
}
