/*
 * Keeps timers in one list and fires the due ones from advance. A one-shot timer is a timer with
 * interval 0, so after just forwards to every. An empty action marks a timer as dead: cancel and a
 * fired one-shot only clear the action, and advance erases such entries once its loop is over,
 * which keeps the indexes steady while actions run.
 */
#include "host/Timers.h"

#include <algorithm>

TimerId Timers::every(TimeBase base, double firstDelay, double interval, std::function<void()> action) {
    TimerId id = nextId_++;
    timers_.push_back({id, base, now(base) + firstDelay, interval > 0 ? interval : 0, std::move(action)});
    return id;
}

TimerId Timers::after(TimeBase base, double delay, std::function<void()> action) {
    return every(base, delay, 0, std::move(action));
}

void Timers::cancel(TimerId id) {
    for (Timer& t : timers_) {
        if (t.id == id)
            t.action = nullptr;
    }
}

bool Timers::active(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [id](const Timer& t) { return t.id == id && t.action; });
}

void Timers::advance(double gameNow, double realNow) {
    gameNow_ = gameNow;
    realNow_ = realNow;
    // Index loop: an action may add timers (they wait for the next frame) or cancel any.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!timers_[i].action)
            continue;
        const double current = now(timers_[i].base);
        if (current < timers_[i].due)
            continue;
        // Copied because the action may add a timer and reallocate timers_, or cancel itself while
        // running.
        std::function<void()> action = timers_[i].action;
        if (timers_[i].interval > 0) {
            // With interval 1, due 5.0 and current 8.3, the next due time would be 6.0, already
            // past, so it becomes 9.3.
            timers_[i].due += timers_[i].interval;
            // After a long stall, resume the rhythm from now instead of firing a backlog.
            if (timers_[i].due <= current)
                timers_[i].due = current + timers_[i].interval;
        } else {
            timers_[i].action = nullptr;
        }
        // Called after the entry is updated, so a cancel made inside the action is not
        // overwritten.
        action();
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.action; }),
                  timers_.end());
}
