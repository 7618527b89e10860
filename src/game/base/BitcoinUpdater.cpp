/*
 * Fetches a bitcoin price over HTTP at intervals, shows it and decides whether it is recent enough
 * to sell at. Start restores the price kept in preferences, then sets two timers: one sends a
 * request and polls it as a routine until it is done, the other rechecks the price's age. A valid
 * answer replaces the price and its time together, and a positive one is also kept for the next
 * start. A failed round changes neither, so the old price simply ages until it is marked old and
 * then stops being sellable. Ages are measured with now(), which prefers the server's clock.
 */
#include "game/base/BitcoinUpdater.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/base/BigAmount.h"
#include "game/base/ServerTime.h"
#include "game/base/ShortestText.h"
#include "host/AppHost.h"
#include "host/Element.h"
#include "host/Http.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/WallClock.h"

namespace {

// Plain decimals and exponents only: the number reader would also take hexadecimal.
bool looksDecimal(const std::string& text) {
    // Tests characters, not order: "0x1F", "nan" and "inf" fail on their letters, while "1-2" or
    // an empty text passes and is left to parseDouble.
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return false;
    }
    return true;
}

constexpr double ageCheckSeconds = 1.0;

// "14:05" on the day of `now`, "28 Feb 14:05" on another; both in the device's time zone.
std::string localWhen(const WallClock& clock, DateTime at, DateTime now) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The offset is added to the ticks before formatting, so the ISO text carries local digits at
    // fixed places: in "2025-02-28T14:05:00" the date is the first 10 characters and the clock
    // face the 5 from position 11.
    const std::string local = DateTime{at.ticks + clock.localOffsetTicks(at)}.toIso8601();
    const std::string today = DateTime{now.ticks + clock.localOffsetTicks(now)}.toIso8601();
    const std::string clockFace = local.substr(11, 5);
    if (local.compare(0, 10, today, 0, 10) == 0)
        return clockFace;
    // Going through int drops the leading zero: "05" gives day 5, and month "02" gives index 1,
    // "Feb".
    const int day = std::stoi(local.substr(8, 2));
    const int month = std::stoi(local.substr(5, 2));
    return std::to_string(day) + " " + months[month - 1] + " " + clockFace;
}

}  // namespace

void BitcoinUpdater::Start() {
    bitcoinValue = 0;
    priceTime.reset();
    failedRounds = 0;
    if (!host_)
        return;
    // Must follow the resets above: it returns without touching the fields when nothing usable was
    // kept, which leaves the price at 0 and so not sellable.
    startFromKeptPrice();
    host_->timers().every(TimeBase::Real, 0, refreshInterval, [this] { UpdateBitcoinValue(); });
    host_->timers().every(TimeBase::Real, ageCheckSeconds, ageCheckSeconds, [this] { UpdatePriceAge(); });
}

// Both the stamping of a price and the measuring of its age come through here, so the two agree on
// a clock.
DateTime BitcoinUpdater::now() const {
    if (serverTime)
        return serverTime->now();
    return host_ ? host_->platform().clock.utcNow() : DateTime{};
}

// Needs host_, which Start has checked. Price and time count only as a pair: if either is absent
// or unreadable, neither is used.
void BitcoinUpdater::startFromKeptPrice() {
    const Preferences& preferences = host_->platform().preferences;
    const std::optional<double> price = parseDouble(preferences.getString(keptPriceKey));
    const std::optional<DateTime> time = DateTime::parseIso8601(preferences.getString(keptPriceTimeKey));
    if (!price || !std::isfinite(*price) || *price <= 0 || !time)
        return;
    // One that no longer sells is not worth showing as the price either.
    if (now().secondsSince(*time) > sellableSeconds)
        return;
    bitcoinValue = *price;
    priceTime = time;
    UpdateBitcoinText();
    UpdatePriceAge();
}

void BitcoinUpdater::keep(const std::string& priceText, DateTime time) {
    Preferences& preferences = host_->platform().preferences;
    preferences.setString(keptPriceKey, priceText);
    preferences.setString(keptPriceTimeKey, time.toIso8601());
}

void BitcoinUpdater::UpdateBitcoinValue() {
    HttpClient* http = host_ ? host_->platform().http : nullptr;
    if (!http)
        return;  // a platform without HTTP has no price feed
    // The routine's lambda holds a share of the request, which keeps it alive between polls after
    // this method has returned.
    std::shared_ptr<HttpRequest> request = http->get(priceUrl);
    host_->startRoutine([this, request] { return FetchBitcoinValue(*request); });
}

// Returns false to be polled again and true once the round is over, whether it succeeded or
// failed.
bool BitcoinUpdater::FetchBitcoinValue(HttpRequest& request) {
    if (!request.done())
        return false;
    const HttpResponse& response = request.response();
    // Comes before the success check, so an error reply with a Date header still sets the clock,
    // and before the price is stamped with now().
    learnServerTime(response);
    if (!response.succeeded()) {
        host_->platform().log.error("Error: " + response.error);
        ++failedRounds;
        return true;
    }
    const std::optional<PriceAnswer> answer = parsePriceAnswer(response.body);
    if (!answer) {
        ++failedRounds;
        return true;
    }
    failedRounds = 0;
    bitcoinValue = answer->priceUsd;
    // A fresh answer is the price now, however long the server's cache has held it; one the server
    // kept through an outage is as old as its quote.
    priceTime =
        answer->stale && answer->timestampMs ? DateTime::fromUnixMicros(*answer->timestampMs * 1000) : now();
    // A price of 0 is shown but not kept, so the last positive price stays in preferences.
    if (bitcoinValue > 0)
        keep(shortestText(bitcoinValue), *priceTime);
    UpdateBitcoinText();
    UpdatePriceAge();
    return true;
}

void BitcoinUpdater::learnServerTime(const HttpResponse& response) {
    if (!serverTime || response.status == 0)
        return;
    if (const std::string* date = response.header("Date")) {
        if (const std::optional<DateTime> serverNow = DateTime::parseHttpDate(*date))
            serverTime->learn(*serverNow);
    }
}

void BitcoinUpdater::UpdateBitcoinText() {
    if (bitcoinText)
        bitcoinText->setText("1 BTC =  $" + BigAmount(bitcoinValue).toFixed(2) + " Cash");
}

std::optional<double> BitcoinUpdater::priceAgeSeconds() const {
    if (!priceTime)
        return std::nullopt;
    return now().secondsSince(*priceTime);
}

// The limit itself still sells, matching startFromKeptPrice, which drops a price only past it.
bool BitcoinUpdater::priceSellable() const {
    if (bitcoinValue <= 0)
        return false;
    const std::optional<double> age = priceAgeSeconds();
    return !age || *age <= sellableSeconds;  // an untimed price is one a test set
}

// Runs on a timer as well as after each answer, because a price grows old precisely when no
// answers arrive.
void BitcoinUpdater::UpdatePriceAge() {
    if (!priceAgeText)
        return;
    const std::optional<double> age = priceAgeSeconds();
    // Two intervals let a single missed round pass unremarked. A true result also implies that
    // priceTime is set, which the dereference below relies on.
    const bool old = bitcoinValue > 0 && age && *age > 2.0 * refreshInterval;
    priceAgeText->setShown(old);
    if (old && host_) {
        priceAgeText->setText("Price from " + localWhen(host_->platform().clock, *priceTime, now()) +
                              ": the price service is not answering");
    }
}

std::vector<StateField> BitcoinUpdater::stateFields() {
    return {
        stateField("refreshInterval", refreshInterval),
        stateField("failedRounds", failedRounds),
    };
}

std::optional<BitcoinUpdater::PriceAnswer> BitcoinUpdater::parsePriceAnswer(const std::string& body) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and fails the next test.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object())
        return std::nullopt;  // also a text that is not JSON
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object())
        return std::nullopt;
    const auto price = data->find("priceUsd");
    if (price == data->end() || !price->is_string())
        return std::nullopt;
    const std::string& text = price->get_ref<const std::string&>();
    if (!looksDecimal(text))
        return std::nullopt;
    const std::optional<double> value = parseDouble(text);
    // A negative price would make every sale cost Cash.
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    PriceAnswer out;
    out.priceUsd = *value + 0.0;  // -0 reads as 0
    // A time that is no whole number of milliseconds within the years a clock shows is left out.
    if (const auto stamp = answer.find("timestamp"); stamp != answer.end() && stamp->is_number_integer()) {
        const auto ms = stamp->get<int64_t>();
        // The upper bound also keeps the later conversion to microseconds near 2.5e17 at most,
        // well inside 64 bits. An unsigned stamp too large for int64_t turns negative in the
        // conversion and is dropped here.
        if (ms > 0 && ms < 253'402'300'800'000)  // before the year 10000
            out.timestampMs = ms;
    }
    const auto stale = answer.find("stale");
    // A missing or non-boolean flag counts as fresh, so the price is then dated now().
    out.stale = stale != answer.end() && stale->is_boolean() && stale->get<bool>();
    return out;
}
