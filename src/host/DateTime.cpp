/*
 * Converts points in time between 100-nanosecond ticks and their ISO 8601 and HTTP date texts.
 * Calendar dates pass through a day count relative to 1970-01-01, with one helper for each
 * direction, and the time of day is added or split off as plain arithmetic. The parsers walk the
 * text with a shared position that the small reading helpers advance, and return nothing at the
 * first mismatch.
 */
#include "host/DateTime.h"

#include <cmath>
#include <cstdio>

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For March the unsigned sum wraps round to 0, and April gives (153 + 2) / 5 = 31 days before
    // it.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 2026-03-01, era is 5 and doe
    // 9496, so the result is 730485 + 9496 - 719468 = 20513.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil: 20513 gives era 5, doe 9496, yoe 26 and doy 0, hence 2026-03-01.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives whole years.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

constexpr int64_t ticksPerDay = 86400 * DateTime::ticksPerSecond;

// Rounds down where plain division rounds toward zero. One tick before 1970 must fall on day -1,
// leaving a positive time of day.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Needs exactly `digits` decimal digits, with no sign or spaces. The position moves only on
// success, though `out` may already have changed on failure.
bool readInt(const std::string& s, size_t& pos, size_t digits, int& out) {
    if (pos + digits > s.size())
        return false;
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    pos += digits;
    return true;
}

// Leaves the position alone on a mismatch, so callers can try another character at the same place.
bool expect(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

}  // namespace

DateTime DateTime::plusSeconds(double seconds) const {
    // Rounds to the nearest tick rather than cutting off, so a product just below a whole tick is
    // not lost.
    return {ticks + static_cast<int64_t>(std::llround(seconds * ticksPerSecond))};
}

double DateTime::secondsSince(DateTime earlier) const {
    // Subtracts as integers first: present-day tick counts are too large for a double to hold each
    // one exactly.
    return static_cast<double>(ticks - earlier.ticks) / ticksPerSecond;
}

std::string DateTime::toIso8601() const {
    const int64_t unixTicks = ticks - unixEpochTicks;
    const int64_t days = floorDiv(unixTicks, ticksPerDay);
    int64_t rest = unixTicks - days * ticksPerDay;
    int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    // The fraction must be taken before `rest` is reduced to whole seconds.
    const int64_t fraction = rest % ticksPerSecond;
    rest /= ticksPerSecond;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld",
                          static_cast<long long>(y), m, d, static_cast<long long>(rest / 3600),
                          static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    std::string out(text, static_cast<size_t>(n));
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%07lld", static_cast<long long>(fraction));
        std::string f = text;
        // 5000000 ticks print as ".5000000" and become ".5". A non-zero digit is certain here, so
        // the loop stops before the point.
        while (f.back() == '0')
            f.pop_back();
        out += f;
    }
    return out + "Z";
}

std::optional<DateTime> DateTime::parseIso8601(const std::string& s) {
    size_t pos = 0;
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!readInt(s, pos, 4, year) || !expect(s, pos, '-') || !readInt(s, pos, 2, month) ||
        !expect(s, pos, '-') || !readInt(s, pos, 2, day)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    int64_t fractionTicks = 0;
    int64_t offsetMinutes = 0;
    // A date alone means midnight UTC; once a time follows, it must end in Z or an offset.
    if (pos < s.size()) {
        if (!(expect(s, pos, 'T') || expect(s, pos, ' ')))
            return std::nullopt;
        if (!readInt(s, pos, 2, hour) || !expect(s, pos, ':') || !readInt(s, pos, 2, minute))
            return std::nullopt;
        if (pos < s.size() && s[pos] == ':' && !(++pos, readInt(s, pos, 2, second)))
            return std::nullopt;
        // Second 60 is accepted for leap seconds and rolls over into the next minute in the sum
        // below.
        if (hour > 23 || minute > 59 || second > 60)
            return std::nullopt;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            int64_t scale = ticksPerSecond / 10;
            size_t start = pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                // ".25" adds 2 x 1000000 and 5 x 100000 ticks. After seven digits the scale is 0,
                // so further digits are read but add nothing.
                fractionTicks += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start)
                return std::nullopt;
        }
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            int sign = s[pos] == '-' ? -1 : 1;
            ++pos;
            int oh, om;
            if (!readInt(s, pos, 2, oh) || !expect(s, pos, ':') || !readInt(s, pos, 2, om))
                return std::nullopt;
            offsetMinutes = sign * (oh * 60 + om);
        } else if (!expect(s, pos, 'Z')) {
            return std::nullopt;
        }
        if (pos != s.size())
            return std::nullopt;
    }
    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The offset is subtracted to reach UTC: 12:00+02:00 becomes 10:00.
    const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    return DateTime{unixEpochTicks + seconds * ticksPerSecond + fractionTicks};
}

std::optional<DateTime> DateTime::parseHttpDate(const std::string& s) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Www, DD Mon YYYY HH:MM:SS GMT": 29 characters, every one in its place.
    if (s.size() != 29 || s.compare(3, 2, ", ") != 0 || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' ||
        s.compare(25, 4, " GMT") != 0)
        return std::nullopt;
    int month = 0;
    // Month names must match in letter case; 12 means that none did.
    while (month < 12 && s.compare(8, 3, months[month]) != 0)
        ++month;
    // Fields sit at fixed places, so the position jumps to the year at 12 and the hour at 17, past
    // the separators checked above.
    size_t pos = 5;
    int day, year, hour, minute, second;
    if (month == 12 || !readInt(s, pos, 2, day) || (pos = 12, !readInt(s, pos, 4, year)) ||
        (pos = 17, !readInt(s, pos, 2, hour)) || !expect(s, pos, ':') || !readInt(s, pos, 2, minute) ||
        !expect(s, pos, ':') || !readInt(s, pos, 2, second))
        return std::nullopt;
    if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month + 1), static_cast<unsigned>(day));
    return DateTime{unixEpochTicks + (days * 86400 + hour * 3600 + minute * 60 + second) * ticksPerSecond};
}
