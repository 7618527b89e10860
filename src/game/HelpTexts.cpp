/*
 * Rebuilds the GPU explanations of the one area whose GPU panel is shown, at once when that area
 * changes and otherwise at a fixed interval. Update picks the area and refresh writes a text per
 * kind from gpuText, which turns the output of one more unit into Cash per second and then into a
 * payback time. With no such panel shown, no text is written.
 */
#include "game/HelpTexts.h"

#include <cmath>
#include <cstdint>

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/CryptoMethods.h"

namespace {

// "<n> <unit>", then the next smaller unit when it is not zero.
std::string twoUnits(int64_t big, const char* bigUnit, int64_t small, const char* smallUnit) {
    std::string text = std::to_string(big) + " " + bigUnit;
    if (small > 0)
        text += " " + std::to_string(small) + " " + smallUnit;
    return text;
}

}  // namespace

std::string HelpTexts::durationText(double seconds) {
    constexpr int64_t minute = 60, hour = 3600, day = 86400;
    // Negated so that NaN takes this branch too, as infinity does; what passes is small enough for
    // the cast to int64_t.
    if (!(seconds < 1000.0 * day))
        return "more than 1000 d";
    // Rounds up before the unit is chosen, so 59.2 s becomes 60 and reads "1 min", not "60 s".
    const auto whole = static_cast<int64_t>(std::ceil(std::max(seconds, 0.0)));
    if (whole < minute)
        return std::to_string(whole) + " s";
    if (whole < hour)
        return twoUnits(whole / minute, "min", whole % minute, "s");
    // The third unit is cut, not rounded: 3 h 20 min 59 s reads "3 h 20 min".
    if (whole < day)
        return twoUnits(whole / hour, "h", whole % hour / minute, "min");
    return twoUnits(whole / day, "d", whole % day / hour, "h");
}

std::string HelpTexts::gpuText(int area, int kind, double price) const {
    const GpuKind& gpu = baseSystem.Data.gpu(area, kind);
    // What one more unit adds now: every bonus, and the pooled energy's slow-down when short.
    BigAmount perUnit = baseSystem.WithMiningMultipliers(gpu.power);
    const BigAmount production = baseSystem.TotalEnergy();
    const BigAmount demand = baseSystem.EnergyUtilization();
    const bool shortage = production < demand;
    // With 120 W produced for 200 W wanted, a unit yields 0.6 of its output.
    if (shortage)
        perUnit *= production / demand;
    std::string text = "Each draws " + CryptoMethods::EnergyWatt(gpu.utili, "F0") + " and mines " +
                       CryptoMethods::NotationMethod(perUnit, "F5") + " BTC/s with your bonuses" +
                       (shortage ? ", slowed by the energy shortage. " : ". ");
    const BigAmount cashPerSecond = baseSystem.SaleCash(perUnit, price);
    // This also keeps a zero divisor out of the payback division.
    if (!(price > 0) || !(cashPerSecond > BigAmount()))
        return text + "Its payback time shows once the BTC price has arrived.";
    const double seconds = (gpu.cost / cashPerSecond).toDouble();
    return text + "At the current price one pays for itself in " + durationText(seconds) + ".";
}

int HelpTexts::shownArea() const {
    // Areas count from 1, which leaves 0 free to mean that no GPU panel is shown.
    for (int area = 1; area <= areaCount; ++area) {
        const Panel* gpu = scene.gpuPanel(area);
        if (gpu && gpu->shown())
            return area;
    }
    return 0;
}

void HelpTexts::Update(float deltaTime) {
    sinceRefresh_ += deltaTime;
    const int area = shownArea();
    if (area == lastArea_ && sinceRefresh_ < refreshInterval)
        return;
    lastArea_ = area;
    sinceRefresh_ = 0;
    refresh();
}

void HelpTexts::refresh() {
    if (lastArea_ == 0)
        return;
    const double price = bitcoinUpdater.bitcoinValue;
    for (int kind = 1; kind <= gpuKindCount; ++kind) {
        if (Label* label = gpuHelp[lastArea_ - 1][kind - 1])
            label->setText(gpuText(lastArea_, kind, price));
    }
}
