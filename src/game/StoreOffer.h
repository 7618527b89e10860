// The Diamond store's offers as one table: the handler that sells each, its id, its price and
// what it grants, and the confirmation panel it is bought from.
#pragma once

#include <array>
#include <cstdint>

#include "game/SceneManager.h"
#include "game/StoreUp.h"
#include "game/base/PlayerData.h"

enum class StoreEffect { InstantBtc, Slots, Doubling, Potion };

struct StoreOffer {
    const char* handler;  // "Instant", "SlotUpgrade", "Forever2x", "PotionsStore"
    const char* id;       // "Instant6H"
    const char* title;    // "6 hours of BTC": the offer in words
    int32_t price;        // Diamonds
    StoreEffect effect;
    // InstantBtc: seconds of the current rate; Slots: slots added; otherwise unused.
    int32_t amount;
    // InstantBtc: the BTC granted when the rate is 0.
    int32_t fixedGain;
    // Doubling and Potion: the record's counter that grows by one.
    int32_t PlayerData::*counter;
    Panel* SceneManager::*confirmation;
    Element* StoreUp::*ownedMarker;  // Doubling only
    Label* StoreUp::*gainLabel;      // InstantBtc only: where the store shows the gain
};

inline constexpr int storeOfferCount = 16;
extern const std::array<StoreOffer, storeOfferCount> storeOffers;

// The offer of `handler` with `id`; null when that handler sells no such offer.
const StoreOffer* findStoreOffer(const char* handler, const std::string& id);
