/*
 * Turns price text into whole units digit by digit, without floating point, so that sums of the
 * results are exact, and turns a sum and its count back into a mean in dollars.
 */
#include "server/PriceUnits.h"

#include "server/PriceText.h"

namespace PriceUnits {

namespace {

constexpr int decimals = 8;

}  // namespace

std::optional<std::int64_t> fromText(std::string_view text) {
    if (!PriceText::isPositiveDecimal(text)) {
        return std::nullopt;
    }
    const auto point = text.find('.');
    const auto whole = text.substr(0, point);
    const auto fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    std::int64_t units = 0;
    for (const char c : whole) {
        // Checked before each step, so the product stays close to maxPrice at most, far inside 64
        // bits.
        if (units > maxPrice / 10) {
            return std::nullopt;
        }
        units = units * 10 + (c - '0');
    }
    if (units > maxPrice / perDollar) {
        return std::nullopt;
    }
    units *= perDollar;
    std::int64_t place = perDollar;
    for (std::size_t i = 0; i < fraction.size() && i < decimals; ++i) {
        place /= 10;
        units += (fraction[i] - '0') * place;
    }
    // The ninth digit alone decides: "0.123456785" gives 12,345,679 units.
    if (fraction.size() > decimals && fraction[decimals] >= '5') {
        ++units;
    }
    // Rounding can leave zero ("0.000000001"), and a fraction can pass the limit that the whole
    // dollars just met.
    if (units > maxPrice || units <= 0) {
        return std::nullopt;
    }
    return units;
}

double average(Sum sum, std::int64_t count) {
    const Sum whole = sum / count;
    const Sum rest = sum % count;
    // Most means are a whole number of units (prices come in cents): one division of two exact
    // doubles, correctly rounded, so the mean reads back as its decimal ("67012.51").
    if (rest == 0 && whole < (Sum{1} << 53)) {
        return static_cast<double>(static_cast<std::int64_t>(whole)) / static_cast<double>(perDollar);
    }
    // rest / count adds back the part of a unit that the integer division dropped.
    const long double units =
        static_cast<long double>(whole) + static_cast<long double>(rest) / static_cast<long double>(count);
    return static_cast<double>(units / static_cast<long double>(perDollar));
}

}  // namespace PriceUnits
