// The `Date` of an answer: the server writes it, the game reads it back to learn the server's
// clock. Both sides against the same table, and what the reader refuses.
#include <gtest/gtest.h>

#include <string>

#include "host/DateTime.h"
#include "server/HttpDate.h"

namespace {

TEST(HttpDate, TheServerWritesAndTheGameReadsTheSameInstant) {
    struct Case {
        const char* iso;
        const char* http;
    };
    const Case cases[] = {
        {"2026-03-01T12:00:00Z", "Sun, 01 Mar 2026 12:00:00 GMT"},
        {"1970-01-01T00:00:00Z", "Thu, 01 Jan 1970 00:00:00 GMT"},
        {"2024-02-29T23:59:59Z", "Thu, 29 Feb 2024 23:59:59 GMT"},
        {"2027-12-31T08:05:09Z", "Fri, 31 Dec 2027 08:05:09 GMT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        const DateTime at = *DateTime::parseIso8601(c.iso);
        EXPECT_EQ(httpDate(at.toUnixMicros() / 1000), c.http);
        // A part of a second is left out, not rounded up.
        EXPECT_EQ(httpDate(at.toUnixMicros() / 1000 + 999), c.http);
        const auto read = DateTime::parseHttpDate(c.http);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->toIso8601(), c.iso);
    }
}

TEST(HttpDate, TheGameRefusesWhatIsNoHttpDate) {
    for (const char* text : {
             "",
             "Sun, 01 Mar 2026 12:00:00",      // no zone
             "Sun, 01 Mar 2026 12:00:00 UTC",  // another zone
             "Sun, 1 Mar 2026 12:00:00 GMT",   // a one-digit day
             "Sun, 01 Mrz 2026 12:00:00 GMT",  // no English month
             "Sun, 32 Mar 2026 12:00:00 GMT",
             "Sun, 01 Mar 2026 24:00:00 GMT",
             "Sun, 01 Mar 2026 12:60:00 GMT",
             "Sunday, 01-Mar-26 12:00:00 GMT",  // the obsolete form
             "2026-03-01T12:00:00Z",
             "Sun, 01 Mar 2026 12:00:00 GMT ",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::parseHttpDate(text));
    }
}

}  // namespace
