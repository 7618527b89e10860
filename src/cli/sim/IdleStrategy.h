// The idle player: one round of shopping at the start, then it only waits.
#pragma once

#include "cli/sim/SimStrategy.h"

class IdleStrategy : public SimStrategy {
public:
    void act(SimGame& game, double seconds) override;

private:
    bool bought_ = false;
};
