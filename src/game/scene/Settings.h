// The settings of a build and of the screen set-up: one table of names, defaults and meanings,
// overridable from a JSON file. Secrets (the save pass phrase and cipher text) are never logged or
// printed.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

using SettingValue = std::variant<double, std::string>;

struct SettingRow {
    const char* name;
    SettingValue defaultValue;
    bool secret;
    const char* meaning;
};

class Settings {
public:
    Settings();
    static const std::vector<SettingRow>& table();

    double number(const std::string& name) const;
    const std::string& text(const std::string& name) const;

    // Applies a JSON object of names and values. On an unknown name or a value of the wrong kind
    // nothing is changed and `error` says what was wrong.
    bool applyJson(const std::string& json, std::string& error);
    bool set(const std::string& name, const SettingValue& value, std::string& error);
    // The rules between settings (the daily list covers every day of the strip, ...); false with
    // `error` when one is broken.
    bool check(std::string& error) const;

private:
    std::map<std::string, SettingValue> values_;
};
