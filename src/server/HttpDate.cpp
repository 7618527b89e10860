/*
 * Turns Unix milliseconds into HTTP date text by splitting them into a calendar day and a time of
 * day, with its own name tables because the library's names can follow the locale.
 */
#include "server/HttpDate.h"

#include <chrono>
#include <cstdio>

std::string httpDate(std::int64_t unixMs) {
    using namespace std::chrono;
    static constexpr const char* dayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // `floor` rounds towards the past, so -1 ms is 23:59:59 on 31 Dec 1969.
    const sys_seconds at = floor<seconds>(sys_time<milliseconds>(milliseconds(unixMs)));
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(at - day);
    const weekday week(day);
    char text[40];
    // `c_encoding` counts from Sunday as 0, but months count from 1, hence the subtraction.
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02ld:%02ld:%02ld GMT", dayNames[week.c_encoding()],
                  static_cast<unsigned>(date.day()), monthNames[static_cast<unsigned>(date.month()) - 1],
                  static_cast<int>(date.year()), static_cast<long>(time.hours().count()),
                  static_cast<long>(time.minutes().count()), static_cast<long>(time.seconds().count()));
    return text;
}
