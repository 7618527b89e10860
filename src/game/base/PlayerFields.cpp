#include "game/base/PlayerFields.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "game/base/ShortestText.h"

static_assert(std::is_standard_layout_v<PlayerData>, "the field table reaches fields by offset");

namespace {

// clang-format off
template <class T>
constexpr FieldType typeOf() {
    if constexpr (std::is_same_v<T, bool>) return FieldType::Bool;
    if constexpr (std::is_same_v<T, int16_t>) return FieldType::Int16;
    if constexpr (std::is_same_v<T, int32_t>) return FieldType::Int32;
    if constexpr (std::is_same_v<T, float>) return FieldType::Float;
    if constexpr (std::is_same_v<T, BigAmount>) return FieldType::Big;
    if constexpr (std::is_same_v<T, DateTime>) return FieldType::DateTime;
}
// clang-format on

class TableBuilder {
public:
    explicit TableBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}

    template <class T>
    void add(std::string name, const T& member) {
        const auto offset = static_cast<size_t>(reinterpret_cast<const char*>(&member) -
                                                reinterpret_cast<const char*>(&proto_));
        fields_.push_back({std::move(name), typeOf<T>(), offset});
    }
    const PlayerData& proto() const { return proto_; }

private:
    std::vector<FieldInfo>& fields_;
    PlayerData proto_;
};

std::vector<FieldInfo> buildTable() {
    std::vector<FieldInfo> fields;
    fields.reserve(playerFieldCount);
    TableBuilder t(fields);
    const PlayerData& d = t.proto();

    t.add("offlineProgressCheck", d.offlineProgressCheck);
    t.add("BTC", d.BTC);
    t.add("BTCPerSecond", d.BTCPerSecond);
    t.add("Diamond", d.Diamond);
    t.add("Cash", d.Cash);
    t.add("SlotLimit", d.SlotLimit);
    t.add("TotalEnergy", d.TotalEnergy);

    // GPU blocks, area 1..7, each group kind by kind.
    for (int a = 1; a <= areaCount; ++a) {
        const std::string s = areaSuffix(a);
        auto each = [&](const char* stem, auto member, int firstKind) {
            for (int k = firstKind; k <= gpuKindCount; ++k) {
                t.add("GPU" + std::to_string(k) + stem + s, d.gpu(a, k).*member);
            }
        };
        each("Num", &GpuKind::num, 1);
        each("Power", &GpuKind::power, 1);
        each("Cost", &GpuKind::cost, 1);
        each("Sell", &GpuKind::sell, 1);
        each("Utili", &GpuKind::utili, 1);
        for (int k = 2; k <= gpuKindCount; ++k) t.add("unlockgpup" + std::to_string(k) + s, d.gpu(a, k).unlock);
        for (int k = 2; k <= gpuKindCount; ++k) {
            t.add("unlockgpup" + std::to_string(k) + "value" + s, d.gpu(a, k).unlockValue);
        }
    }
    // Energy blocks, area 1..7.
    for (int a = 1; a <= areaCount; ++a) {
        const std::string s = areaSuffix(a);
        auto each = [&](const char* stem, auto member) {
            for (int k = 1; k <= energyKindCount; ++k) {
                t.add("Energy" + std::to_string(k) + stem + s, d.energy(a, k).*member);
            }
        };
        each("Num", &EnergyKind::num);
        each("Cost", &EnergyKind::cost);
        each("Sell", &EnergyKind::sell);
        each("Prod", &EnergyKind::prod);
        for (int k = 2; k <= energyKindCount; ++k) {
            t.add("unlockenergyp" + std::to_string(k) + s, d.energy(a, k).unlock);
        }
        for (int k = 2; k <= energyKindCount; ++k) {
            t.add("unlockenergyp" + std::to_string(k) + "value" + s, d.energy(a, k).unlockValue);
        }
    }

    t.add("cryptonotationType", d.cryptonotationType);
    t.add("gameSpeedTimer", d.gameSpeedTimer);
    t.add("gameSpeedIncome", d.gameSpeedIncome);
    t.add("gameTimeBottomAd", d.gameTimeBottomAd);
    t.add("Level", d.Level);
    t.add("CurrentXp", d.CurrentXp);
    t.add("TargetXp", d.TargetXp);
    // Potions: amount owned, seconds left, factor while running.
    const struct {
        const char* name;
        const int32_t& amount;
        const float& timer;
        const int32_t& income;
    } potions[] = {
        {"Mining2x", d.Mining2xAmount, d.Mining2xTimer, d.Mining2xIncome},
        {"Mining3x", d.Mining3xAmount, d.Mining3xTimer, d.Mining3xIncome},
        {"Mining5x", d.Mining5xAmount, d.Mining5xTimer, d.Mining5xIncome},
        {"Mining10x", d.Mining10xAmount, d.Mining10xTimer, d.Mining10xIncome},
        {"Energy2x", d.Energy2xAmount, d.Energy2xTimer, d.Energy2xIncome},
        {"Energy3x", d.Energy3xAmount, d.Energy3xTimer, d.Energy3xIncome},
        {"Energy5x", d.Energy5xAmount, d.Energy5xTimer, d.Energy5xIncome},
        {"Energy10x", d.Energy10xAmount, d.Energy10xTimer, d.Energy10xIncome},
    };
    for (const auto& p : potions) {
        t.add(std::string(p.name) + "Amount", p.amount);
        t.add(std::string(p.name) + "Timer", p.timer);
        t.add(std::string(p.name) + "Income", p.income);
    }
    t.add("Huge30xAmount", d.Huge30xAmount);
    t.add("Huge30xTimer", d.Huge30xTimer);
    t.add("Huge30xIncomeMining", d.Huge30xIncomeMining);
    t.add("Huge30xIncomeEnergy", d.Huge30xIncomeEnergy);
    t.add("Huge30xEXP", d.Huge30xEXP);
    t.add("RebirthNum", d.RebirthNum);
    t.add("RebirthIncome", d.RebirthIncome);
    t.add("RebirthExpBonus", d.RebirthExpBonus);
    t.add("Rebirthprice", d.Rebirthprice);
    t.add("dailyRewardReady", d.dailyRewardReady);
    t.add("currentDay", d.currentDay);
    t.add("UTCTime", d.UTCTime);
    t.add("mining2x", d.mining2x);
    t.add("energy2x", d.energy2x);
    t.add("exp2x", d.exp2x);
    return fields;
}

const std::unordered_map<std::string, const FieldInfo*>& fieldIndex() {
    static const auto index = [] {
        std::unordered_map<std::string, const FieldInfo*> map;
        for (const FieldInfo& f : playerFields()) map.emplace(f.name, &f);
        return map;
    }();
    return index;
}

template <class T>
std::optional<FieldValue> parseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return std::nullopt;
    return FieldValue(static_cast<T>(value));
}

}  // namespace

// clang-format off
const char* fieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::Bool: return "bool";
        case FieldType::Int16: return "int16";
        case FieldType::Int32: return "int32";
        case FieldType::Float: return "float";
        case FieldType::Big: return "BigAmount";
        case FieldType::DateTime: return "DateTime";
    }
    return "?";
}
// clang-format on

std::string areaSuffix(int area) { return area <= 1 ? std::string() : "A" + std::to_string(area); }

const std::vector<FieldInfo>& playerFields() {
    static const std::vector<FieldInfo> table = buildTable();
    return table;
}

const FieldInfo* findPlayerField(const std::string& name) {
    auto it = fieldIndex().find(name);
    return it == fieldIndex().end() ? nullptr : it->second;
}

FieldValue getField(const PlayerData& data, const FieldInfo& field) {
    switch (field.type) {
        case FieldType::Bool: return fieldRef<bool>(data, field);
        case FieldType::Int16: return fieldRef<int16_t>(data, field);
        case FieldType::Int32: return fieldRef<int32_t>(data, field);
        case FieldType::Float: return fieldRef<float>(data, field);
        case FieldType::Big: return fieldRef<BigAmount>(data, field);
        case FieldType::DateTime: return fieldRef<DateTime>(data, field);
    }
    return false;
}

bool setField(PlayerData& data, const FieldInfo& field, const FieldValue& value) {
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if (typeOf<T>() != field.type) return false;
            fieldRef<T>(data, field) = v;
            return true;
        },
        value);
}

int32_t* intFieldByName(PlayerData& data, const std::string& name) {
    const FieldInfo* field = findPlayerField(name);
    if (!field || field->type != FieldType::Int32) return nullptr;
    return &fieldRef<int32_t>(data, *field);
}

std::string fieldValueText(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) return std::to_string(v);
            if constexpr (std::is_same_v<T, float>) return shortestText(v);
            if constexpr (std::is_same_v<T, BigAmount>) return v.toParts();
            if constexpr (std::is_same_v<T, DateTime>) return v.toIso8601();
        },
        value);
}

std::optional<FieldValue> parseFieldValue(FieldType type, const std::string& text) {
    switch (type) {
        case FieldType::Bool:
            if (text == "true") return FieldValue(true);
            if (text == "false") return FieldValue(false);
            return std::nullopt;
        case FieldType::Int16: return parseInteger<int16_t>(text);
        case FieldType::Int32: return parseInteger<int32_t>(text);
        case FieldType::Float: {
            auto value = parseDouble(text);
            if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
            return FieldValue(static_cast<float>(*value));
        }
        case FieldType::Big: {
            BigAmount value;
            if (!BigAmount::parse(text, value)) return std::nullopt;
            return FieldValue(value);
        }
        case FieldType::DateTime: {
            auto value = DateTime::parseIso8601(text);
            if (!value) return std::nullopt;
            return FieldValue(*value);
        }
    }
    return std::nullopt;
}
