// A seedable source of uniform random numbers.
#pragma once

#include <cstdint>
#include <random>

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t seed) { engine_.seed(seed); }
    // Uniform in [min, max], both ends possible.
    float range(float min, float max);

private:
    std::mt19937_64 engine_;
};
