// The HTTP answer's success rule and the scripted client the runner and the tests rely on.
#include <gtest/gtest.h>

#include "host/Http.h"
#include "host/testing/ScriptedHttpClient.h"

// The rows sit around the edges of the 2xx range: 199 fails, 200 and 299 succeed, 301 fails. A
// failing status gets an error text made from its number, while the body is kept either way.
TEST(HttpResponse, OnlyA2xxAnswerSucceeds) {
    struct Case {
        int status;
        const char* error;
    };
    const Case cases[] = {
        {200, ""},
        {204, ""},
        {299, ""},
        {199, "HTTP status 199"},
        {301, "HTTP status 301"},
        {404, "HTTP status 404"},
        {503, "HTTP status 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const HttpResponse response = HttpResponse::answer(c.status, "body");
        EXPECT_EQ(response.error, c.error);
        // The two ways of asking must agree, so a caller may test either succeeded() or an empty
        // error.
        EXPECT_EQ(response.succeeded(), response.error.empty());
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, "body");
    }
}

TEST(HttpResponse, AFailureHasNoStatusAndAlwaysAnErrorText) {
    EXPECT_EQ(HttpResponse::failure("timed out").error, "timed out");
    EXPECT_EQ(HttpResponse::failure("timed out").status, 0);
    // A failure given no reason must still count as one, although an empty error goes with success
    // for an answered request.
    EXPECT_FALSE(HttpResponse::failure("").succeeded());
}

// Answers wait in line per URL. "/b" is asked first though scripted last, which shows that the
// order between URLs does not matter; within "/a" the first answer scripted is the first one
// served.
TEST(ScriptedHttpClient, EachScriptedAnswerServesTheNextGetOfItsUrlOnce) {
    ScriptedHttpClient http;
    http.answer("/a", 200, "first");
    http.answer("/a", 404, "second");
    http.fail("/b", "reset by peer");

    auto b = http.get("/b");
    auto a1 = http.get("/a");
    auto a2 = http.get("/a");
    auto a3 = http.get("/a");
    auto unknown = http.get("/c");
    for (auto* request : {b.get(), a1.get(), a2.get(), a3.get(), unknown.get()})
        EXPECT_TRUE(request->done());

    EXPECT_EQ(a1->response().body, "first");
    EXPECT_TRUE(a1->response().succeeded());
    EXPECT_EQ(a2->response().status, 404);
    EXPECT_EQ(b->response().error, "reset by peer");
    // The third get of "/a" finds its two answers used up and ends just as a URL that was never
    // scripted does.
    EXPECT_EQ(a3->response().error, "no connection");
    EXPECT_EQ(unknown->response().error, "no connection");
    // Requests that got no scripted answer are recorded too, in the order they were sent.
    EXPECT_EQ(http.requested(), (std::vector<std::string>{"/b", "/a", "/a", "/a", "/c"}));
}

// Two stalls hold back two requests, and a release answers the one that has waited longest.
TEST(ScriptedHttpClient, AStalledRequestWaitsForItsRelease) {
    ScriptedHttpClient http;
    http.stall("/a");
    http.stall("/a");
    auto first = http.get("/a");
    auto abandoned = http.get("/a");
    EXPECT_FALSE(first->done());

    EXPECT_TRUE(http.releaseStalled(200, "late"));
    ASSERT_TRUE(first->done());
    EXPECT_EQ(first->response().body, "late");

    // Destroying a request takes it out of the waiting line, so the next release finds nobody to
    // answer and says so by returning false.
    abandoned.reset();
    EXPECT_FALSE(http.releaseStalled(200, "nobody waits"));
}

TEST(HttpResponse, AHeaderIsFoundByItsNameInAnyCase) {
    const HttpResponse response =
        HttpResponse::answer(503, "", {{"Date", "Sun, 01 Mar 2026 12:00:00 GMT"}, {"date", "a second one"}});
    ASSERT_TRUE(response.header("DATE"));
    EXPECT_EQ(*response.header("date"), "Sun, 01 Mar 2026 12:00:00 GMT") << "the first of that name";
    // The whole name has to match: "Dates" must not find "Date". An absent header gives a null
    // pointer, so callers have to test it before reading the value.
    EXPECT_EQ(response.header("Dates"), nullptr);
    EXPECT_EQ(HttpResponse::failure("no connection").header("Date"), nullptr);
}

TEST(ScriptedHttpClient, AnAnswerIsForItsMethodAndCarriesItsHeaders) {
    ScriptedHttpClient http;
    http.answer("/save", 201, "stored", {{"ETag", "\"7\""}}, "PUT");
    // No method is named here, and the answer serves a GET.
    http.answer("/save", 200, "the game", {{"Date", "Sun, 01 Mar 2026 12:00:00 GMT"}});

    auto put = http.send({"PUT", "/save", {{"Content-Type", "text/plain"}}, "line"});
    auto get = http.get("/save");
    // The only PUT answer went to the first PUT, so this one has none left.
    auto secondPut = http.send({"PUT", "/save", {}, "again"});

    EXPECT_EQ(put->response().status, 201);
    ASSERT_TRUE(put->response().header("etag"));
    EXPECT_EQ(*put->response().header("etag"), "\"7\"");
    EXPECT_EQ(get->response().body, "the game");
    ASSERT_TRUE(get->response().header("Date"));
    EXPECT_EQ(secondPut->response().error, "no connection") << "a GET's answer is not a PUT's";

    // The request that ended in "no connection" is counted as well, which makes three calls.
    ASSERT_EQ(http.calls().size(), 3u);
    EXPECT_EQ(http.calls()[0].method, "PUT");
    EXPECT_EQ(http.calls()[0].body, "line");
    EXPECT_EQ(http.calls()[0].headers, (HttpHeaders{{"Content-Type", "text/plain"}}));
    EXPECT_EQ(http.calls()[1].method, "GET");
    EXPECT_TRUE(http.calls()[1].body.empty());
}
