#include "host/FixedStep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/AppHost.h"

int FixedStep::advance(double realSeconds, double stepSeconds, int maxSteps) {
    if (!(realSeconds > 0))
        return 0;  // also a NaN from a confused caller
    pending_ += realSeconds;
    // A step is run up to a quarter step early, so a display at the game's own rate gets exactly
    // one step a frame despite jittery frame times (16.4 ms, then 16.9 ms) instead of none, then two.
    const double due = std::floor((pending_ + stepSeconds * 0.25) / stepSeconds);
    if (due >= maxSteps) {
        pending_ = 0;  // a long gap: catch up a bounded amount, not the whole backlog
        return maxSteps;
    }
    pending_ -= due * stepSeconds;  // may dip below 0 by that quarter: repaid by the next frames
    return static_cast<int>(due);
}

int FixedStep::run(AppHost& host, double realSeconds) {
    const double step = 1.0 / std::max(1, host.targetFrameRate());
    const int maxSteps = std::max(1, static_cast<int>(std::lround(host.maxFrameSeconds / step)));
    const int due = advance(realSeconds, step, maxSteps);
    const uint64_t screenWork = host.screenWork();
    int ran = 0;
    while (ran < due && !host.quitRequested()) {
        host.frame(step);
        ++ran;
        // A frame that built or showed a screen was a long one: the frames still due wait for the
        // next call, so a page's task holds either it or them, and the page draws a new screen
        // in between. Their time is kept, so no frame is lost.
        if (host.screenWork() != screenWork) {
            pending_ += (due - ran) * step;
            break;
        }
    }
    return ran;
}
