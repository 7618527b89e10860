// Repeating and one-shot timers, each on the game clock (stands still while the game clock's speed
// is 0) or on real time. A timer fires at most once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

enum class TimeBase { Game, Real };
using TimerId = uint64_t;

class Timers {
public:
    // First call `firstDelay` seconds from now, then every `interval` seconds.
    TimerId every(TimeBase base, double firstDelay, double interval, std::function<void()> action);
    TimerId after(TimeBase base, double delay, std::function<void()> action);
    void cancel(TimerId id);
    bool active(TimerId id) const;
    void clear() { timers_.clear(); }

    // Fires the timers that are due at these clock readings; timers made meanwhile wait for the
    // next call. Called by the host once per frame.
    void advance(double gameNow, double realNow);
    // The clocks the next timer is measured from; set by the host before anything can add one.
    void setNow(double gameNow, double realNow) {
        gameNow_ = gameNow;
        realNow_ = realNow;
    }

private:
    struct Timer {
        TimerId id;
        TimeBase base;
        double due;
        double interval;  // 0 for a one-shot timer
        std::function<void()> action;
    };
    double now(TimeBase base) const { return base == TimeBase::Game ? gameNow_ : realNow_; }

    std::vector<Timer> timers_;
    TimerId nextId_ = 1;
    double gameNow_ = 0;
    double realNow_ = 0;
};
