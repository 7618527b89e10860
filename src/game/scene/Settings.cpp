/*
 * Keeps the configuration as a map from setting name to a number or a text, filled from one static
 * table of defaults and then overridden by name. The type of a default fixes the kind of its
 * setting: set refuses a value of the other kind, and number and text stop the program when asked
 * for the wrong one. A JSON object is applied to a copy first, entry by entry through set, then
 * check tests the rules between settings, and the copy replaces the live values if everything
 * passed. A direct set skips check, so code that changes linked settings that way has to call it.
 */
#include "game/scene/Settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "game/dailyrewards/Reward.h"

namespace {

// A month of daily rewards that grow towards each week's end, with the most on the last day, so
// the streak is worth keeping.
const char* const defaultDailyRewards = R"([
    {"type": "Diamond", "value": 50, "name": "Diamonds"},
    {"type": "PotMining2x", "value": 1, "name": "2x mining potion"},
    {"type": "Diamond", "value": 60, "name": "Diamonds"},
    {"type": "Slot", "value": 25, "name": "Slots"},
    {"type": "PotEnergy2x", "value": 1, "name": "2x energy potion"},
    {"type": "Diamond", "value": 80, "name": "Diamonds"},
    {"type": "Diamond", "value": 150, "name": "Week's end"},
    {"type": "PotMining3x", "value": 1, "name": "3x mining potion"},
    {"type": "Diamond", "value": 90, "name": "Diamonds"},
    {"type": "Slot", "value": 50, "name": "Slots"},
    {"type": "PotEnergy3x", "value": 1, "name": "3x energy potion"},
    {"type": "Diamond", "value": 100, "name": "Diamonds"},
    {"type": "PotMining2x", "value": 2, "name": "2x mining potions"},
    {"type": "Diamond", "value": 250, "name": "Week's end"},
    {"type": "PotMining5x", "value": 1, "name": "5x mining potion"},
    {"type": "Diamond", "value": 120, "name": "Diamonds"},
    {"type": "Slot", "value": 75, "name": "Slots"},
    {"type": "PotEnergy5x", "value": 1, "name": "5x energy potion"},
    {"type": "Diamond", "value": 140, "name": "Diamonds"},
    {"type": "PotMining3x", "value": 2, "name": "3x mining potions"},
    {"type": "Diamond", "value": 350, "name": "Week's end"},
    {"type": "PotEnergy3x", "value": 2, "name": "3x energy potions"},
    {"type": "Diamond", "value": 160, "name": "Diamonds"},
    {"type": "Slot", "value": 100, "name": "Slots"},
    {"type": "PotMining5x", "value": 2, "name": "5x mining potions"},
    {"type": "Diamond", "value": 180, "name": "Diamonds"},
    {"type": "PotEnergy5x", "value": 2, "name": "5x energy potions"},
    {"type": "Diamond", "value": 500, "name": "Week's end"},
    {"type": "Slot", "value": 150, "name": "Slots"},
    {"type": "Diamond", "value": 1000, "name": "A month in a row"}
])";

// Settings that hold a JSON list; a settings file gives them as the array itself.
bool isListSetting(const std::string& name) {
    // An array given for any other name is refused by applyJson as neither a number nor a text. A
    // new list setting has to be named here, and its default stored as JSON text.
    return name == "dailyRewards";
}

}  // namespace

// The rows are built on the first call and live until the program ends, so the returned reference
// stays valid. A row here is all that makes a name known: the constructor copies each one into the
// map, and set refuses a name that is not there.
const std::vector<SettingRow>& Settings::table() {
    // One row a line, however long.
    // clang-format off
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
        {"syncUrl", std::string("/v2/sync"), false, "address of the synced games (same origin by default)"},
        {"nativeSyncUrl", std::string("http://127.0.0.1:8080/v2/sync"), false,
         "address of the synced games of the native runner"},
        {"syncSendSeconds", 30.0, false, "least seconds of real time between two sends of play to the sync server"},
        {"httpTimeoutSeconds", 10.0, false, "time-out of one HTTP request, seconds"},
        {"refreshInterval", 5.0, false, "seconds between two price requests"},
        {"changeValuesInterval", 120.0, false, "seconds between two hash-algorithm redraws"},
        {"maxStreakCount", 30.0, false, "days in the daily reward strip"},
        {"claimCooldown", 24.0, false, "hours from one daily claim to the next"},
        {"claimDeadLine", 120.0, false, "hours after a daily claim after which the streak is lost"},
        {"dailyRewards", std::string(defaultDailyRewards), false,
         "the reward of each day, a JSON array of {\"type\", \"value\", \"name\"}; at least maxStreakCount"},
        {"dailyDefaultColor", std::string("#242C37FF"), false, "a day cell of the daily strip"},
        {"dailyStreakColor", std::string("#8F5B0CFF"), false, "the day cell of the next daily claim"},
        {"farmPowerColor", std::string("#4FDC7CFF"), false, "the farm's power bar while production covers demand"},
        {"farmShortColor", std::string("#FF6B6BFF"), false, "the farm's power bar and figure under a shortage"},
        {"saveDoneColor", std::string("#4FDC7CFF"), false, "the save import's message when it worked"},
        {"saveErrorColor", std::string("#FF6B6BFF"), false, "the save import's message when it failed"},
        {"imageActivationDelay", 120.0, false, "seconds before the timed image comes up"},
        {"imageDeactivationDelay", 10.0, false, "seconds the timed image stays up"},
        {"adUnitId", std::string("demo-rewarded"), true, "rewarded advert unit of the advertising account"},
        {"adClientId", std::string(""), false,
         "advertising client id (\"ca-pub-...\") for the browser's Ad Placement API; empty: the demo advert"},
        {"demoAdSeconds", 5.0, false, "countdown of the browser's demo advert, seconds"},
        {"socialUrl", std::string("https://example.com/velmora"), false, "the studio's social-media page"},
        {"storeUrl", std::string("https://example.com/velmora/crypto-tycoon"), false,
         "the game's store listing"},
        {"privacyUrl", std::string("privacy.html"), false,
         "privacy policy page (the shipped one, beside the game)"},
        {"termsUrl", std::string("terms.html"), false,
         "terms of use page (the shipped one, beside the game)"},
        {"hiddenRestartMinutes", 10.0, false, "a tab hidden this long restarts the game screen (web)"},
        {"unlockDefaultColor", std::string("#8C8C8CFF"), false, "unlock button the player cannot afford"},
        {"unlockActiveColor", std::string("#31DD0BFF"), false, "unlock button the player can afford"},
    };
    // clang-format on
    return rows;
}

// After this the map holds every name of the table and no later call adds one, so a lookup can
// fail only for a name the table lacks.
Settings::Settings() {
    for (const SettingRow& row : table())
        values_[row.name] = row.defaultValue;
}

// A missing name or a text setting ends the program instead of giving a fallback such as 0, so a
// misspelt name in the code shows at its first use. Names that come from outside go through set,
// which reports the error.
double Settings::number(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end() || !std::holds_alternative<double>(it->second)) {
        std::fprintf(stderr, "settings: no number setting %s\n", name.c_str());
        std::abort();
    }
    return std::get<double>(it->second);
}

// Gives a reference into the map, without a copy. A later set of the same name changes the text
// behind it, and a successful applyJson replaces the whole map, so callers should not hold the
// reference across either.
const std::string& Settings::text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
        std::fprintf(stderr, "settings: no text setting %s\n", name.c_str());
        std::abort();
    }
    return std::get<std::string>(it->second);
}

// Changes one known setting and keeps its kind. On failure the old value stays and error is
// filled; on success error is left as it was.
bool Settings::set(const std::string& name, const SettingValue& value, std::string& error) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        error = "unknown setting \"" + name + "\"";
        return false;
    }
    // The index tells which alternative the variant holds, 0 for a number and 1 for a text. A
    // number offered for syncUrl gives 0 against 1 and is refused with "takes a text".
    if (it->second.index() != value.index()) {
        error = "setting \"" + name + "\" takes " +
                (std::holds_alternative<double>(it->second) ? "a number" : "a text");
        return false;
    }
    it->second = value;
    return true;
}

bool Settings::applyJson(const std::string& json, std::string& error) {
    // With exceptions turned off, malformed input comes back as a discarded value, which the next
    // test reports together with valid JSON that is not an object, such as a bare array.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = "settings must be a JSON object";
        return false;
    }
    // Entries are applied to this copy, so a bad name or value halfway through leaves the live
    // settings as they were, including the entries already accepted.
    Settings copy = *this;
    for (const auto& [name, value] : parsed.items()) {
        SettingValue v;
        if (value.is_array() && isListSetting(name)) {
            // A setting holds no list type, so the array is turned back into JSON text, the same
            // form as the default. A string holding that JSON is accepted too, through the text
            // branch below.
            v = value.dump();
        } else if (value.is_number()) {
            // Integers become doubles as well, so 10 and 10.0 are the same setting value. Booleans
            // and null match no branch and are refused.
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
    // The rules are tested once all entries are in, so linked settings can move together. With the
    // defaults of 24 and 120 hours, a file giving claimCooldown 150 and claimDeadLine 200 passes,
    // while a test after the first entry alone would refuse 150 against 120.
    if (!copy.check(error))
        return false;
    *this = std::move(copy);
    return true;
}

// Stops at the first broken rule, so error describes one problem at a time. The order matters: the
// day count is proven whole and in range before it is converted to an integer further down.
bool Settings::check(std::string& error) const {
    const double days = number("maxStreakCount");
    // NaN fails here too, as it never equals its own floor. The upper bound keeps the later
    // conversions to size_t and int within range.
    if (days < 1 || days != std::floor(days) || days > 100000) {
        error = "maxStreakCount must be a whole number of days from 1";
        return false;
    }
    const double cooldown = number("claimCooldown");
    const double deadline = number("claimDeadLine");
    // Written as negated comparisons so that NaN is refused as well. Equal values pass: a cooldown
    // and a deadline of 24 hours are allowed.
    if (!(cooldown > 0) || !(deadline >= cooldown)) {
        error = "claimCooldown must be more than 0 hours and claimDeadLine at least as long";
        return false;
    }
    // The list is parsed here to prove it readable and to count its days; the parsed result is
    // then dropped and the setting stays text.
    auto rewards = parseRewardList(text("dailyRewards"), error);
    if (!rewards) {
        error = "dailyRewards: " + error;
        return false;
    }
    // A longer list is fine, a shorter one would leave days of the strip without a reward. The
    // default list has 30 entries for 30 days, so raising maxStreakCount to 31 alone is refused.
    if (rewards->size() < static_cast<size_t>(days)) {
        error = "dailyRewards lists " + std::to_string(rewards->size()) +
                " days, fewer than maxStreakCount (" + std::to_string(static_cast<int>(days)) + ")";
        return false;
    }
    return true;
}
