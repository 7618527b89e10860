// The sync server's answers as the game reads them: which are taken, which tried again, which
// refused for good; and the calls as they go out (the code in a header only, never the address).
#include <gtest/gtest.h>

#include "game/sync/HttpSyncService.h"
#include "host/testing/ScriptedHttpClient.h"

namespace {

using O = SyncAnswer::Outcome;

// The outcome hangs on the status and the body together. A 200 or 409 counts only if its body
// holds a version that is a positive number: the string "8", the number 0 and an HTML page all
// turn a 200 into Unreachable, and a 409 without a version is Unreachable rather than Stale.
// Refused is final, while Unreachable leaves the call open to another try, so 429 and the 5xx rows
// belong there. A version of 0 in the last column means that none was taken from the answer.
TEST(SyncAnswers, EachStatusMeansWhatItSays) {
    struct Case {
        int status;
        const char* body;
        O outcome;
        int64_t version;
    };
    // clang-format off
    const Case cases[] = {
        // status body                                                                  outcome         version
        {201, R"({"code":"7KQ2-M9XD","version":1,"receivedAt":1772366400000})",         O::Done,        1},
        {200, R"({"version":8,"save":"abc","receivedAt":1772366400000})",               O::Done,        8},
        {204, "",                                                                       O::Done,        0},
        {409, R"({"version":9,"error":"another device has saved since"})",              O::Stale,       9},
        {404, R"({"error":"no game is synced under this code"})",                       O::Missing,     0},
        {400, R"j({"error":"not a sync code (check it for a typo)"})j",                   O::Refused,     0},
        {403, R"({"error":"a write from another site's page"})",                        O::Refused,     0},
        {413, "",                                                                       O::Refused,     0},
        {429, R"({"error":"too many writes from this address; try again later"})",      O::Unreachable, 0},
        {503, R"({"error":"the synced games cannot be reached; try again later"})",     O::Unreachable, 0},
        {502, "<html>Bad gateway</html>",                                               O::Unreachable, 0},
        // A 200 of another shape (a portal, a front's own page) is no game: tried again later.
        {200, "<html>Sign in to the Wi-Fi</html>",                                      O::Unreachable, 0},
        {200, R"({"version":"8","save":"abc"})",                                        O::Unreachable, 0},
        {200, R"({"version":0,"save":"abc"})",                                          O::Unreachable, 0},
        {409, R"({"error":"stale"})",                                                   O::Unreachable, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The third argument is the transport's error text. It is empty here because in every row
        // a server did answer.
        const SyncAnswer answer = syncAnswerOf(c.status, c.body, "");
        EXPECT_EQ(answer.outcome, c.outcome) << c.status << " " << c.body;
        EXPECT_EQ(answer.version, c.version) << c.status << " " << c.body;
    }
}

TEST(SyncAnswers, AReadCarriesTheSaveAndWhenTheServerReceivedIt) {
    // The extra summary member must not spoil the reading of the others.
    const SyncAnswer read =
        syncAnswerOf(200, R"({"version":3,"save":"line","receivedAt":1772366400000,"summary":{}})", "");
    EXPECT_EQ(read.save, "line");
    ASSERT_TRUE(read.receivedAt);
    // The server sends milliseconds since 1970: 1772366400000 / 1000 is 1772366400 seconds, which
    // is noon UTC on 1 March 2026.
    EXPECT_EQ(read.receivedAt->toIso8601(), "2026-03-01T12:00:00Z");
    const SyncAnswer created = syncAnswerOf(201, R"({"code":"7KQ2-M9XD","version":1})", "");
    EXPECT_EQ(created.code, "7KQ2-M9XD");
    // Status 0 stands for no answer at all; the transport's own words are then passed on as the
    // error.
    const SyncAnswer none = syncAnswerOf(0, "", "timed out");
    EXPECT_EQ(none.outcome, O::Unreachable);
    EXPECT_EQ(none.error, "timed out");
}

TEST(SyncCalls, TheCodeGoesInAHeaderAndAWriteNamesItsBaseVersion) {
    // No answers are scripted, since only the recorded calls matter here and the client records a
    // call whether or not it has an answer for it.
    ScriptedHttpClient http;
    HttpSyncService service(http, "/v2/sync");
    const std::string code = "7KQ2-M9XD-AAAA";
    service.create("save-line");
    service.read(code);
    // 41 is the version this write builds on, and it has to come out as the If-Match value checked
    // below. This write is also the one call expected to be marked outlivesPage.
    service.write(code, 41, "save-line", true);
    service.forget(code);
    const auto& calls = http.calls();
    // An ASSERT, because the loop uses the same index for the expected table of four and calls[2]
    // is read after it.
    ASSERT_EQ(calls.size(), 4u);
    struct Expected {
        const char* method;
        bool hasCode;
        bool hasBody;
    };
    const Expected expected[] = {
        {"POST", false, true}, {"GET", true, false}, {"PUT", true, true}, {"DELETE", true, false}};
    for (size_t i = 0; i < calls.size(); ++i) {
        const HttpCall& call = calls[i];
        EXPECT_EQ(call.method, expected[i].method);
        EXPECT_EQ(call.url, "/v2/sync") << "never the code in the address";
        // Name and value must both match. The create call has no code to send yet, so for it the
        // search must find nothing.
        const bool hasCode = std::any_of(call.headers.begin(), call.headers.end(), [&](const auto& h) {
            return h.first == "Sync-Code" && h.second == code;
        });
        EXPECT_EQ(hasCode, expected[i].hasCode) << call.method;
        EXPECT_EQ(call.body.empty(), !expected[i].hasBody) << call.method;
        EXPECT_EQ(call.outlivesPage, i == 2) << call.method;
    }
    const HttpCall& write = calls[2];
    // The inner quotes are part of the header's value: HTTP writes an entity tag as a quoted
    // string, so version 41 goes out as "41" with its quotes.
    EXPECT_NE(std::find(write.headers.begin(), write.headers.end(),
                        std::pair<std::string, std::string>("If-Match", "\"41\"")),
              write.headers.end());
    EXPECT_EQ(write.body, "save-line");
}

}  // namespace
