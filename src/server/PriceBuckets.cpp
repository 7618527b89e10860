/*
 * Splits a range at minute borders and folds time-ordered rows into averaged buckets.
 */
#include "server/PriceBuckets.h"

PriceBuckets::Split PriceBuckets::split(std::int64_t startMs, std::int64_t endMs, std::int64_t stepMs) {
    Split split;
    if (stepMs % minuteMs == 0 && startMs >= 0 && endMs >= startMs) {
        // The start rounds up and the inclusive end down: 90000 to 299999 gives whole minutes from
        // 120000 until 300000.
        split.wholeFrom = (startMs + minuteMs - 1) / minuteMs * minuteMs;
        split.wholeUntil = (endMs + 1) / minuteMs * minuteMs;
    }
    if (!split.hasWhole()) {
        split.wholeFrom = split.wholeUntil = 0;
    }
    return split;
}

void PriceBuckets::add(std::int64_t timeMs, PriceUnits::Sum units, std::int64_t count) {
    const std::int64_t start = timeMs / stepMs_ * stepMs_;
    // Only the last bucket is compared, so rows out of order would open a second bucket for the
    // same start.
    if (list_.empty() || list_.back().startMs != start) {
        list_.push_back({start, 0, 0});
    }
    list_.back().units += units;
    list_.back().count += count;
}

std::vector<PricePoint> PriceBuckets::points() const {
    std::vector<PricePoint> points;
    points.reserve(list_.size());
    for (const auto& bucket : list_) {
        if (bucket.count > 0) {
            points.push_back({bucket.startMs, PriceUnits::average(bucket.units, bucket.count)});
        }
    }
    return points;
}
