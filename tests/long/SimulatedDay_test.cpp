// A greedy simulated day at a realistic price, played once at a constant price and once along a
// price file, held against the catalogue's own tables: an auditor watches every simulated second
// for what the record may not do, and the files the run writes are read back and checked. About a
// minute of real time a run in an optimised build, so only the release build registers it.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "XmlCheck.h"
#include "cli/sim/GreedyStrategy.h"
#include "cli/sim/Milestones.h"
#include "cli/sim/SimGame.h"
#include "cli/sim/Simulator.h"
#include "game/MapSystem.h"
#include "game/base/BaseSystem.h"
#include "game/base/Family.h"
#include "game/base/PlayerData.h"

namespace {

namespace fs = std::filesystem;

constexpr double dayHours = 24;
constexpr int dayMinutes = 24 * 60;

std::vector<std::vector<std::string>> readCsv(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

std::optional<double> number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A run.csv amount: a plain number, or "<mantissa>e<exponent>" past a double's range. Nothing when
// it is not a finite number.
std::optional<BigAmount> csvAmount(const std::string& text) {
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        const auto mantissa = number(text.substr(0, e));
        int64_t exponent = 0;
        const std::string digits = text.substr(e + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (mantissa && std::isfinite(*mantissa) && error == std::errc() &&
            end == digits.data() + digits.size())
            return BigAmount::fromParts(*mantissa, exponent);
    }
    const auto plain = number(text);
    if (!plain || !std::isfinite(*plain))
        return std::nullopt;
    return BigAmount(*plain);
}

// Plays the greedy strategy and checks it against the rules a player is held to: around each of
// its handler calls, the Cash moves by exactly what the catalogue's prices say the trade, unlock
// or sale is worth, and nothing changes between calls; after each second, nothing is owned while
// locked or in an area not yet open, and the catalogue is as the game made it. A fault is kept as
// a line; the first ones are enough.
class Auditor : public SimStrategy {
public:
    void act(SimGame& game, double seconds) override {
        if (!watching_) {
            watching_ = true;
            game.watchCalls([this, &game](const std::string& handler, const std::string&, bool done) {
                if (!done) {
                    if (changedBetween(last_, game.data()))
                        fault(now_, "the record changed outside a handler before " + handler);
                    beforeCall_ = game.data();
                    return;
                }
                auditCall(game, handler, beforeCall_, game.data());
                last_ = game.data();
            });
        }
        now_ = seconds;
        const PlayerData before = game.data();
        last_ = before;
        greedy_.act(game, seconds);
        if (changedBetween(last_, game.data()))
            fault(seconds, "the record changed outside a handler at the end of the second");
        auditSecond(seconds, before, game.data());
    }

    std::vector<std::string> faults;
    int rebirthsSeen = 0;
    int unlocksSeen = 0;
    int tradesSeen = 0;

private:
    void fault(double seconds, const std::string& text) {
        if (faults.size() < 20)
            faults.push_back("at " + std::to_string(static_cast<int64_t>(seconds)) + " s: " + text);
    }

    template <class Visit>
    static void forEachKind(Visit visit) {
        for (Family family : families) {
            const FamilyTable& table = familyTable(family);
            for (int area = 1; area <= areaCount; ++area) {
                for (int kind = 1; kind <= table.kindCount; ++kind)
                    visit(table, area, kind);
            }
        }
    }

    static KindRecord recordOf(const FamilyTable& table, const PlayerData& data, int area, int kind) {
        return table.record(const_cast<PlayerData&>(data), area, kind);
    }

    // What a call may change and the strategy may not: the balances, the rebirths, the hardware.
    static bool changedBetween(const PlayerData& a, const PlayerData& b) {
        if (a.Cash != b.Cash || a.BTC != b.BTC || a.Diamond != b.Diamond || a.RebirthNum != b.RebirthNum ||
            a.SlotLimit != b.SlotLimit || a.Level != b.Level)
            return true;
        bool changed = false;
        forEachKind([&](const FamilyTable& table, int area, int kind) {
            const KindRecord x = recordOf(table, a, area, kind);
            const KindRecord y = recordOf(table, b, area, kind);
            changed = changed || x.num != y.num || x.unlock != y.unlock;
        });
        return changed;
    }

    void auditCall(SimGame& game, const std::string& handler, const PlayerData& before,
                   const PlayerData& after) {
        if (after.RebirthNum != before.RebirthNum) {
            ++rebirthsSeen;
            if (handler != "RebirthSystem.RebirthButton" || after.RebirthNum != before.RebirthNum + 1)
                fault(now_, handler + " moved the rebirths from " + std::to_string(before.RebirthNum));
            if (before.Cash < before.Rebirthprice)
                fault(now_, "a rebirth without the Cash for its price");
            return;
        }
        // The Cash the call should have moved, by the catalogue's prices.
        BigAmount gained = handler == "BaseSystem.OtherButton"
                               ? game.base().SaleCash(before.BTC, game.price())
                               : BigAmount();
        BigAmount spent;
        forEachKind([&](const FamilyTable& table, int area, int kind) {
            const KindRecord was = recordOf(table, before, area, kind);
            const KindRecord is = recordOf(table, after, area, kind);
            const KindRecord listed = table.record(catalogue_, area, kind);
            if (is.num > was.num) {
                ++tradesSeen;
                spent += listed.cost * BigAmount(is.num - was.num);
            } else if (is.num < was.num) {
                ++tradesSeen;
                gained += listed.sell * BigAmount(was.num - is.num);
            }
            if (kind >= firstLockedKind && was.unlock < 2 && is.unlock >= 2) {
                ++unlocksSeen;
                spent += listed.unlockValue;
            }
        });
        // The price rule: nothing is bought or unlocked on Cash the player does not hold.
        if (spent > before.Cash + gained)
            fault(now_, handler + " spent " + spent.toParts() + " holding " + before.Cash.toParts());
        const BigAmount expected = before.Cash + gained - spent;
        const BigAmount slack = (before.Cash + gained + spent) * BigAmount(1e-9);
        if (after.Cash - expected > slack || expected - after.Cash > slack)
            fault(now_, handler + " left the Cash at " + after.Cash.toParts() + " where its prices say " +
                            expected.toParts());
    }

    void auditSecond(double seconds, const PlayerData& before, const PlayerData& after) {
        if (after.Level < before.Level)
            fault(seconds, "the level fell");
        forEachKind([&](const FamilyTable& table, int area, int kind) {
            const std::string name =
                std::string(table.title) + std::to_string(kind) + " of area " + std::to_string(area);
            const KindRecord was = recordOf(table, before, area, kind);
            const KindRecord is = recordOf(table, after, area, kind);
            const KindRecord listed = table.record(catalogue_, area, kind);
            if (is.cost != listed.cost || is.sell != listed.sell || is.unlockValue != listed.unlockValue)
                fault(seconds, name + ": the catalogue's prices changed");
            const bool areaOpen = after.RebirthNum >= MapSystem::rebirthsNeeded[area - 1];
            if (is.num > 0 && !areaOpen)
                fault(seconds, name + ": owned before the area opens");
            if (kind < firstLockedKind)
                return;
            if (is.unlock != 1 && is.unlock != 2)
                fault(seconds, name + ": unlock state " + std::to_string(is.unlock));
            if (is.unlock < was.unlock)
                fault(seconds, name + ": locked again");
            if (is.num > 0 && is.unlock < 2)
                fault(seconds, name + ": owned while locked");
            if (was.unlock < 2 && is.unlock >= 2 && !areaOpen)
                fault(seconds, name + ": unlocked before the area opens");
        });
    }

    GreedyStrategy greedy_;
    PlayerData catalogue_;
    bool watching_ = false;
    double now_ = 0;
    PlayerData last_;
    PlayerData beforeCall_;
};

struct DayCase {
    const char* name;
    const char* priceFile;  // null: the constant price
};

struct DayRun {
    SimulatorOptions options;
    int status = -1;
    std::vector<SimSample> samples;
    std::vector<Milestone> milestones;
    std::vector<std::string> faults;
    int rebirthsSeen = 0;
    int unlocksSeen = 0;
    int tradesSeen = 0;
};

// Each day is played once, by the first test that asks for it.
const DayRun& dayOf(const DayCase& c) {
    static std::map<std::string, DayRun> runs;
    auto found = runs.find(c.name);
    if (found != runs.end())
        return found->second;
    DayRun& run = runs[c.name];
    run.options.hours = dayHours;
    run.options.price = PriceSchedule::constant(SimulatorOptions::defaultPrice);
    if (c.priceFile) {
        std::ifstream in(fs::path(TYCOON_SOURCE_DIR) / c.priceFile);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto schedule = PriceSchedule::parseCsv(text.str(), error);
        if (!schedule)
            throw std::runtime_error(std::string(c.priceFile) + ": " + error);
        run.options.price = *schedule;
    }
    run.options.outDir = (fs::path(testing::TempDir()) /
                          ("simulated_day_" + std::string(c.name) + "_" + std::to_string(::getpid())))
                             .string();
    std::error_code ignored;
    fs::remove_all(run.options.outDir, ignored);
    std::cerr << "a greedy simulated day, " << c.name << ":\n";
    Simulator simulator(run.options);
    auto auditor = std::make_unique<Auditor>();
    Auditor& seen = *auditor;
    simulator.setStrategy(std::move(auditor));
    // The progress bar and any message go straight to the terminal.
    run.status = simulator.run(std::cerr);
    run.samples = simulator.samples();
    run.milestones = simulator.milestones();
    run.faults = seen.faults;
    run.rebirthsSeen = seen.rebirthsSeen;
    run.unlocksSeen = seen.unlocksSeen;
    run.tradesSeen = seen.tradesSeen;
    return run;
}

class SimulatedDay : public testing::TestWithParam<DayCase> {
protected:
    const DayRun& day() const { return dayOf(GetParam()); }
    fs::path file(const char* name) const { return fs::path(day().options.outDir) / name; }
};

TEST_P(SimulatedDay, EverySecondKeepsTheRules) {
    const DayRun& run = day();
    ASSERT_EQ(run.status, 0) << "the soak check failed";
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    // The audit had something to look at: every area opened, kinds were unlocked, and the
    // rebirths it saw are all there are.
    EXPECT_GE(run.rebirthsSeen, MapSystem::rebirthsNeeded.back());
    EXPECT_EQ(run.rebirthsSeen, run.samples.back().RebirthNum);
    EXPECT_GT(run.unlocksSeen, 0);
    EXPECT_GT(run.tradesSeen, run.rebirthsSeen);
}

TEST_P(SimulatedDay, MilestonesAgreeWithTheCatalogue) {
    const auto rows = readCsv(file("milestones.csv"));
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows[0], (std::vector<std::string>{"time_s", "event", "area", "what"}));
    std::map<int, double> rebirthAt;  // by number
    std::map<int, double> areaAt;
    std::map<std::string, double> unlockAt;  // "GPU3 2": kind and area
    std::vector<int> levels;
    double lastRebirth = -1;
    int lastNumber = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        ASSERT_EQ(r.size(), 4u) << "row " << i;
        const double t = number(r[0]).value_or(-1);
        const int area = static_cast<int>(number(r[2]).value_or(-1));
        const std::string& event = r[1];
        const std::string key = r[3] + " " + r[2];
        SCOPED_TRACE("milestones.csv row " + std::to_string(i) + ": " + event + " " + key);
        ASSERT_GE(t, 0);
        if (event == "rebirth") {
            const int n = static_cast<int>(number(r[3]).value_or(-1));
            // Strictly later and strictly more: one rebirth a second at most.
            EXPECT_GT(t, lastRebirth);
            EXPECT_GT(n, lastNumber);
            lastRebirth = t;
            lastNumber = n;
            rebirthAt[n] = t;
        } else if (event == "area") {
            EXPECT_TRUE(areaAt.emplace(area, t).second) << "an area opens once";
        } else if (event == "unlock") {
            EXPECT_TRUE(unlockAt.emplace(key, t).second) << "a kind unlocks once";
            EXPECT_TRUE(r[3] != "GPU1" && r[3] != "Energy1") << "kind 1 is never locked";
        } else if (event == "buy") {
            const bool kindOne = r[3] == "GPU1" || r[3] == "Energy1";
            if (!kindOne) {
                ASSERT_TRUE(unlockAt.count(key)) << "bought before its unlock";
                EXPECT_LE(unlockAt[key], t);
            }
            if (area > 1) {
                ASSERT_TRUE(areaAt.count(area)) << "bought before the area opens";
                EXPECT_LE(areaAt[area], t);
            }
        } else if (event == "level") {
            levels.push_back(static_cast<int>(number(r[3]).value_or(-1)));
        } else {
            ADD_FAILURE() << "unknown event";
        }
    }
    // Each area opens in the second of the rebirth its table names, and every one opens in a day.
    for (int area = 2; area <= areaCount; ++area) {
        const int needed = MapSystem::rebirthsNeeded[area - 1];
        ASSERT_TRUE(areaAt.count(area)) << "area " << area;
        ASSERT_TRUE(rebirthAt.count(needed)) << "rebirth " << needed;
        EXPECT_EQ(areaAt[area], rebirthAt[needed]) << "area " << area;
    }
    // Every rebirth up to the hundredth is there, then a thinning that keeps the file small.
    for (int n = 1; n <= Milestones::everyRebirthUpTo; ++n)
        EXPECT_TRUE(rebirthAt.count(n)) << "rebirth " << n;
    const int total = day().samples.back().RebirthNum;
    EXPECT_GT(total, 1000);
    EXPECT_LT(rebirthAt.size(), 500u) << "of " << total << " rebirths";
    EXPECT_TRUE(rebirthAt.count(total / 1000 * 1000)) << "rebirth " << total / 1000 * 1000;
    // The levels come in order, each once.
    const std::vector<int> expected(Milestones::levels.begin(), Milestones::levels.begin() + levels.size());
    EXPECT_EQ(levels, expected);
    EXPECT_GE(levels.size(), 2u);
}

TEST_P(SimulatedDay, RunCsvIsFiniteAndNonNegative) {
    const auto rows = readCsv(file("run.csv"));
    ASSERT_EQ(rows.size(), 1u + 1 + dayMinutes);
    ASSERT_EQ(rows[0], (std::vector<std::string>{"time_s", "BTC", "Cash", "Diamond", "BTCPerSecond",
                                                 "BTCPerSecondPeak", "Level", "RebirthNum"}));
    constexpr size_t peakColumn = 5;
    double lastRebirths = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE("run.csv row " + std::to_string(i));
        ASSERT_EQ(r.size(), 8u);
        EXPECT_EQ(number(r[0]), 60.0 * static_cast<double>(i - 1));
        for (size_t column = 1; column <= peakColumn; ++column) {
            const auto amount = csvAmount(r[column]);
            ASSERT_TRUE(amount) << rows[0][column] << " = " << r[column];
            EXPECT_FALSE(amount->isNegative()) << rows[0][column] << " = " << r[column];
        }
        const auto level = number(r[6]);
        const auto rebirths = number(r[7]);
        ASSERT_TRUE(level && rebirths);
        EXPECT_GE(*level, 0);
        EXPECT_GE(*rebirths, lastRebirths);
        lastRebirths = *rebirths;
    }
    // In the day's second half a rebirth comes every few seconds and each makes the farm richer:
    // the minutes' peaks show every hour beating the one before, even where the samples at the
    // minute fall just after a rebirth.
    auto hourPeak = [&](int hour) {
        BigAmount best;
        for (int minute = 1; minute <= 60; ++minute)
            best = std::max(best, *csvAmount(rows[1 + hour * 60 + minute][peakColumn]));
        return best;
    };
    for (int hour = 12; hour < 24; ++hour)
        EXPECT_GT(hourPeak(hour), hourPeak(hour - 1)) << "hour " << hour;
}

TEST_P(SimulatedDay, ReportStaysReadableAtTensOfThousandsOfRebirths) {
    std::ifstream in(file("report.svg"));
    std::ostringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    EXPECT_EQ(xmlFault(svg), "");
    // Each chart's rebirth marks stand at least a few pixels apart: no more than its width allows.
    size_t marks = 0;
    for (size_t at = svg.find("<title>rebirth "); at != std::string::npos;
         at = svg.find("<title>rebirth ", at + 1))
        ++marks;
    EXPECT_GT(marks, 0u);
    EXPECT_LE(marks, static_cast<size_t>(simSeriesCount) * 960 / 4);
    EXPECT_LT(svg.size(), 2'000'000u);
}

const DayCase dayCases[] = {
    {"constant", nullptr},
    {"pricefile", "tests/fixtures/price-day.csv"},
};

INSTANTIATE_TEST_SUITE_P(Greedy, SimulatedDay, testing::ValuesIn(dayCases),
                         [](const testing::TestParamInfo<DayCase>& c) { return std::string(c.param.name); });

}  // namespace
