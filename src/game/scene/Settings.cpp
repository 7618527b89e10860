#include "game/scene/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

const std::vector<SettingRow>& Settings::table() {
    // name, default, secret, meaning
    static const std::vector<SettingRow> rows = {
        {"encryptKey", std::string("q7Hd2LmX9vR4kT8pW1nZ6bC3yF"), true,
         "save pass phrase, 26 ASCII characters"},
        {"initVector", std::string("Vr5nT2qW8eZ4mK1xLp"), true,
         "cipher initialisation text, 18 ASCII characters"},
        {"maxFrameSeconds", 1.0 / 3.0, false, "cap on one frame's real time, seconds"},
        {"priceUrl", std::string("/v2/assets/bitcoin"), false,
         "Bitcoin price address (same origin by default)"},
        {"nativePriceUrl", std::string("http://127.0.0.1:8080/v2/assets/bitcoin"), false,
         "Bitcoin price address of the native runner"},
        {"httpTimeoutSeconds", 10.0, false, "time-out of one HTTP request, seconds"},
        {"refreshInterval", 5.0, false, "seconds between two price requests"},
        {"changeValuesInterval", 120.0, false, "seconds between two hash-algorithm redraws"},
        {"dailyStreakDays", 30.0, false, "length of the daily reward streak, days"},
        {"dailyCooldownHours", 24.0, false, "time between two daily claims, hours"},
        {"dailyDeadlineHours", 120.0, false, "time after which the streak lapses, hours"},
        {"imageActivationDelay", 120.0, false, "seconds before the timed image comes up"},
        {"imageDeactivationDelay", 10.0, false, "seconds the timed image stays up"},
        {"adUnitId", std::string("demo-rewarded"), true, "rewarded advert unit of the advertising account"},
        {"adClientId", std::string(""), false,
         "advertising client id (\"ca-pub-...\") for the browser's Ad Placement API; empty: the demo advert"},
        {"demoAdSeconds", 5.0, false, "countdown of the browser's demo advert, seconds"},
        {"socialUrl", std::string("https://example.com/velmora"), false, "the studio's social-media page"},
        {"storeUrl", std::string("https://example.com/velmora/crypto-tycoon"), false,
         "the game's store listing"},
        {"privacyUrl", std::string("https://example.com/velmora/privacy"), false, "privacy policy page"},
        {"termsUrl", std::string("https://example.com/velmora/terms"), false, "terms of use page"},
        {"hiddenRestartMinutes", 10.0, false, "a tab hidden this long restarts the game screen (web)"},
        {"unlockDefaultColor", std::string("#8C8C8CFF"), false, "unlock button the player cannot afford"},
        {"unlockActiveColor", std::string("#31DD0BFF"), false, "unlock button the player can afford"},
    };
    return rows;
}

Settings::Settings() {
    for (const SettingRow& row : table())
        values_[row.name] = row.defaultValue;
}

double Settings::number(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end() || !std::holds_alternative<double>(it->second)) {
        std::fprintf(stderr, "settings: no number setting %s\n", name.c_str());
        std::abort();
    }
    return std::get<double>(it->second);
}

const std::string& Settings::text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
        std::fprintf(stderr, "settings: no text setting %s\n", name.c_str());
        std::abort();
    }
    return std::get<std::string>(it->second);
}

bool Settings::set(const std::string& name, const SettingValue& value, std::string& error) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        error = "unknown setting \"" + name + "\"";
        return false;
    }
    if (it->second.index() != value.index()) {
        error = "setting \"" + name + "\" takes " +
                (std::holds_alternative<double>(it->second) ? "a number" : "a text");
        return false;
    }
    it->second = value;
    return true;
}

bool Settings::applyJson(const std::string& json, std::string& error) {
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = "settings must be a JSON object";
        return false;
    }
    Settings copy = *this;
    for (const auto& [name, value] : parsed.items()) {
        SettingValue v;
        if (value.is_number()) {
            v = value.get<double>();
        } else if (value.is_string()) {
            v = value.get<std::string>();
        } else {
            error = "setting \"" + name + "\" must be a number or a text";
            return false;
        }
        if (!copy.set(name, v, error))
            return false;
    }
    *this = std::move(copy);
    return true;
}
