// The upstream client speaks HTTPS with the certificate checked against the system's trusted
// authorities, and accepts only base addresses it can ask. The TLS source is a loopback server
// with a certificate made for the test; OpenSSL's SSL_CERT_FILE makes it trusted or not.
#include "server/UpstreamClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// Runs an HTTPS server on loopback with a self-signed certificate made afresh for each test, and
// asks it through UpstreamClient. Each test sets SSL_CERT_FILE before creating the client, either
// to that certificate or to a file that does not exist, and so decides whether the server is
// trusted. The variable belongs to the whole process, so TearDown clears it for the tests that
// follow. The last test needs no server and only checks which base addresses are accepted.
class TlsUpstreamTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tycoon-tls-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            (folder_ / "key.pem").string() + "' -out '" + cert() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << "the openssl command is needed to make a certificate";
        server_ = std::make_unique<httplib::SSLServer>(cert().c_str(), (folder_ / "key.pem").c_str());
        ASSERT_TRUE(server_->is_valid());
        server_->Get("/v2/prices/BTC-USD/spot", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"data":{"amount":"64000.5"}})", "application/json");
        });
        // Bound before the thread starts, so baseUrl() has the port as soon as SetUp ends.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }

    void TearDown() override {
        ::unsetenv("SSL_CERT_FILE");
        // TearDown also runs when SetUp failed early, and then there is no thread to stop.
        if (thread_.joinable()) {
            // stop() has an effect only on a running server. Called too early it would be lost,
            // and the join would wait forever.
            while (!server_->is_running()) {
                std::this_thread::yield();
            }
            server_->stop();
            thread_.join();
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string cert() const { return (folder_ / "cert.pem").string(); }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

    std::filesystem::path folder_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = -1;
};

TEST_F(TlsUpstreamTest, ReadsAnAnswerOverHttpsFromATrustedSource) {
    ::setenv("SSL_CERT_FILE", cert().c_str(), 1);
    const auto reply = UpstreamClient(2000ms).get(baseUrl(), "/v2/prices/BTC-USD/spot");
    ASSERT_TRUE(reply.body) << reply.error;
    EXPECT_EQ(*reply.body, R"({"data":{"amount":"64000.5"}})");
}

TEST_F(TlsUpstreamTest, RefusesASourceWhoseCertificateIsNotTrusted) {
    // This file is never created, so it offers no certificate to trust the server by.
    const auto emptyStore = (folder_ / "none.pem").string();
    ::setenv("SSL_CERT_FILE", emptyStore.c_str(), 1);
    const auto reply = UpstreamClient(2000ms).get(baseUrl(), "/v2/prices/BTC-USD/spot");
    EXPECT_FALSE(reply.body.has_value());
    EXPECT_EQ(reply.error, "certificate not trusted");
}

TEST(UpstreamBaseUrl, AcceptsOnlyAddressesItCanAsk) {
    // A port, a closing slash and a path are each allowed.
    for (const char* url : {"https://api.coinbase.com", "http://127.0.0.1:9000", "http://127.0.0.1:9000/",
                            "https://mirror.example/prices/", "http://localhost:1"}) {
        EXPECT_TRUE(UpstreamClient::isValidBaseUrl(url)) << url;
    }
    // Refused are a missing or different scheme, an empty host, a port that is empty, not a number
    // or too long, and a query, fragment, space or backslash.
    for (const char* url :
         {"", "api.coinbase.com", "ftp://127.0.0.1", "http://", "http://:80",
          "http://127.0.0.1:", "http://127.0.0.1:port", "http://127.0.0.1:123456", "http://host/path?query=1",
          "http://host/#top", "http://us er@host", "http://host\\x"}) {
        EXPECT_FALSE(UpstreamClient::isValidBaseUrl(url)) << url;
    }
}

}  // namespace
