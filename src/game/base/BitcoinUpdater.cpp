/*
 * Polls a price service over HTTP on a real-time timer and keeps the last valid price for display.
 * Each tick starts a request and a routine that checks it until it is done; a good answer then
 * sets bitcoinValue and rewrites the label. A failed request or a rejected answer leaves the
 * earlier price standing.
 */
#include "game/base/BitcoinUpdater.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/base/BigAmount.h"
#include "game/base/ShortestText.h"
#include "host/AppHost.h"
#include "host/Element.h"
#include "host/Http.h"
#include "host/Log.h"

namespace {

// Plain decimals and exponents only: the number reader would also take hexadecimal.
bool looksDecimal(const std::string& text) {
    // Checks characters, not their order: "1e-3" passes and so does "1-e", which is left to
    // parseDouble, while "0x1F", "inf" and "nan" stop here.
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return false;
    }
    return true;
}

}  // namespace

void BitcoinUpdater::Start() {
    bitcoinValue = 0;
    if (!host_)
        return;
    host_->timers().every(TimeBase::Real, 0, refreshInterval, [this] { UpdateBitcoinValue(); });
}

void BitcoinUpdater::UpdateBitcoinValue() {
    HttpClient* http = host_ ? host_->platform().http : nullptr;
    if (!http)
        return;  // a platform without HTTP has no price feed
    std::shared_ptr<HttpRequest> request = http->get(priceUrl);
    // The lambda's copy of the shared pointer keeps the request alive between steps, until the
    // routine is dropped.
    host_->startRoutine([this, request] { return FetchBitcoinValue(*request); });
}

bool BitcoinUpdater::FetchBitcoinValue(HttpRequest& request) {
    if (!request.done())
        return false;
    const HttpResponse& response = request.response();
    if (!response.succeeded()) {
        host_->platform().log.error("Error: " + response.error);
        // True ends the routine: a failed request is not retried, the next tick asks anew.
        return true;
    }
    if (std::optional<double> price = parsePriceAnswer(response.body)) {
        bitcoinValue = *price;
        UpdateBitcoinText();
    }
    return true;
}

void BitcoinUpdater::UpdateBitcoinText() {
    if (bitcoinText)
        bitcoinText->setText("1 BTC =  $" + BigAmount(bitcoinValue).toFixed(2) + " Cash");
}

std::optional<double> BitcoinUpdater::parsePriceAnswer(const std::string& body) {
    // With exceptions off, malformed text gives a discarded value, which is_object() rejects.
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
    return *value + 0.0;  // -0 reads as 0
}
