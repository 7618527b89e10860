#include "host/Random.h"

#include <cmath>

float Random::range(float min, float max) {
    // A 24-bit draw over the closed interval, so both ends can come up.
    const uint64_t steps = 1u << 24;
    const uint64_t draw = engine_() % (steps + 1);
    const double t = static_cast<double>(draw) / static_cast<double>(steps);
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}
