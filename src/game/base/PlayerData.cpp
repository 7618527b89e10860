#include "game/base/PlayerData.h"

#include "game/base/Catalogue.h"

PlayerData::PlayerData()
    : Diamond(100),
      Cash(500),
      SlotLimit(300),
      TargetXp(1),
      RebirthIncome(1),
      RebirthExpBonus(1),
      Rebirthprice(BigAmount::fromParts(1, 7)) {
    applyStartingCatalogue(*this);
    energy(1, 1).num = 1;  // a new game owns one energy unit of kind 1 in area 1
}
