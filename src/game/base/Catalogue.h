// The starting hardware catalogue: for every area and kind, the power or production per unit, the
// consumption, the buying, selling and unlock prices. It is the balance of the game; a record keeps
// the catalogue it was made with.
#pragma once

class PlayerData;

// Writes the catalogue into a record (the constructor's part).
void applyStartingCatalogue(PlayerData& data);
