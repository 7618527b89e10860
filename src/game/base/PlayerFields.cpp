/*
 * Builds a table giving each saved PlayerData field a name, a type, a byte offset and a value
 * rule, then uses it to reach the fields of any record at run time. buildTable walks a prototype
 * record, and the first playerFields call keeps the result for the rest of the program.
 * findPlayerField looks names up in an index of pointers into that table. getField and setField
 * turn an offset into an address and leave the typed copy to readFieldValue and writeFieldValue.
 * The order of the add calls is the saved order, so moving one changes the save layout.
 */
#include "game/base/PlayerFields.h"

#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "game/base/Family.h"

static_assert(std::is_standard_layout_v<PlayerData>, "the field table reaches fields by offset");

namespace {

// Appends fields to the caller's vector, measuring where each member lies inside the builder's own
// prototype record.
class TableBuilder {
public:
    explicit TableBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}

    // T is deduced from the member, so the table's type follows the declaration in PlayerData, and
    // a member type outside FieldValue does not compile. `member` must refer into proto_: the
    // offset is its distance from the start of proto_.
    template <class T>
    void add(std::string name, const T& member, FieldRule rule = FieldRule::Any) {
        const auto offset = static_cast<size_t>(reinterpret_cast<const char*>(&member) -
                                                reinterpret_cast<const char*>(&proto_));
        fields_.push_back({std::move(name), fieldTypeFor<T>(), offset, rule});
    }
    PlayerData& proto() { return proto_; }

private:
    std::vector<FieldInfo>& fields_;
    PlayerData proto_;
};

// A column of a family's kinds: its name, its member and what its values may be.
template <class Member>
struct Column {
    const char* name;
    Member member;
    FieldRule rule;
};
template <class Member>
Column<Member> column(const char* name, Member member, FieldRule rule = FieldRule::Any) {
    return {name, member, rule};
}

// One area's columns of a family's kinds, each kind by kind: savedStem + kind + column + area
// suffix ("GPU3PowerA2"). `kindOf` reaches a kind of the area.
template <class KindOf, class... Columns>
void addColumns(TableBuilder& t, const FamilyTable& family, int area, KindOf kindOf,
                const Columns&... columns) {
    const std::string s = areaSuffix(area);
    // One column runs through all kinds before the next begins: GPU1Num to GPU10Num, then
    // GPU1Power to GPU10Power.
    auto addColumn = [&](const auto& column) {
        for (int k = 1; k <= family.kindCount; ++k) {
            t.add(family.savedStem + std::to_string(k) + column.name + s, kindOf(k).*column.member,
                  column.rule);
        }
    };
    (addColumn(columns), ...);
}

// One area's unlock states of a family's lockable kinds, then their prices.
void addUnlocks(TableBuilder& t, const FamilyTable& family, int area) {
    const std::string s = areaSuffix(area);
    PlayerData& d = t.proto();
    // States and prices take two loops because all of an area's states are saved before its
    // prices; merging the loops would reorder the fields.
    for (int k = firstLockedKind; k <= family.kindCount; ++k) {
        t.add(family.unlockSavedStem + std::to_string(k) + s, family.record(d, area, k).unlock);
    }
    for (int k = firstLockedKind; k <= family.kindCount; ++k) {
        t.add(family.unlockSavedStem + std::to_string(k) + "value" + s,
              family.record(d, area, k).unlockValue);
    }
}

std::vector<FieldInfo> buildTable() {
    std::vector<FieldInfo> fields;
    fields.reserve(playerFieldCount);
    TableBuilder t(fields);
    const PlayerData& d = t.proto();

    // Balances and counts are never negative in play: a purchase is refused before one would be.
    constexpr FieldRule count = FieldRule::NotNegative;

    t.add("offlineProgressCheck", d.offlineProgressCheck);
    t.add("BTC", d.BTC, count);
    t.add("BTCPerSecond", d.BTCPerSecond);
    t.add("Diamond", d.Diamond, count);
    t.add("Cash", d.Cash, count);
    t.add("SlotLimit", d.SlotLimit, count);
    t.add("TotalEnergy", d.TotalEnergy);

    // GPU blocks, area 1..7, then energy blocks.
    const FamilyTable& gpus = familyTable(Family::Gpu);
    // Each area adds 68 fields: 5 columns of 10 kinds, then 9 unlock states and 9 prices, as kind
    // 1 has none.
    for (int a = 1; a <= areaCount; ++a) {
        // The lambda's explicit reference return type matters: without it a copy of the kind would
        // come back, and add would measure an offset outside the prototype.
        addColumns(
            t, gpus, a, [&](int k) -> const GpuKind& { return d.gpu(a, k); },
            column("Num", &GpuKind::num, count), column("Power", &GpuKind::power),
            column("Cost", &GpuKind::cost), column("Sell", &GpuKind::sell), column("Utili", &GpuKind::utili));
        addUnlocks(t, gpus, a);
    }
    const FamilyTable& energies = familyTable(Family::Energy);
    // Each area adds 28 fields: 4 columns of 5 kinds, then 4 unlock states and 4 prices.
    for (int a = 1; a <= areaCount; ++a) {
        addColumns(
            t, energies, a, [&](int k) -> const EnergyKind& { return d.energy(a, k); },
            column("Num", &EnergyKind::num, count), column("Cost", &EnergyKind::cost),
            column("Sell", &EnergyKind::sell), column("Prod", &EnergyKind::prod));
        addUnlocks(t, energies, a);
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
        // These are references, not values, so that add still sees the prototype's own members and
        // can measure their offsets.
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

// Built on first use. The pointers stay valid because the table is a static vector that is not
// changed once built.
const std::unordered_map<std::string, const FieldInfo*>& fieldIndex() {
    static const auto index = [] {
        std::unordered_map<std::string, const FieldInfo*> map;
        for (const FieldInfo& f : playerFields())
            map.emplace(f.name, &f);
        return map;
    }();
    return index;
}

}  // namespace

// Area 1 has no suffix, so its fields read "GPU3Power" where those of area 2 read "GPU3PowerA2".
std::string areaSuffix(int area) {
    return area <= 1 ? std::string() : "A" + std::to_string(area);
}

const std::vector<FieldInfo>& playerFields() {
    static const std::vector<FieldInfo> table = buildTable();
    return table;
}

const FieldInfo* findPlayerField(const std::string& name) {
    auto it = fieldIndex().find(name);
    return it == fieldIndex().end() ? nullptr : it->second;
}

// `where` must point to an object of the C++ type that `type` stands for; the cast cannot check
// this.
FieldValue readFieldValue(FieldType type, const void* where) {
    return visitFieldType(
        type, [where]<class T>(std::type_identity<T>) { return FieldValue(*static_cast<const T*>(where)); });
}

// The type check comes first because the write below picks its C++ type from the value: a
// BigAmount written over an int32 field would overrun it. On a mismatch nothing is written.
bool writeFieldValue(FieldType type, void* where, const FieldValue& value) {
    if (fieldTypeOf(value) != type)
        return false;
    std::visit([where](const auto& v) { *static_cast<std::decay_t<decltype(v)>*>(where) = v; }, value);
    return true;
}

// The type's own fault is reported before the field's rule is tried, so a NaN is caught there and
// not by the sign test, which it would pass.
const char* fieldFault(const FieldInfo& field, const FieldValue& value) {
    if (const char* fault = fieldValueFault(value))
        return fault;
    switch (field.rule) {
        case FieldRule::Any:
            return nullptr;
        case FieldRule::NotNegative: {
            const bool negative = std::visit(
                []<class T>(const T& v) {
                    // Bools and date-times have no sign to test, so they pass NotNegative.
                    if constexpr (std::is_same_v<T, BigAmount>)
                        return v.isNegative();
                    else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                        return v < 0;
                    else
                        return false;
                },
                value);
            return negative ? "is negative" : nullptr;
        }
    }
    return nullptr;
}

FieldValue getField(const PlayerData& data, const FieldInfo& field) {
    return readFieldValue(field.type, &fieldRef<char>(data, field));
}

// Checks only the type, returning false on a mismatch; value faults are fieldFault's to find, in a
// separate call.
bool setField(PlayerData& data, const FieldInfo& field, const FieldValue& value) {
    return writeFieldValue(field.type, &fieldRef<char>(data, field), value);
}

// Null for an unknown name and for a field of another type: "Level" gives a pointer, "BTC" does
// not. The pointer leads into `data` and lasts only as long as that record.
int32_t* intFieldByName(PlayerData& data, const std::string& name) {
    const FieldInfo* field = findPlayerField(name);
    if (!field || field->type != FieldType::Int32)
        return nullptr;
    return &fieldRef<int32_t>(data, *field);
}
