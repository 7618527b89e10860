#include "game/base/Catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "game/base/PlayerData.h"

namespace {

// One kind's value in areas 1..7, as the exact decimal it is given in.
using KindRow = const char* [areaCount];

// clang-format off
// GPU power, BTC per second per unit (GPU<k>Power<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow gpuPower[] = {
    {"0.0001",   "0.0613",   "37.5",     "23000",    "1.41e7",   "8.66e9",   "5.34e12"},  // kind 1
    {"0.0002",   "0.117",    "71.3",     "43700",    "2.67e7",   "1.65e10",  "1.01e13"},  // kind 2
    {"0.0004",   "0.221",    "136",      "83100",    "5.08e7",   "3.13e10",  "1.92e13"},  // kind 3
    {"0.0007",   "0.421",    "258",      "158000",   "9.65e7",   "5.94e10",  "3.65e13"},  // kind 4
    {"0.0013",   "0.798",    "489",      "300000",   "1.83e8",   "1.13e11",  "6.94e13"},  // kind 5
    {"0.0025",   "1.52",     "930",      "568000",   "3.48e8",   "2.15e11",  "1.31e14"},  // kind 6
    {"0.0047",   "2.88",     "1770",     "1.08e6",   "6.62e8",   "4.09e11",  "2.49e14"},  // kind 7
    {"0.009",    "5.47",     "3360",     "2.06e6",   "1.26e9",   "7.78e11",  "4.74e14"},  // kind 8
    {"0.017",    "10.4",     "6380",     "3.9e6",    "2.4e9",    "1.48e12",  "9.01e14"},  // kind 9
    {"0.032",    "19.8",     "12100",    "7.41e6",   "4.56e9",   "2.81e12",  "1.71e15"},  // kind 10
};

// GPU price, Cash (GPU<k>Cost<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow gpuCost[] = {
    {"125",      "44600",    "1.67e7",   "5.95e9",   "2.29e12",  "8.16e14",  "2.91e17"},  // kind 1
    {"225",      "80300",    "3e7",      "1.07e10",  "4.12e12",  "1.47e15",  "5.25e17"},  // kind 2
    {"405",      "145000",   "5.4e7",    "1.93e10",  "7.41e12",  "2.64e15",  "9.44e17"},  // kind 3
    {"729",      "260000",   "9.73e7",   "3.64e10",  "1.33e13",  "4.76e15",  "1.7e18"},   // kind 4
    {"1310",     "468000",   "1.75e8",   "6.24e10",  "2.4e13",   "8.56e15",  "3.06e18"},  // kind 5
    {"2360",     "883000",   "3.15e8",   "1.12e11",  "4.32e13",  "1.54e16",  "5.51e18"},  // kind 6
    {"4250",     "1.59e6",   "5.67e8",   "2.02e11",  "7.77e13",  "2.77e16",  "9.91e18"},  // kind 7
    {"7650",     "2.86e6",   "1.02e9",   "3.64e11",  "1.4e14",   "5e16",     "1.78e19"},  // kind 8
    {"13800",    "5.15e6",   "1.84e9",   "6.95e11",  "2.52e14",  "9e16",     "3.21e19"},  // kind 9
    {"24800",    "9.26e6",   "3.31e9",   "1.27e12",  "4.53e14",  "1.62e17",  "5.8e19"},   // kind 10
};

// GPU sell price, Cash (GPU<k>Sell<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow gpuSell[] = {
    {"25",       "8920",     "3.34e6",   "1.19e9",   "4.58e11",  "1.63e14",  "5.82e16"},  // kind 1
    {"45",       "16000",    "6e6",      "2.14e9",   "8.24e11",  "2.94e14",  "1.05e17"},  // kind 2
    {"81",       "29000",    "1.08e7",   "3.86e9",   "1.48e12",  "5.28e14",  "1.88e17"},  // kind 3
    {"145",      "52000",    "1.94e7",   "7.28e9",   "2.66e12",  "9.52e14",  "3.4e17"},   // kind 4
    {"260",      "93600",    "3.5e7",    "1.24e10",  "4.8e12",   "1.71e15",  "6.12e17"},  // kind 5
    {"470",      "176000",   "6.3e7",    "2.24e10",  "8.64e12",  "3.08e15",  "1.1e18"},   // kind 6
    {"850",      "318000",   "1.13e8",   "4.04e10",  "1.55e13",  "5.54e15",  "1.98e18"},  // kind 7
    {"1530",     "572000",   "2.04e8",   "7.28e10",  "2.8e13",   "1e16",     "3.56e18"},  // kind 8
    {"2760",     "1.03e6",   "3.68e8",   "1.39e11",  "5.04e13",  "1.8e16",   "6.42e18"},  // kind 9
    {"5000",     "1.85e6",   "6.62e8",   "2.54e11",  "9.06e13",  "3.24e16",  "1.16e19"},  // kind 10
};

// GPU consumption, watts per unit (GPU<k>Utili<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow gpuUtili[] = {
    {"400",      "142000",   "1.76e7",   "6.3e9",    "2.25e12",  "8.03e14",  "2.84e17"},  // kind 1
    {"640",      "228000",   "3.17e7",   "1.13e10",  "4.05e12",  "1.44e15",  "5.12e17"},  // kind 2
    {"1020",     "365000",   "5.71e7",   "2.04e10",  "7.29e12",  "2.59e15",  "9.22e17"},  // kind 3
    {"1630",     "584000",   "1.02e8",   "3.67e10",  "1.31e13",  "4.66e15",  "1.66e18"},  // kind 4
    {"2620",     "934000",   "1.85e8",   "6.6e10",   "2.36e13",  "8.38e15",  "2.98e18"},  // kind 5
    {"4200",     "1.49e6",   "3.3e8",    "1.2e11",   "4.25e13",  "1.51e16",  "5.36e18"},  // kind 6
    {"6700",     "2.39e6",   "6e8",      "2.15e11",  "7.65e13",  "2.72e16",  "9.65e18"},  // kind 7
    {"10700",    "3.82e6",   "1.08e9",   "3.85e11",  "1.38e14",  "4.89e16",  "1.74e19"},  // kind 8
    {"17000",    "6.12e6",   "1.95e9",   "6.9e11",   "2.48e14",  "8.8e16",   "3.13e19"},  // kind 9
    {"25000",    "9.8e6",    "3.5e9",    "1.25e12",  "4.46e14",  "1.65e17",  "5.64e19"},  // kind 10
};

// GPU unlock price, Cash (unlockgpup<k>value<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow gpuUnlockValue[] = {
    {"5000",     "428000",   "2.09e8",   "7.5e10",   "7.41e13",  "5.39e17",  "4.85e22"},  // kind 2
    {"8000",     "856000",   "3.98e8",   "1.58e11",  "1.93e14",  "1.88e18",  "1.94e23"},  // kind 3
    {"12800",    "1.71e6",   "7.56e8",   "3.32e11",  "5.02e14",  "6.58e18",  "7.76e23"},  // kind 4
    {"20400",    "3.42e6",   "1.44e9",   "6.98e11",  "1.3e15",   "2.3e19",   "3.1e24"},   // kind 5
    {"32700",    "6.84e6",   "2.74e9",   "1.47e12",  "3.38e15",  "8.05e19",  "1.24e25"},  // kind 6
    {"52400",    "1.37e7",   "5.21e9",   "3.09e12",  "8.79e15",  "2.82e20",  "4.95e25"},  // kind 7
    {"83800",    "2.74e7",   "9.89e9",   "6.49e12",  "2.28e16",  "9.88e20",  "1.98e26"},  // kind 8
    {"134000",   "5.48e7",   "1.88e10",  "1.36e13",  "5.92e16",  "3.46e21",  "7.92e26"},  // kind 9
    {"214000",   "1.1e8",    "3.57e10",  "2.85e13",  "1.54e17",  "1.21e22",  "3.17e27"},  // kind 10
};

// Energy price, Cash (Energy<k>Cost<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow energyCost[] = {
    {"300",      "108000",   "3.18e7",   "1.14e10",  "4.1e12",   "1.48e15",  "5.34e17"},  // kind 1
    {"1600",     "432000",   "1.03e8",   "3.7e10",   "1.332e13", "4.8e15",   "1.72e18"},  // kind 2
    {"5000",     "1.75e6",   "3.34e8",   "1.2e11",   "4.32e13",  "1.56e16",  "5.62e18"},  // kind 3
    {"12000",    "7e6",      "1.08e9",   "3.9e11",   "1.404e14", "5.06e16",  "1.82e19"},  // kind 4
    {"27000",    "2.75e7",   "3.52e9",   "1.26e12",  "4.56e14",  "1.64e17",  "5.92e19"},  // kind 5
};

// Energy sell price, Cash (Energy<k>Sell<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow energySell[] = {
    {"120",      "43200",    "1.27e7",   "4.56e9",   "1.64e12",  "5.92e14",  "2.13e17"},  // kind 1
    {"640",      "172800",   "4.12e7",   "1.48e10",  "5.32e12",  "1.92e15",  "6.88e17"},  // kind 2
    {"2000",     "700000",   "1.33e8",   "4.8e10",   "1.72e13",  "6.24e15",  "2.24e18"},  // kind 3
    {"4800",     "2.8e6",    "4.32e8",   "1.56e11",  "5.61e13",  "2.02e16",  "7.28e18"},  // kind 4
    {"10800",    "1.1e7",    "1.4e9",    "5.04e11",  "1.82e14",  "6.56e16",  "2.36e19"},  // kind 5
};

// Energy production, watts per unit (Energy<k>Prod<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow energyProd[] = {
    {"1500",     "438000",   "1.59e8",   "5.72e10",  "2.05e13",  "7.41e15",  "2.67e18"},  // kind 1
    {"5000",     "1.42e6",   "5.16e8",   "1.85e11",  "6.66e13",  "2.4e16",   "8.6e18"},   // kind 2
    {"16000",    "4.65e6",   "1.67e9",   "6.01e11",  "2.16e14",  "7.8e16",   "2.81e19"},  // kind 3
    {"60000",    "1.5e7",    "5.42e9",   "1.95e12",  "7.02e14",  "2.53e17",  "9.13e19"},  // kind 4
    {"135000",   "4.9e7",    "1.76e10",  "6.33e12",  "2.28e15",  "8.22e17",  "2.96e20"},  // kind 5
};

// Energy unlock price, Cash (unlockenergyp<k>value<S>):
//   area 1      area 2      area 3      area 4      area 5      area 6      area 7          kind
constexpr KindRow energyUnlockValue[] = {
    {"15000",    "648000",   "7.41e8",   "2.2e11",   "1.46e15",  "1.91e19",  "5.43e23"},  // kind 2
    {"45000",    "2.6e6",    "2.4e9",    "1.91e12",  "1.49e16",  "2.36e20",  "8.14e24"},  // kind 3
    {"100000",   "1.05e7",   "7.77e9",   "1.66e13",  "1.51e17",  "2.92e21",  "1.22e26"},  // kind 4
    {"300000",   "4.2e7",    "2.53e10",  "1.44e14",  "1.54e18",  "3.62e22",  "1.83e27"},  // kind 5
};
// clang-format on

static_assert(std::size(gpuPower) == gpuKindCount && std::size(gpuCost) == gpuKindCount &&
              std::size(gpuSell) == gpuKindCount && std::size(gpuUtili) == gpuKindCount);
static_assert(std::size(gpuUnlockValue) == gpuKindCount - 1, "kind 1 has no unlock price");
static_assert(std::size(energyCost) == energyKindCount && std::size(energySell) == energyKindCount &&
              std::size(energyProd) == energyKindCount);
static_assert(std::size(energyUnlockValue) == energyKindCount - 1, "kind 1 has no unlock price");

BigAmount amount(const char* text) {
    BigAmount value;
    if (!BigAmount::parse(text, value)) {
        std::fprintf(stderr, "catalogue: bad value %s\n", text);
        std::abort();
    }
    return value;
}

// Parsed once; every new record copies it.
struct Catalogue {
    std::array<Area, areaCount> areas;
    Catalogue() {
        for (int a = 0; a < areaCount; ++a) {
            for (int k = 0; k < gpuKindCount; ++k) {
                GpuKind& g = areas[a].gpus[k];
                g.power = amount(gpuPower[k][a]);
                g.cost = amount(gpuCost[k][a]);
                g.sell = amount(gpuSell[k][a]);
                g.utili = amount(gpuUtili[k][a]);
                g.unlock = k == 0 ? 2 : 1;
                if (k > 0)
                    g.unlockValue = amount(gpuUnlockValue[k - 1][a]);
            }
            for (int k = 0; k < energyKindCount; ++k) {
                EnergyKind& e = areas[a].energies[k];
                e.cost = amount(energyCost[k][a]);
                e.sell = amount(energySell[k][a]);
                e.prod = amount(energyProd[k][a]);
                e.unlock = k == 0 ? 2 : 1;
                if (k > 0)
                    e.unlockValue = amount(energyUnlockValue[k - 1][a]);
            }
        }
    }
};

}  // namespace

void applyStartingCatalogue(PlayerData& data) {
    static const Catalogue catalogue;
    data.areas = catalogue.areas;
}
