#include "host/FixedStep.h"

#include <algorithm>
#include <cmath>

#include "host/AppHost.h"

int FixedStep::advance(double realSeconds, double stepSeconds, int maxSteps) {
    if (!(realSeconds > 0))
        return 0;  // also a NaN from a confused caller
    pending_ += realSeconds;
    // A frame time a hair short of a whole step (16.66 ms for 1/60 s) must not lose a step to
    // rounding, so compare with a little slack.
    const double due = std::floor((pending_ + stepSeconds * 1e-3) / stepSeconds);
    if (due >= maxSteps) {
        pending_ = 0;  // a long gap: catch up a bounded amount, not the whole backlog
        return maxSteps;
    }
    pending_ -= due * stepSeconds;  // may dip below 0 by the slack: repaid by the next frame
    return static_cast<int>(due);
}

int FixedStep::run(AppHost& host, double realSeconds) {
    const double step = 1.0 / std::max(1, host.targetFrameRate());
    const int maxSteps = std::max(1, static_cast<int>(std::lround(host.maxFrameSeconds / step)));
    const int due = advance(realSeconds, step, maxSteps);
    int ran = 0;
    while (ran < due && !host.quitRequested()) {
        host.frame(step);
        ++ran;
    }
    return ran;
}
