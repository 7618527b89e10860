// The simulator: a greedy game against the catalogue's facts, the files it writes, the soak check
// and the price schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <unistd.h>

#include "XmlCheck.h"
#include "cli/sim/PriceSchedule.h"
#include "cli/sim/SimGame.h"
#include "cli/sim/Simulator.h"
#include "cli/sim/SoakCheck.h"
#include "game/MapSystem.h"
#include "game/base/PlayerData.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SimulatorOptions quickOptions(const std::string& name, double hours, double price) {
    SimulatorOptions options;
    options.hours = hours;
    options.price = PriceSchedule::constant(price);
    // One folder a process: ctest runs each case in a process of its own, side by side.
    options.outDir =
        (fs::path(testing::TempDir()) / ("simulator_" + name + "_" + std::to_string(::getpid()))).string();
    options.progress = false;
    std::error_code error;
    fs::remove_all(options.outDir, error);
    return options;
}

// A greedy game with a price high enough that five rebirths, and with them area 2, come within
// half an hour; played once for the suite.
class GreedyGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        options_ = new SimulatorOptions(quickOptions("greedy", 0.5, 1e7));
        simulator_ = new Simulator(*options_);
        std::ostringstream err;
        status_ = simulator_->run(err);
        errors_ = new std::string(err.str());
    }
    static void TearDownTestSuite() {
        delete simulator_;
        delete options_;
        delete errors_;
    }

    // The first time of an event, or infinity.
    static double firstTime(const std::string& event, int area, const std::string& what) {
        for (const Milestone& m : simulator_->milestones()) {
            if (m.event == event && m.area == area && m.what == what)
                return m.seconds;
        }
        return std::numeric_limits<double>::infinity();
    }

    static int rebirthsBy(double seconds) {
        int count = 0;
        for (const Milestone& m : simulator_->milestones())
            count += m.event == "rebirth" && m.seconds <= seconds;
        return count;
    }

    static inline SimulatorOptions* options_ = nullptr;
    static inline Simulator* simulator_ = nullptr;
    static inline int status_ = -1;
    static inline std::string* errors_ = nullptr;
};

TEST_F(GreedyGame, PassesTheSoakCheckAndReachesAreasThroughRebirths) {
    EXPECT_EQ(status_, 0) << *errors_;
    EXPECT_GE(rebirthsBy(1800), 5);
    EXPECT_LT(firstTime("area", 2, "2"), 1800);
    EXPECT_GT(simulator_->samples().back().BTCPerSecond, BigAmount(0));
}

TEST_F(GreedyGame, MilestonesKeepTheCatalogueRules) {
    int purchases = 0;
    for (const Milestone& m : simulator_->milestones()) {
        if (m.event == "area") {
            // An area opens at its number of rebirths, never before.
            EXPECT_GE(rebirthsBy(m.seconds), MapSystem::rebirthsNeeded[m.area - 1]) << "area " << m.area;
            EXPECT_LT(rebirthsBy(m.seconds - 1), MapSystem::rebirthsNeeded[m.area - 1]) << "area " << m.area;
        }
        if (m.event != "buy" && m.event != "unlock")
            continue;
        if (m.area > 1) {
            EXPECT_LE(firstTime("area", m.area, std::to_string(m.area)), m.seconds)
                << m.what << " area " << m.area;
        }
        const bool kindOne = m.what == "GPU1" || m.what == "Energy1";
        if (m.event == "buy") {
            ++purchases;
            // Nothing is bought before its unlock; kind 1 is never locked.
            if (!kindOne) {
                EXPECT_LE(firstTime("unlock", m.area, m.what), m.seconds) << m.what << " area " << m.area;
            }
        } else {
            EXPECT_FALSE(kindOne) << "kind 1 is never locked";
        }
    }
    EXPECT_GE(purchases, 2);
    // Levels in order.
    EXPECT_LE(firstTime("level", 0, "10"), firstTime("level", 0, "50"));
}

TEST_F(GreedyGame, WritesItsFiles) {
    const fs::path dir(options_->outDir);
    const auto run = readLines(dir / "run.csv");
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run[0], "time_s,BTC,Cash,Diamond,BTCPerSecond,BTCPerSecondPeak,Level,RebirthNum");
    // One row a sampled minute, and the start.
    EXPECT_EQ(run.size(), 1u + 30 + 1);
    EXPECT_EQ(run[1].substr(0, 2), "0,");
    EXPECT_EQ(run.back().substr(0, 5), "1800,");
    for (size_t i = 1; i < run.size(); ++i)
        EXPECT_EQ(std::count(run[i].begin(), run[i].end(), ','), 7) << run[i];

    const auto milestones = readLines(dir / "milestones.csv");
    ASSERT_FALSE(milestones.empty());
    EXPECT_EQ(milestones[0], "time_s,event,area,what");
    EXPECT_EQ(milestones.size(), simulator_->milestones().size() + 1);

    const std::string svg = readAll(dir / "report.svg");
    EXPECT_EQ(xmlFault(svg), "");
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    // A chart per series, with a line and the rebirths marked.
    for (const char* series :
         {"BTC", "Cash", "Diamond", "BTCPerSecond", "BTCPerSecondPeak", "Level", "RebirthNum"})
        EXPECT_NE(svg.find(std::string(">") + series + "</text>"), std::string::npos) << series;
    EXPECT_GE(std::count(svg.begin(), svg.end(), '\n'), 6);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("<title>rebirth"), std::string::npos);
}

TEST(Milestones, KeepEveryRebirthToAHundredThenTwoSignificantDigits) {
    const std::pair<int, bool> cases[] = {
        {1, true},      {99, true},      {100, true},    {101, false},  {105, false}, {110, true},
        {990, true},    {995, false},    {1000, true},   {1050, false}, {1100, true}, {27000, true},
        {27100, false}, {567000, false}, {570000, true}, {0, false},
    };
    for (const auto& [n, kept] : cases)
        EXPECT_EQ(Milestones::keepsRebirth(n), kept) << n;
}

TEST(XmlCheck, CatchesWhatAViewerRefuses) {
    EXPECT_EQ(xmlFault("<svg><g/></svg>"), "");
    EXPECT_NE(xmlFault("<svg><g></svg>"), "");
    EXPECT_NE(xmlFault("<svg a=1></svg>"), "");
    EXPECT_NE(xmlFault("<svg>&nbsp;</svg>"), "");
    EXPECT_NE(xmlFault("<svg></svg><svg></svg>"), "");
}

TEST(IdleGame, BuysOnceThenOnlyWaits) {
    std::ostringstream err;
    SimulatorOptions options = quickOptions("idle", 10.0 / 60, SimulatorOptions::defaultPrice);
    options.strategy = "idle";
    Simulator idle(options);
    ASSERT_EQ(idle.run(err), 0) << err.str();
    const auto& samples = idle.samples();
    ASSERT_EQ(samples.size(), 11u);
    // The farm bought at the start mines on; the BTC is never sold, and the rate never changes.
    EXPECT_GT(samples.back().BTC, samples[1].BTC);
    for (size_t i = 2; i < samples.size(); ++i)
        EXPECT_EQ(samples[i].BTCPerSecond, samples[1].BTCPerSecond);
    EXPECT_GT(samples[1].BTCPerSecond, BigAmount(0));
}

// A strategy that plays nothing and, at one moment, puts a fault into the record from outside the
// rules, as a fault in a rule would.
class Injector : public SimStrategy {
public:
    explicit Injector(void (*inject)(PlayerData&)) : inject_(inject) {}
    void act(SimGame& game, double seconds) override {
        if (seconds == 90)
            inject_(const_cast<PlayerData&>(game.data()));
    }

private:
    void (*inject_)(PlayerData&);
};

TEST(SoakCheck, StopsTheRunAtTheFirstSampleAfterAFault) {
    SimulatorOptions options = quickOptions("nan", 5.0 / 60, SimulatorOptions::defaultPrice);
    Simulator simulator(options);
    simulator.setStrategy(std::make_unique<Injector>(
        [](PlayerData& d) { d.Mining2xTimer = std::numeric_limits<float>::quiet_NaN(); }));
    std::ostringstream err;
    EXPECT_EQ(simulator.run(err), 1);
    EXPECT_NE(err.str().find("soak check failed at 120 s: field Mining2xTimer"), std::string::npos)
        << err.str();
    // The samples up to the fault are kept and written.
    EXPECT_EQ(simulator.samples().size(), 3u);
    EXPECT_EQ(readLines(fs::path(options.outDir) / "run.csv").size(), 4u);
}

TEST(SoakCheck, NamesEachKindOfFault) {
    EXPECT_EQ(soakFault(PlayerData()), std::nullopt);
    {
        // Far past any double, as a greedy month's rebirth price goes, but well inside the range.
        PlayerData huge;
        huge.Rebirthprice = BigAmount::fromParts(3.4, 250000);
        huge.Cash = BigAmount::fromParts(7.2, 1'000'002);
        huge.BTC = BigAmount::fromParts(9.9, 4'611'686'018'427'387'902);
        EXPECT_EQ(soakFault(huge), std::nullopt);
    }
    struct Case {
        const char* field;
        void (*inject)(PlayerData&);
    };
    const Case cases[] = {
        {"Energy2xTimer", [](PlayerData& d) { d.Energy2xTimer = std::numeric_limits<float>::infinity(); }},
        {"Cash", [](PlayerData& d) { d.Cash = BigAmount(-1); }},
        // Stopped at the largest amount, 2^62 - 1 powers of ten, as the arithmetic stops there.
        {"BTC",
         [](PlayerData& d) { d.BTC = BigAmount::fromParts(9, 4'611'686'018'427'387'903) * BigAmount(2); }},
        {"Rebirthprice",
         [](PlayerData& d) { d.Rebirthprice = BigAmount::fromParts(1, -4'611'686'018'427'387'903); }},
        {"GPU3NumA2", [](PlayerData& d) { d.gpu(2, 3).num = -5; }},
        {"Level", [](PlayerData& d) { d.Level = std::numeric_limits<int32_t>::max(); }},
    };
    for (const Case& c : cases) {
        PlayerData d;
        c.inject(d);
        const auto fault = soakFault(d);
        ASSERT_TRUE(fault) << c.field;
        EXPECT_EQ(fault->rfind(std::string("field ") + c.field + " ", 0), 0u) << *fault;
    }
}

// Notes the price the game sells at, each simulated second.
class PriceWatcher : public SimStrategy {
public:
    void act(SimGame& game, double seconds) override { seen[static_cast<int>(seconds)] = game.price(); }
    std::map<int, double> seen;
};

TEST(PriceSchedule, ReachesTheGameAsItsPriceAnswers) {
    SimulatorOptions options = quickOptions("price", 2.0 / 60, 0);
    std::string error;
    options.price = *PriceSchedule::parseCsv("time_s,price_usd\n0,100\n60,250\n", error);
    Simulator simulator(options);
    auto watcher = std::make_unique<PriceWatcher>();
    PriceWatcher& seen = *watcher;
    simulator.setStrategy(std::move(watcher));
    std::ostringstream err;
    ASSERT_EQ(simulator.run(err), 0) << err.str();
    EXPECT_EQ(seen.seen.at(1), 100);
    EXPECT_EQ(seen.seen.at(59), 100);
    // The game asks again within seconds of the change, and gets the new price.
    EXPECT_EQ(seen.seen.at(80), 250);
    EXPECT_EQ(seen.seen.at(120), 250);
}

TEST(PriceSchedule, EachPriceHoldsFromItsTimeOn) {
    std::string error;
    auto schedule = PriceSchedule::parseCsv("time_s,price_usd\r\n0,100\n60,250.5\n\n3600,0\n", error);
    ASSERT_TRUE(schedule) << error;
    EXPECT_EQ(schedule->at(0), 100);
    EXPECT_EQ(schedule->at(59.9), 100);
    EXPECT_EQ(schedule->at(60), 250.5);
    EXPECT_EQ(schedule->at(1e9), 0);
    EXPECT_EQ(PriceSchedule::constant(7).at(123), 7);
}

TEST(PriceSchedule, RefusesWhatItCannotRead) {
    const char* bad[] = {
        "",
        "time,price\n0,1\n",
        "time_s,price_usd\n",
        "time_s,price_usd\n10,1\n",
        "time_s,price_usd\n0,1\n0,2\n",
        "time_s,price_usd\n0,1\n5\n",
        "time_s,price_usd\n0,-1\n",
        "time_s,price_usd\n0,abc\n",
        "time_s,price_usd\n0,nan\n",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(PriceSchedule::parseCsv(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
