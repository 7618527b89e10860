// The libcurl client against a real server on 127.0.0.1: answers, error statuses, a refused
// connection, its own time-out, an abandoned request and an oversized answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "host/native/CurlHttpClient.h"

namespace {

// Runs CurlHttpClient against an httplib server on the loopback address. SetUp() registers the
// handlers, binds a free port and lets the server listen on its own thread; the tests then start
// requests with get() or send() and mostly drive them with finish(), which waits on the client
// until the request is done. The /slow handler holds its answer until TearDown() fulfils a
// promise, or for ten seconds at most, so a test can time out, drop a request or run another
// beside it.
struct CurlFixture : ::testing::Test {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::promise<void> release;  // lets the slow handler go at the end
    // Shared because several handler threads may wait on it at once. It is made from `release` and
    // so has to be declared after it.
    std::shared_future<void> released = release.get_future().share();

    void SetUp() override {
        server.Get("/price", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"data":{"priceUsd":"123.45"}})", "application/json");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Longer than the 5 seconds that clients and finish() get at most in these tests, yet
            // bounded, so the handler thread ends even if the promise is not fulfilled.
            released.wait_for(std::chrono::seconds(10));
            res.set_content("late", "text/plain");
        });
        // Says back what it was sent, and answers with headers of its own.
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.status = 202;
            res.set_header("X-Method", req.method);
            res.set_header("X-Token", req.get_header_value("X-Token"));
            res.set_header("X-Sent-Type", req.get_header_value("Content-Type"));
            res.set_content(req.body, "text/plain");
        };
        server.Post("/echo", echo);
        server.Put("/echo", echo);
        server.Delete("/echo", echo);
        server.Get("/echo", echo);
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the client's cap, the smallest body that has to fail.
            res.set_content(std::string(CurlHttpClient::maxBodyBytes + 1, 'x'), "text/plain");
        });
        // Bound before the thread starts, so the port is known to url() without waiting for the
        // server.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // Stopping a server that has not started listening yet would leave it listening.
        for (int i = 0; i < 5000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The loop above gives up after 5000 sleeps of 1 ms, at least five seconds, and this turns
        // that into a failure.
        ASSERT_TRUE(server.is_running());
    }
    void TearDown() override {
        // Released before the server is stopped: a handler still waiting in /slow would otherwise
        // hold up the shutdown for the rest of its ten seconds.
        release.set_value();
        server.stop();
        // TearDown() also runs when SetUp() failed before starting the thread, and joining a
        // thread that never ran would throw. A running one must be joined, since destroying a
        // joinable std::thread ends the program.
        if (thread.joinable())
            thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Polls as a frame loop would, waiting on the network between polls; false if it never ends.
    static bool finish(CurlHttpClient& client, HttpRequest& request, double limitSeconds = 5) {
        // The steady clock keeps the deadline in place when the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!request.done()) {
            // done() is asked before the deadline, so a request that completes during the last
            // wait still counts as finished.
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            client.waitForActivity(0.05);
        }
        return true;
    }
};

TEST_F(CurlFixture, AnAnswerCarriesItsStatusAndBody) {
    struct Case {
        const char* path;
        int status;
        const char* body;
        // An error status fills this too, although the transfer itself went through and the status
        // and body are kept.
        const char* error;
    };
    const Case cases[] = {
        {"/price", 200, R"({"data":{"priceUsd":"123.45"}})", ""},
        {"/missing", 404, "gone", "HTTP status 404"},
    };
    CurlHttpClient client(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = client.get(url(c.path));
        ASSERT_TRUE(finish(client, *request));
        EXPECT_EQ(request->response().status, c.status);
        EXPECT_EQ(request->response().body, c.body);
        EXPECT_EQ(request->response().error, c.error);
    }
    EXPECT_EQ(client.inFlight(), 0);
}

TEST_F(CurlFixture, ACallSendsItsMethodHeadersAndBodyAndGetsTheAnswersHeaders) {
    struct Case {
        const char* method;
        // A std::string and not a C string, because the PUT body starts with a zero byte; its
        // explicit length of 3 keeps all three bytes.
        std::string body;
    };
    const Case cases[] = {
        {"POST", "a save line\n"},
        {"PUT", std::string("\0\x01\xff", 3)},  // bytes as they are
        {"DELETE", ""},
        {"GET", ""},
    };
    CurlHttpClient client(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto request = client.send(
            {c.method, url("/echo"), {{"X-Token", "t 1"}, {"Content-Type", "text/plain"}}, c.body});
        ASSERT_TRUE(finish(client, *request));
        const HttpResponse& response = request->response();
        EXPECT_EQ(response.status, 202);
        EXPECT_EQ(response.body, c.body);
        // The server sets `X-Method`, so finding it in lower case shows that the lookup ignores
        // case.
        ASSERT_TRUE(response.header("x-method"));
        EXPECT_EQ(*response.header("x-method"), c.method);
        ASSERT_TRUE(response.header("X-Token"));
        EXPECT_EQ(*response.header("X-Token"), "t 1");
        ASSERT_TRUE(response.header("X-Sent-Type"));
        EXPECT_EQ(*response.header("X-Sent-Type"), "text/plain");
        EXPECT_TRUE(response.header("Content-Length"));
    }
}

TEST_F(CurlFixture, AnErrorStatusKeepsItsHeaders) {
    CurlHttpClient client(5);
    auto request = client.get(url("/missing"));
    ASSERT_TRUE(finish(client, *request));
    ASSERT_TRUE(request->response().header("Content-Type"));
    EXPECT_EQ(*request->response().header("Content-Type"), "text/plain");
}

TEST_F(CurlFixture, RequestsRunSideBySide) {
    CurlHttpClient client(5);
    auto slow = client.get(url("/slow"));
    auto quick = client.get(url("/price"));
    // The slow request was started first, so a client that ran them one after the other would be
    // stuck behind it and this would fail.
    ASSERT_TRUE(finish(client, *quick));
    EXPECT_TRUE(quick->response().succeeded());
    EXPECT_FALSE(slow->done()) << "the slow answer is held until the end";
}

TEST_F(CurlFixture, ARefusedConnectionFailsWithoutAStatus) {
    // A port bound here but never listened on: refused, and no other process can take it meanwhile.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // The port was left at 0, which asks the system for a free one. This call writes the chosen
    // port back into `address` in network byte order, hence the ntohs() below.
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);

    CurlHttpClient client(5);
    auto request = client.get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/price");
    // Kept in a variable because a failed ASSERT returns from the test at once, which would skip
    // closing the socket.
    const bool finished = finish(client, *request);
    ::close(probe);
    ASSERT_TRUE(finished);
    EXPECT_EQ(request->response().status, 0);
    EXPECT_FALSE(request->response().succeeded());
    // Without its first letter the word matches `Connect` and `connect` alike, and the rest of
    // libcurl's wording is left open.
    EXPECT_NE(request->response().error.find("onnect"), std::string::npos) << request->response().error;
}

TEST_F(CurlFixture, TheClientGivesUpAfterItsOwnTimeOut) {
    CurlHttpClient client(0.2);
    auto request = client.get(url("/slow"));
    // The server holds the answer until the test ends: only the client's time-out can end it.
    ASSERT_TRUE(finish(client, *request));
    EXPECT_EQ(request->response().status, 0);
    EXPECT_FALSE(request->response().error.empty());
    // The request object still exists here, so a finished request stops counting as in flight
    // before it is destroyed.
    EXPECT_EQ(client.inFlight(), 0);
}

TEST_F(CurlFixture, AnAbandonedRequestLeavesTheClientUsable) {
    CurlHttpClient client(5);
    auto abandoned = client.get(url("/slow"));
    EXPECT_EQ(client.inFlight(), 1);
    // Destroying the request is how a caller abandons it: the count falls from 1 to 0 with no
    // polling in between.
    abandoned.reset();
    EXPECT_EQ(client.inFlight(), 0);
    auto request = client.get(url("/price"));
    ASSERT_TRUE(finish(client, *request));
    EXPECT_TRUE(request->response().succeeded());
}

TEST_F(CurlFixture, AnOversizedAnswerIsAFailedTransfer) {
    CurlHttpClient client(5);
    auto request = client.get(url("/huge"));
    ASSERT_TRUE(finish(client, *request));
    EXPECT_FALSE(request->response().succeeded());
    // Nothing of the body received before the cap was passed is handed on, so a caller cannot take
    // a cut-off answer for a whole one.
    EXPECT_TRUE(request->response().body.empty());
}

TEST_F(CurlFixture, ARequestMayOutliveItsClient) {
    std::unique_ptr<HttpRequest> request;
    {
        CurlHttpClient client(5);
        request = client.get(url("/slow"));
    }
    // The client is gone and the request was never answered, yet done() can still be asked and
    // says no. The reset() below then destroys the request without its client.
    EXPECT_FALSE(request->done());
    request.reset();
}

}  // namespace
