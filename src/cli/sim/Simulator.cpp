/*
 * Plays a whole game in simulated time and writes what happened to files. run() starts a Runner,
 * answers the game's price requests from the schedule, then for each simulated second steps the
 * frames, lets the strategy act and notes milestones and the peak rate. At each sample it also
 * keeps a row and checks the record, stopping on a fault. The local `now` ties this together: the
 * clock, the price answer and the milestones all follow it.
 */
#include "cli/sim/Simulator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <fmt/format.h>
#include <unistd.h>

#include "cli/Runner.h"
#include "cli/RunnerContext.h"
#include "cli/sim/ReportSvg.h"
#include "cli/sim/SimCsv.h"
#include "cli/sim/SimGame.h"
#include "cli/sim/SoakCheck.h"
#include "game/SceneManager.h"
#include "host/native/NativeFileSystem.h"

namespace {

// The panels whose labels the game writes each frame while they are shown. Hidden, the frame
// skips the text work; the rules do not depend on them.
void hidePanels(RunnerContext& context) {
    auto* scene = static_cast<SceneManager*>(context.controller("SceneManager"));
    if (!scene)
        return;
    for (Panel* panel : {scene->GameP, scene->Rebirth, scene->Store, scene->Energy, scene->Trade,
                         scene->Potions, scene->Maps}) {
        if (panel)
            panel->setShown(false);
    }
    for (Family family : families) {
        for (int area = 1; area <= areaCount; ++area) {
            if (Panel* panel = scene->shopPanel(family, area))
                panel->setShown(false);
        }
    }
}

// The peak comes in separately because the record holds only the current rate, not the highest
// since the last sample.
SimSample sampleOf(double seconds, const PlayerData& d, const BigAmount& peak) {
    return {seconds, d.BTC, d.Cash, d.Diamond, d.BTCPerSecond, peak, d.Level, d.RebirthNum};
}

std::string priceAnswer(double price) {
    // Doubled braces print as single ones, and the price goes out as a quoted string: 0.5 ends in
    // "priceUsd":"0.5".
    return fmt::format("{{\"data\":{{\"id\":\"bitcoin\",\"priceUsd\":\"{}\"}}}}", price);
}

class ProgressBar {
public:
    // On a terminal the bar is redrawn in place; into a log (CI) it writes a line each tenth, which
    // reads as progress there rather than as one endless line.
    ProgressBar(std::ostream& out, bool shown, double hours)
        : out_(out), shown_(shown), redrawn_(&out == &std::cerr && isatty(STDERR_FILENO)), hours_(hours) {}
    void show(double done) {
        const int percent = static_cast<int>(std::floor(done * 100));
        const int step = redrawn_ ? percent : percent / 10;
        // Draws only when the step changes. At 0.256 done, percent is 25: a terminal is at step
        // 25, a log at step 2, and 25 * 40 / 100 = 10 cells are filled.
        if (!shown_ || step == step_)
            return;
        step_ = step;
        constexpr int width = 40;
        const int filled = percent * width / 100;
        out_ << fmt::format("{}[{}{}] {:3}% {:.3g} of {} simulated hours{}", redrawn_ ? "\r" : "",
                            std::string(filled, '#'), std::string(width - filled, ' '), percent,
                            done * hours_, hours_, redrawn_ ? "" : "\n")
             << std::flush;
    }
    void end() {
        // A redrawn bar has no line end of its own, so one is added before other text follows,
        // unless nothing was drawn.
        if (shown_ && redrawn_ && step_ >= 0)
            out_ << '\n';
    }

private:
    std::ostream& out_;
    bool shown_;
    bool redrawn_;
    double hours_;
    int step_ = -1;  // the percent on a terminal, the tenth in a log
};

}  // namespace

Simulator::Simulator(SimulatorOptions options)
    : options_(std::move(options)), strategy_(makeSimStrategy(options_.strategy)) {}

int Simulator::run(std::ostream& err) {
    if (!strategy_) {
        err << "tycoon simulate: no strategy named " << options_.strategy << '\n';
        return 2;
    }
    RunnerOptions runnerOptions;
    runnerOptions.now = options_.start;
    runnerOptions.seed = options_.seed;
    Runner runner(runnerOptions);
    std::string error;
    if (!runner.start(error)) {
        err << "tycoon simulate: " << error << '\n';
        return 2;
    }
    RunnerContext& context = runner.context();
    // The leading line break moves the message off a bar that is being redrawn in place.
    context.log.sink = [&err](const LogEntry& entry) {
        if (entry.level == LogLevel::Error)
            err << "\nerror: " << entry.text << '\n';
    };
    const std::string priceUrl = context.config->settings.text("nativePriceUrl");
    double now = 0;
    // Holds references to the locals `now` and `priceUrl`, so each request gets the price at the
    // current simulated time. Other addresses get no answer from here.
    context.scriptedHttp->standingAnswer = [&](const std::string& url) -> std::optional<HttpResponse> {
        if (url != priceUrl)
            return std::nullopt;
        return HttpResponse::answer(200, priceAnswer(options_.price.at(now)));
    };
    context.finishLoad(1.0 / framesPerSecond);
    hidePanels(context);

    SimGame game(context);
    milestones_.start(game.data());
    samples_.push_back(sampleOf(0, game.data(), game.data().BTCPerSecond));
    BigAmount peak;
    ProgressBar progress(err, options_.progress, options_.hours);
    // Rounded to whole seconds: 0.5 hours is 1800. A span under half a second gives 0, and then
    // only the starting sample is kept.
    const int64_t seconds = std::llround(options_.hours * 3600);
    int status = 0;
    for (int64_t second = 1; second <= seconds && status == 0; ++second) {
        for (int frame = 1; frame <= framesPerSecond; ++frame) {
            // Worked out from the counters rather than summed, so rounding errors do not build up
            // over a long run. The last frame of a second lands on the whole second.
            now = static_cast<double>(second - 1) + static_cast<double>(frame) / framesPerSecond;
            // The clock moves before the frame runs, so the game sees the time that frame belongs
            // to.
            context.clock.set(options_.start.plusSeconds(now));
            context.host->frame(1.0 / framesPerSecond);
        }
        now = static_cast<double>(second);
        strategy_->act(game, now);
        // Hidden again each second, since a handler the strategy called may have shown a panel.
        hidePanels(context);
        milestones_.observe(now, game.data());
        peak = std::max(peak, game.data().BTCPerSecond);
        // Seconds after the last full sample period get no row and no soak check, though
        // milestones still see them.
        if (second % secondsPerSample != 0)
            continue;
        samples_.push_back(sampleOf(now, game.data(), peak));
        peak = BigAmount();
        progress.show(static_cast<double>(second) / static_cast<double>(seconds));
        // The sample is already stored, so the faulty state appears in the files too; the status
        // then ends the loop.
        if (auto fault = soakFault(game.data())) {
            progress.end();
            err << fmt::format("tycoon simulate: soak check failed at {} s: {}\n", now, *fault);
            status = 1;
        }
    }
    if (status == 0) {
        progress.show(1.0);  // a run that is not whole minutes ends between samples
        progress.end();
    }
    // Cleared before the locals it refers to go out of scope, because `runner`, declared earlier,
    // outlives them.
    context.scriptedHttp->standingAnswer = nullptr;
    // The files are written after a failed soak check as well, and a failed write returns 2 in
    // place of its 1.
    if (!writeFiles(err))
        return 2;
    return status;
}

bool Simulator::writeFiles(std::ostream& err) const {
    namespace fs = std::filesystem;
    std::error_code error;
    // With the error code passed in, a failure does not throw; a folder that could not be made
    // shows up as a failed write below.
    fs::create_directories(options_.outDir, error);
    const fs::path dir(options_.outDir);
    // Each file through a temporary renamed into place: a full disk leaves the last whole copy
    // (or none), never a cut-off one beside complete ones.
    auto write = [&](const char* name, auto&& body) {
        std::ostringstream out;
        body(out);
        if (!writeFileAtomically((dir / name).string(), out.str())) {
            err << "tycoon simulate: cannot write " << (dir / name).string() << '\n';
            return false;
        }
        return true;
    };
    const std::string title =
        fmt::format("tycoon simulate: {} strategy, {} simulated hour{}", options_.strategy, options_.hours,
                    options_.hours == 1.0 ? "" : "s");
    // Stops at the first file that fails, leaving those already written in place.
    return write("run.csv", [&](std::ostream& out) { writeRunCsv(out, samples_); }) &&
           write("milestones.csv", [&](std::ostream& out) { writeMilestonesCsv(out, milestones_.all()); }) &&
           write("report.svg",
                 [&](std::ostream& out) { writeReportSvg(out, title, samples_, milestones_.all()); });
}
