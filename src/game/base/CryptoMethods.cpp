// CryptoMethods: the suffix table and the one notation routine behind money, hash rate and watts.
#include "game/base/CryptoMethods.h"

#include <iterator>

#include "host/Element.h"

int32_t CryptoMethods::CryptoNotationSettings = 0;

namespace {

// One row per power of a thousand. Watts have no suffix past 10^33 (nullptr).
struct SuffixRow {
    int exponent;
    const char* cash;
    const char* crypto;
    const char* watt;
};

// clang-format off
constexpr SuffixRow suffixRows[] = {
    // exponent  money   hash rate  watts
    {3,          "K",    " KH",     " KW"},
    {6,          "M",    " MH",     " MW"},
    {9,          "B",    " GH",     " GW"},
    {12,         "T",    " TH",     " TW"},
    {15,         " aa",  " aaH",    " QuaW"},
    {18,         " ab",  " abH",    " QuiW"},
    {21,         " ac",  " acH",    " SexW"},
    {24,         " ad",  " adH",    " SepW"},
    {27,         " ae",  " aeH",    " OctW"},
    {30,         " af",  " afH",    " NonW"},
    {33,         " ag",  " agH",    " DecW"},
    {36,         " ah",  " ahH",    nullptr},
    {39,         " ai",  " aiH",    nullptr},
    {42,         " aj",  " ajH",    nullptr},
    {45,         " ak",  " akH",    nullptr},
    {48,         " al",  " alH",    nullptr},
    {51,         " am",  " amH",    nullptr},
    {54,         " an",  " anH",    nullptr},
    {57,         " ao",  " aoH",    nullptr},
    {60,         " ap",  " apH",    nullptr},
    {63,         " aq",  " aqH",    nullptr},
    {66,         " ar",  " arH",    nullptr},
    {69,         " as",  " asH",    nullptr},
    {72,         " at",  " atH",    nullptr},
    {75,         " au",  " auH",    nullptr},
    {78,         " av",  " avH",    nullptr},
    {81,         " aw",  " awH",    nullptr},
    {84,         " ax",  " axH",    nullptr},
    {87,         " ay",  " ayH",    nullptr},
    {90,         " az",  " azH",    nullptr},
    {93,         " ba",  " baH",    nullptr},
    {96,         " bb",  " bbH",    nullptr},
    {99,         " bc",  " bcH",    nullptr},
    {102,        " bd",  " bdH",    nullptr},
    {105,        " be",  " beH",    nullptr},
    {108,        " bf",  " bfH",    nullptr},
    {111,        " bg",  " bgH",    nullptr},
    {114,        " bh",  " bhH",    nullptr},
    {117,        " bi",  " biH",    nullptr},
    {120,        " bj",  " bjH",    nullptr},
};
// clang-format on
static_assert(std::size(suffixRows) == 40, "one row per power of a thousand from 10^3 to 10^120");

std::map<int, std::string> suffixColumn(const char* SuffixRow::*column) {
    std::map<int, std::string> suffixes;
    for (const SuffixRow& row : suffixRows) {
        if (row.*column != nullptr)
            suffixes.emplace(row.exponent, row.*column);
    }
    return suffixes;
}

// From 10^123 on every notation is "<m>e<exponent>".
constexpr int64_t eFormExponent = 123;

// Above 1000: x cut to the power of a thousand below it, two decimals, then the suffix. `unit`
// follows the "e" form where the map has run out of suffixes before 10^123 (only watts do).
std::string suffixNotation(const BigAmount& x, const std::map<int, std::string>& suffixes,
                           const std::string& unit) {
    if (CryptoMethods::CryptoNotationSettings != 0)
        return "";
    // x is positive and normalised, so its exponent is floor(log10 x) exactly; a floating log10
    // could put 10^6 at 999.99...K.
    const int64_t power = x.exponent();
    const int64_t thousands = power / 3 * 3;
    // The suffix follows the unrounded value: 999999 is "1000.00K".
    const std::string digits = BigAmount::fromParts(x.mantissa(), power - thousands).toFixed(2);
    if (power >= eFormExponent)
        return digits + "e" + std::to_string(thousands);
    const auto suffix = suffixes.find(static_cast<int>(thousands));
    if (suffix != suffixes.end())
        return digits + suffix->second;
    return digits + "e" + std::to_string(thousands) + unit;
}

// Up to 1000 an amount is written in full, whatever its sign.
bool writtenInFull(const BigAmount& x) {
    static const BigAmount largestInFull(1000);
    return x <= largestInFull;
}

}  // namespace

const std::map<int, std::string>& CryptoMethods::cashnotation() {
    static const std::map<int, std::string> suffixes = suffixColumn(&SuffixRow::cash);
    return suffixes;
}

const std::map<int, std::string>& CryptoMethods::cryptonotation() {
    static const std::map<int, std::string> suffixes = suffixColumn(&SuffixRow::crypto);
    return suffixes;
}

const std::map<int, std::string>& CryptoMethods::energywatt() {
    static const std::map<int, std::string> suffixes = suffixColumn(&SuffixRow::watt);
    return suffixes;
}

std::string CryptoMethods::NotationMethod(const BigAmount& x, const std::string& y) {
    if (writtenInFull(x))
        return x.toFormat(y);
    return suffixNotation(x, cashnotation(), "");
}

std::string CryptoMethods::HashrateNotationMethod(const BigAmount& x, const std::string& y) {
    if (writtenInFull(x))
        return x.toFormat(y);
    return suffixNotation(x, cryptonotation(), "");
}

// From 10^36 to below 10^123 the watt map has no suffix; there the "e" form keeps its unit
// ("1.00e36 W"), which reads better than a bare number among watt figures. The game's own totals
// never get that far.
std::string CryptoMethods::EnergyWatt(const BigAmount& x, const std::string& /*y*/) {
    if (writtenInFull(x))
        return x.toFixed(0) + " W";
    return suffixNotation(x, energywatt(), " W");
}

bool CryptoMethods::readsAsZero(const std::string& shown) {
    bool digits = false;
    for (char c : shown) {
        if (c >= '1' && c <= '9')
            return false;
        digits = digits || c == '0';
    }
    return digits;
}

void CryptoMethods::CanvasGroupChanger(bool x, ControlGroup& y) {
    y.setAlpha(x ? 1.0f : 0.0f);
    y.setInteractable(x);
    y.setBlocksPointer(x);
}
