/*
 * Compares supply with use at Start, then every half second of game time; equal amounts hide the
 * space.
 */
#include "game/EnergyWarningSpace.h"

#include "game/base/BaseSystem.h"
#include "host/AppHost.h"

void EnergyWarningSpace::Start() {
    Check();
    host_.timers().every(TimeBase::Game, checkInterval, checkInterval, [this] { Check(); });
}

void EnergyWarningSpace::Check() {
    if (space)
        space->setShown(baseSystem.TotalEnergy() < baseSystem.EnergyUtilization());
}
