// CryptoMethods: the notations every amount on screen goes through (money, hash rate, watts), the
// notation setting, and the switch that shows or hides a group of controls.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/base/BigAmount.h"

class ControlGroup;

struct CryptoMethods {
    // 0 selects the suffix notation; any other value blanks every amount above 1000.
    static int32_t CryptoNotationSettings;

    // Suffixes keyed by the exponent of ten of each power of a thousand.
    static const std::map<int, std::string>& cashnotation();
    static const std::map<int, std::string>& cryptonotation();
    static const std::map<int, std::string>& energywatt();

    // Money: up to 1000 in full with the format `y` ("F0", "F2", "F4", "F5"), above it three digits
    // and a suffix ("1.50K", "25.00 aa"), from 1e123 on "<m>e<exponent>".
    static std::string NotationMethod(const BigAmount& x, const std::string& y);
    // As the money notation, with the hash-rate suffixes ("1.50 KH").
    static std::string HashrateNotationMethod(const BigAmount& x, const std::string& y);
    // Watts: up to 1000 whole watts ("400 W"), above it as money with the watt suffixes. `y` is
    // not used.
    static std::string EnergyWatt(const BigAmount& x, const std::string& y);

    // Whether an amount as shown reads as nothing: it has digits and every one is 0 ("0.0000",
    // "0.00"). What counts is the text the player sees, so a gain too small for its format is
    // nothing too; a blanked amount (no digits) is not.
    static bool readsAsZero(const std::string& shown);

    // Shown (opaque, taking input, catching pointer hits) or hidden (transparent, neither).
    static void CanvasGroupChanger(bool x, ControlGroup& y);
};
