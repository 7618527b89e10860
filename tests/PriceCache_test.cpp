// The price cache: one upstream round per period at most, one shared round for concurrent
// requests, failures held briefly, and never an old price once its period is over.
#include "server/PriceCache.h"

#include "server/FakeServerClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class PriceCacheTest : public testing::Test {
protected:
    PriceCache makeCache(std::chrono::milliseconds freshFor) {
        return PriceCache([this] { return fetch(); }, freshFor, clock_);
    }

    std::optional<PriceQuote> fetch() {
        ++calls_;
        if (answers_.empty()) {
            return std::nullopt;
        }
        auto next = answers_.front();
        answers_.erase(answers_.begin());
        return next;
    }

    static PriceQuote quote(std::string price) { return PriceQuote{std::move(price), "coinbase", 1}; }

    FakeServerClock clock_;
    std::atomic<int> calls_{0};
    std::vector<std::optional<PriceQuote>> answers_;
};

TEST_F(PriceCacheTest, ReusesAnAnswerForItsPeriodThenAsksAgain) {
    answers_ = {quote("100.5"), quote("101.5")};
    auto cache = makeCache(5000ms);
    EXPECT_EQ(cache.get()->priceUsd, "100.5");
    clock_.advance(4999ms);
    EXPECT_EQ(cache.get()->priceUsd, "100.5");
    EXPECT_EQ(calls_, 1);
    clock_.advance(1ms);
    EXPECT_EQ(cache.get()->priceUsd, "101.5");
    EXPECT_EQ(calls_, 2);
}

TEST_F(PriceCacheTest, NeverServesTheOldPriceAfterAFailedRound) {
    answers_ = {quote("100.5"), std::nullopt, quote("102.5")};
    auto cache = makeCache(5000ms);
    ASSERT_TRUE(cache.get());
    clock_.advance(5000ms);
    EXPECT_FALSE(cache.get().has_value());
    EXPECT_EQ(calls_, 2);
}

TEST_F(PriceCacheTest, HoldsAFailedRoundForASecondOnly) {
    answers_ = {std::nullopt, quote("102.5")};
    auto cache = makeCache(5000ms);
    EXPECT_FALSE(cache.get().has_value());
    clock_.advance(PriceCache::failureHold - 1ms);
    EXPECT_FALSE(cache.get().has_value());
    EXPECT_EQ(calls_, 1);
    clock_.advance(1ms);
    EXPECT_EQ(cache.get()->priceUsd, "102.5");
    EXPECT_EQ(calls_, 2);
}

TEST_F(PriceCacheTest, AThrowingRoundCountsAsFailed) {
    auto cache =
        PriceCache([]() -> std::optional<PriceQuote> { throw std::runtime_error("boom"); }, 5000ms, clock_);
    EXPECT_FALSE(cache.get().has_value());
}

TEST_F(PriceCacheTest, ZeroPeriodStillAsksOncePerRequest) {
    answers_ = {quote("1.5"), quote("2.5")};
    auto cache = makeCache(0ms);
    EXPECT_EQ(cache.get()->priceUsd, "1.5");
    EXPECT_EQ(cache.get()->priceUsd, "2.5");
    EXPECT_EQ(calls_, 2);
}

// Fifty requests arrive while one round is under way: they all wait for it and nobody asks again.
// The round runs on the cache's thread, so the request that started it waits like the others.
// The round is held open until every request is seen waiting (or a second round starts,
// which is the fault this looks for), then released.
class SharedRoundTest : public PriceCacheTest, public testing::WithParamInterface<bool> {};

TEST_P(SharedRoundTest, ConcurrentRequestsShareOneRound) {
    const bool succeeds = GetParam();
    constexpr std::size_t requests = 50;
    std::promise<void> release;
    const auto released = release.get_future().share();
    PriceCache cache(
        [&]() -> std::optional<PriceQuote> {
            ++calls_;
            released.wait();
            return succeeds ? std::optional(quote("64000.25")) : std::nullopt;
        },
        5000ms, clock_);

    std::vector<std::future<std::optional<PriceQuote>>> answers;
    for (std::size_t i = 0; i < requests; ++i) {
        answers.push_back(std::async(std::launch::async, [&cache] { return cache.get(); }));
    }
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (cache.waiting() < requests && calls_ < 2 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::yield();
    }
    EXPECT_EQ(cache.waiting(), requests);
    release.set_value();
    for (auto& answer : answers) {
        const auto got = answer.get();
        ASSERT_EQ(got.has_value(), succeeds);
        if (succeeds) {
            EXPECT_EQ(got->priceUsd, "64000.25");
        }
    }
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(cache.waiting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SharedRoundTest, testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Price" : "NoPrice"; });

}  // namespace
