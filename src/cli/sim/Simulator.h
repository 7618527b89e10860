// `tycoon simulate`: plays the real game screen headless under a strategy, frame by frame at
// 60 Hz of game time with the wall clock following, samples it each simulated minute and checks
// the record then (the soak check), and writes run.csv, milestones.csv and report.svg.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/sim/Milestones.h"
#include "cli/sim/PriceSchedule.h"
#include "cli/sim/SimSample.h"
#include "cli/sim/SimStrategy.h"
#include "host/DateTime.h"

struct SimulatorOptions {
    std::string strategy = "greedy";
    double hours = 24;
    PriceSchedule price = PriceSchedule::constant(defaultPrice);
    uint64_t seed = 1;
    std::string outDir = "simulation";
    bool progress = true;
    // The wall clock at the start: a fixed time, so that a run repeats.
    DateTime start = DateTime::fromUnixMicros(int64_t{1767225600} * 1000000);  // 2026-01-01 UTC

    static constexpr double defaultPrice = 60000;
};

class Simulator {
public:
    explicit Simulator(SimulatorOptions options);
    // Replaces the named strategy (tests play their own).
    void setStrategy(std::unique_ptr<SimStrategy> strategy) { strategy_ = std::move(strategy); }

    // 0 when the whole run passed the soak check and its files are written; 1 when the check
    // failed (the files are written up to there); 2 when it cannot start or write. `err` gets the
    // progress bar and the message.
    int run(std::ostream& err);

    const std::vector<SimSample>& samples() const { return samples_; }
    const std::vector<Milestone>& milestones() const { return milestones_.all(); }

    static constexpr int framesPerSecond = 60;
    static constexpr int secondsPerSample = 60;

private:
    bool writeFiles(std::ostream& err) const;

    SimulatorOptions options_;
    std::unique_ptr<SimStrategy> strategy_;
    std::vector<SimSample> samples_;
    Milestones milestones_;
};
