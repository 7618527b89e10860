// The record: its 725 fields in the documented order and types, the starting values and the
// catalogue, lookup by name, and copying.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "game/base/PlayerFields.h"

namespace {

// Exercises the player record from two sides, by name through its field table and directly through
// its members, and expects both to reach the same storage. The layout tests compare the table with
// a fixture list and look for shared storage, then the value tests pin a new game's numbers. The
// last group turns values into text and back, first by type alone, then into a record, then
// through plain pointers to values outside any record. Tests build their own records, so their
// order does not matter. Amounts too awkward for an integer are parsed from text by a helper that
// fails the running test if the text is refused.
BigAmount amount(const char* text) {
    BigAmount value;
    EXPECT_TRUE(BigAmount::parse(text, value)) << text;
    return value;
}

TEST(PlayerRecordLayout, FieldTableMatchesTheDocumentedOrderAndTypes) {
    std::ifstream in(std::string(TYCOON_SOURCE_DIR) + "/tests/fixtures/fields.txt");
    ASSERT_TRUE(in);
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        expected.push_back(line);
    const auto& fields = playerFields();
    // Both sizes are asserted before the loop, because it indexes the expected lines by the
    // table's positions; a shorter fixture would otherwise be read past its end.
    ASSERT_EQ(fields.size(), playerFieldCount);
    ASSERT_EQ(expected.size(), playerFieldCount);
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "field " << i << " (" << expected[i] << ")");
        // A fixture line is the field's name, one space and its type name, so a swapped pair, a
        // renamed field and a changed type each show up at their own index.
        EXPECT_EQ(fields[i].name + " " + fieldTypeName(fields[i].type), expected[i]);
    }
}

TEST(PlayerRecordLayout, EveryFieldHasItsOwnStorage) {
    // Writing each integer field by name must not touch any other field.
    PlayerData data;
    // Each integer field gets a different number, and reading starts only after the last write.
    // Had two entries shared storage, the later write would win: with the first two sharing, the
    // first would read 1001 where 1000 is expected.
    int32_t next = 1000;
    for (const FieldInfo& f : playerFields()) {
        if (f.type == FieldType::Int32)
            fieldRef<int32_t>(data, f) = next++;
    }
    // The second pass relies on walking the table in the same order as the first, so restarting
    // the counter reproduces the number given to each field.
    next = 1000;
    for (const FieldInfo& f : playerFields()) {
        if (f.type == FieldType::Int32) {
            EXPECT_EQ(fieldRef<int32_t>(data, f), next++) << f.name;
        }
    }
}

TEST(PlayerRecordLayout, FlagsAreFoundByTheirBuiltNames) {
    PlayerData data;
    int32_t* flag = intFieldByName(data, std::string("unlockgpup") + "2" + areaSuffix(3));
    ASSERT_NE(flag, nullptr);
    // Comparing addresses rather than values shows that the name leads to that very member. The
    // accessor takes the area first and the kind second, while the name carries the kind first and
    // the area last.
    EXPECT_EQ(flag, &data.gpu(3, 2).unlock);
    EXPECT_EQ(intFieldByName(data, "unlockenergyp5A7"), &data.energy(7, 5).unlock);
    EXPECT_EQ(intFieldByName(data, "unlockgpup1"), nullptr);  // kind 1 is never locked
    EXPECT_EQ(intFieldByName(data, "Cash"), nullptr);         // not an integer field
    EXPECT_EQ(intFieldByName(data, "unlockGPUP2"), nullptr);  // names match exactly
}

// Only the counts and the four balances refuse a negative value; every other field keeps what its
// type can hold.
TEST(PlayerRecordLayout, ExactlyTheCountsAndBalancesMayNotBeNegative) {
    // The first area's names carry no suffix, which is why the last group is optional. The whole
    // name has to match, so a longer name that merely contains a count's name is not taken for
    // one.
    const std::regex count("(GPU([1-9]|10)|Energy[1-5])Num(A[2-7])?");
    const std::set<std::string> balances = {"BTC", "Cash", "Diamond", "SlotLimit"};
    size_t notNegative = 0;
    for (const FieldInfo& f : playerFields()) {
        const bool expected = std::regex_match(f.name, count) || balances.count(f.name) != 0;
        EXPECT_EQ(f.rule == FieldRule::NotNegative, expected) << f.name;
        notNegative += f.rule == FieldRule::NotNegative;
    }
    // The loop cannot notice a count that is absent from the table, but the total can: 70 GPU
    // counts, 35 energy counts and 4 balances make 109.
    EXPECT_EQ(notNegative, size_t{7 * 10 + 7 * 5 + 4});
}

TEST(StartingValues, NewGameBalancesAndFlags) {
    const PlayerData d;
    EXPECT_EQ(d.Cash, BigAmount(500));
    EXPECT_EQ(d.Diamond, BigAmount(100));
    EXPECT_EQ(d.SlotLimit, BigAmount(300));
    EXPECT_EQ(d.Rebirthprice, amount("1e7"));
    EXPECT_EQ(d.RebirthIncome, BigAmount(1));
    EXPECT_EQ(d.RebirthExpBonus, BigAmount(1));
    EXPECT_EQ(d.TargetXp, BigAmount(1));
    EXPECT_EQ(d.Huge30xEXP, 1);
    EXPECT_EQ(d.gameSpeedIncome, 1);
    EXPECT_EQ(d.mining2x, 1);
    EXPECT_EQ(d.energy2x, 1);
    EXPECT_EQ(d.exp2x, 1);
    EXPECT_FALSE(d.offlineProgressCheck);
    EXPECT_FALSE(d.gameTimeBottomAd);
    EXPECT_EQ(d.UTCTime.ticks, 0);
    EXPECT_TRUE(d.BTC.isZero());
    int owned = 0, locked = 0;
    for (int a = 1; a <= areaCount; ++a) {
        for (int k = 1; k <= gpuKindCount; ++k) {
            owned += d.gpu(a, k).num;
            // Kind 1 is left out since it has no lock to count, which leaves 9 GPU kinds and 4
            // energy kinds in each of the 7 areas.
            if (k > 1)
                locked += d.gpu(a, k).unlock == 1;
        }
        for (int k = 1; k <= energyKindCount; ++k) {
            owned += d.energy(a, k).num;
            if (k > 1)
                locked += d.energy(a, k).unlock == 1;
        }
    }
    // Units are summed over both families and every area, so this total together with the next
    // check places the single starting unit at energy kind 1 of area 1.
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(d.energy(1, 1).num, 1);
    EXPECT_EQ(locked, 63 + 28);
}

TEST(StartingValues, CatalogueIsTakenAsListed) {
    struct Case {
        const char* field;
        const char* value;
    } cases[] = {
        {"GPU1Cost", "125"},
        {"GPU1Sell", "25"},
        {"GPU1Power", "0.0001"},
        {"GPU1Utili", "400"},
        {"Energy1Prod", "1500"},
        {"GPU5CostA2", "468000"},
        {"GPU6CostA2", "883000"},
        {"GPU4CostA4", "3.64e10"},
        {"GPU8CostA4", "3.64e11"},
        {"GPU10PowerA7", "1.71e15"},
        {"GPU10UtiliA7", "5.64e19"},
        {"Energy5ProdA7", "2.96e20"},
        {"Energy2CostA5", "1.332e13"},
        {"unlockgpup2value", "5000"},
        {"unlockgpup10valueA7", "3.17e27"},
        {"unlockenergyp5valueA7", "1.83e27"},
        {"Energy4SellA2", "2.8e6"},
        {"GPU1PowerA2", "0.0613"},
    };
    const PlayerData d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldInfo* f = findPlayerField(c.field);
        ASSERT_NE(f, nullptr);
        // The type given here must be the field's own, so only fields holding a big amount belong
        // in the case list. Both sides come from decimal text or the catalogue and are compared
        // for equality, with no tolerance.
        EXPECT_EQ(fieldRef<BigAmount>(d, *f), amount(c.value));
    }
}

TEST(PlayerRecordValue, CopiesAreIndependent) {
    PlayerData a;
    PlayerData b = a;
    // One change goes to an entry reached through the accessor and one to a direct member, so a
    // copy that shared its unit entries with the original would be caught too.
    b.gpu(4, 3).num = 7;
    b.Cash = BigAmount(1);
    EXPECT_EQ(a.gpu(4, 3).num, 0);
    EXPECT_EQ(a.Cash, BigAmount(500));
}

TEST(FieldText, ValuesPrintAndParseInTheirTextForms) {
    struct Case {
        FieldType type;
        const char* text;
        const char* printed;  // null: rejected
    } cases[] = {
        {FieldType::Big, "3.75e-4", "3.75e-4"},
        {FieldType::Big, "500", "5e2"},
        {FieldType::Big, "0", "0e0"},
        {FieldType::Big, "0.25", "2.5e-1"},
        {FieldType::Big, "x", nullptr},
        {FieldType::Int32, "-12", "-12"},
        {FieldType::Int32, "2147483648", nullptr},
        {FieldType::Int32, "1.5", nullptr},
        {FieldType::Int16, "40000", nullptr},
        {FieldType::Float, "0.1", "0.1"},
        {FieldType::Float, "1e40", nullptr},
        {FieldType::Bool, "true", "true"},
        {FieldType::Bool, "1", nullptr},
        {FieldType::DateTime, "2026-03-01T12:00:00Z", "2026-03-01T12:00:00Z"},
        // Before year 1: a save could not hold it, so `set` must not take it.
        {FieldType::DateTime, "0001-01-01T00:00:00+01:00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << fieldTypeName(c.type) << " \"" << c.text << "\"");
        auto value = parseFieldValue(c.type, c.text);
        // Rejected cases leave the loop here, before the value is dereferenced below. The numeric
        // ones sit outside their type: 2147483648 is one above the largest 32-bit integer, 40000
        // exceeds 32767, and 1e40 is beyond a float's range of about 3.4e38.
        if (!c.printed) {
            EXPECT_FALSE(value);
            continue;
        }
        ASSERT_TRUE(value);
        EXPECT_EQ(fieldValueText(*value), c.printed);
    }
}

TEST(FieldText, SetRefusesAValueOfAnotherType) {
    PlayerData d;
    const FieldInfo& cash = *findPlayerField("Cash");
    // An integer is not converted to an amount, even though 5 would fit; the caller has to supply
    // a value of the field's own type.
    EXPECT_FALSE(setField(d, cash, FieldValue(int32_t{5})));
    EXPECT_TRUE(setField(d, cash, FieldValue(BigAmount(7))));
    EXPECT_EQ(d.Cash, BigAmount(7));
}

TEST(FieldText, AValueOutsideTheRecordReadsAndWritesThroughAPointer) {
    // A controller's own values, shown to the runner in the record's text forms.
    struct Own {
        bool flag = true;
        int16_t small = -7;
        int32_t count = 42;
        float currentAlgoValue = 1.5f;
        BigAmount amount = BigAmount(250);
        DateTime when = *DateTime::parseIso8601("2026-03-01T12:00:00Z");
    } own;
    const struct {
        FieldType type;
        void* where;
        const char* before;
        const char* after;
    } cases[] = {
        {FieldType::Bool, &own.flag, "true", "false"},
        {FieldType::Int16, &own.small, "-7", "300"},
        {FieldType::Int32, &own.count, "42", "-100000"},
        {FieldType::Float, &own.currentAlgoValue, "1.5", "0.1"},
        {FieldType::Big, &own.amount, "2.5e2", "3.75e-4"},
        {FieldType::DateTime, &own.when, "2026-03-01T12:00:00Z", "2031-12-31T23:59:59Z"},
    };
    // A new field type breaks the build here until the table grows by a row. Only the number of
    // rows is compared, so keeping one row per type is up to whoever edits it.
    static_assert(std::size(cases) == fieldTypeCount);
    // Reads all the values afresh through their pointers, so each comparison also covers the
    // neighbours of the value just written.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& c : cases)
            out.push_back(fieldValueText(readFieldValue(c.type, c.where)));
        return out;
    };
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(c.before);
    ASSERT_EQ(texts(), expected);

    // A value of any other type is refused and changes nothing, here or beside it.
    for (const auto& c : cases) {
        for (const auto& other : cases) {
            if (other.type == c.type)
                continue;
            SCOPED_TRACE(testing::Message()
                         << fieldTypeName(other.type) << " into " << fieldTypeName(c.type));
            // The value offered is the other row's new text, not its current one. With 6 types
            // this makes 30 refused writes, checked together afterwards.
            EXPECT_FALSE(writeFieldValue(c.type, c.where, *parseFieldValue(other.type, other.after)));
        }
    }
    EXPECT_EQ(texts(), expected);

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "writing the " << fieldTypeName(cases[i].type));
        EXPECT_TRUE(
            writeFieldValue(cases[i].type, cases[i].where, *parseFieldValue(cases[i].type, cases[i].after)));
        // Only this row's expectation moves on, so the comparison that follows demands the new
        // text here, the new texts of earlier rows and the old texts of later ones.
        expected[i] = cases[i].after;
        EXPECT_EQ(texts(), expected);
    }
    // Equal text could hide a slightly different number; this requires the parsed float to be
    // exactly the nearest one to 0.1.
    EXPECT_EQ(own.currentAlgoValue, 0.1f);
}

}  // namespace
