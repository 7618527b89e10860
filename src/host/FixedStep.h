// FixedStep: turns the uneven times between a display's frames (60, 120 or 144 Hz, or a long gap
// after a hidden tab) into whole host frames of the rate the game asked for, so that rules which
// count frames earn the same on every screen. Time not yet worth a frame waits for the next one.
#pragma once

class AppHost;

class FixedStep {
public:
    // The number of steps of `stepSeconds` due after `realSeconds` more of real time; at most
    // `maxSteps`, dropping any older backlog, as a single capped frame would.
    int advance(double realSeconds, double stepSeconds, int maxSteps);

    // Runs the host's frames due after `realSeconds`: steps of 1 / its target frame rate, at most
    // its `maxFrameSeconds` worth, none after it was asked to quit, and none after a frame that
    // built or showed a screen (those wait for the next call). Answers the frames run.
    int run(AppHost& host, double realSeconds);

private:
    double pending_ = 0;
};
