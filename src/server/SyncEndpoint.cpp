/*
 * Answers the sync address: answer() picks a handler by HTTP method, and the handler turns the
 * request into a store call and the store's outcome into a status, JSON body and ETag. Before the
 * handler runs come the retention sweep, if due, and for writes the origin check and the client's
 * write budget. Requests about an existing code pass through codeOf(), where malformed codes spend
 * from the same miss budget as unknown ones. The store is given a code's hash, and the code itself
 * is sent out only in the answer to create().
 */
#include "server/SyncEndpoint.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace http = boost::beast::http;

namespace {

// In 64 bits, as are its products: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
constexpr std::int64_t dayMs = 24 * 3600 * 1000;
// Retention runs at most this often, on a request's thread.
constexpr std::int64_t sweepEveryMs = 3600 * 1000;
// A store that does not answer is asked again by the client after this long.
constexpr const char* retryStore = "5";
// A new code is drawn again this many times when the one drawn is taken (never seen in practice:
// 128 random bits).
constexpr int drawsPerCreate = 3;

nlohmann::json summaryJson(const SaveSummary& summary) {
    return {{"level", summary.level},
            {"cash", summary.cash},
            {"btc", summary.btc},
            {"rebirths", summary.rebirths}};
}

// The save's text is left out, so answers to writes and conflicts stay small; read() adds it
// itself.
nlohmann::json versionJson(const SyncVersion& version) {
    return {{"version", version.version},
            {"summary", summaryJson(version.save.summary)},
            {"receivedAt", version.save.receivedMs}};
}

SyncEndpoint::Answer error(unsigned status, std::string_view why) {
    return {status, nlohmann::json{{"error", why}}.dump(), {}, {}};
}

SyncEndpoint::Answer storeDown() {
    auto answer = error(503, "the synced games cannot be reached; try again later");
    answer.headers.emplace_back("Retry-After", retryStore);
    return answer;
}

std::string etagOf(std::int64_t version) {
    return "\"" + std::to_string(version) + "\"";
}

// If-Match: "7" (as the read's ETag gives it), or 7.
std::optional<std::int64_t> versionIn(std::string_view text) {
    // At least two characters, so a lone quote is not taken for both ends of a pair. "7" in quotes
    // or bare gives 7. An empty text, 0, a negative number, a weak tag (W/"7") and 7x are refused,
    // the last because parsing must reach the end of the text.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    std::int64_t version = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (ec != std::errc{} || end != text.data() + text.size() || version < 1) {
        return std::nullopt;
    }
    return version;
}

}  // namespace

struct SyncEndpoint::Handler {
    http::verb method;
    bool writes;  // counted as a write and held to the game's origin
    Answer (SyncEndpoint::*run)(const HttpSession::Request&, const std::string& client);
};

// Built on the first call and shared by all endpoints afterwards; the language makes that first
// construction thread-safe.
const std::vector<SyncEndpoint::Handler>& SyncEndpoint::handlers() {
    // method, writes, handler
    static const std::vector<Handler> table{
        {http::verb::post, true, &SyncEndpoint::create},
        {http::verb::get, false, &SyncEndpoint::read},
        {http::verb::put, true, &SyncEndpoint::write},
        {http::verb::delete_, true, &SyncEndpoint::forget},
    };
    return table;
}

// The budgets are built from `limits_`, as the parameter has been moved from, so `limits_` must be
// declared before them. Each interval is the period divided by its limit, so neither limit may be
// zero: 30 writes a minute give 2000 ms.
SyncEndpoint::SyncEndpoint(SyncStore& store, const SyncSaveReader& reader, Limits limits, ServerLog& log,
                           const ServerClock& clock)
    : store_(store),
      reader_(reader),
      limits_(std::move(limits)),
      log_(log),
      clock_(clock),
      writes_(limits_.writesPerMinute, std::chrono::milliseconds(60'000) / limits_.writesPerMinute, clock),
      misses_(limits_.missesPerHour, std::chrono::milliseconds(3'600'000) / limits_.missesPerHour, clock) {}

SyncEndpoint::Answer SyncEndpoint::answer(const HttpSession::Request& request, const std::string& client) {
    const auto& table = handlers();
    const auto handler = std::find_if(table.begin(), table.end(),
                                      [&](const Handler& h) { return h.method == request.method(); });
    if (handler == table.end()) {
        auto refused = error(405, "the sync address takes GET, POST, PUT and DELETE");
        refused.headers.emplace_back("Allow", "GET, POST, PUT, DELETE");
        return refused;
    }
    forgetUnused();
    if (handler->writes) {
        // Checked before the budget, so requests sent by another site's page do not use up the
        // writes of the visitor's address.
        if (!fromOwnOrigin(request)) {
            return error(403, "a write from another site's page");
        }
        if (!writes_.take(client)) {
            return tooMany(writes_, client, "too many writes from this address; try again later");
        }
    }
    return (this->*handler->run)(request, client);
}

SyncEndpoint::Answer SyncEndpoint::create(const HttpSession::Request& request, const std::string&) {
    std::string why;
    const auto save = saveOf(request, why);
    if (!save) {
        return error(400, why);
    }
    for (int draw = 0; draw < drawsPerCreate; ++draw) {
        const auto code = SyncCode::generate();
        if (!code) {
            log_.error("synced games: the system's random source gives nothing");
            return storeDown();
        }
        const auto result = store_.create(code->hash(), *save);
        // The hash is already in use, so only the code is drawn again; the save was checked once,
        // before the loop. If every draw is taken, the client gets the same 503 as for a store
        // that is down.
        if (result.outcome == SyncStore::Outcome::taken) {
            continue;
        }
        if (result.outcome != SyncStore::Outcome::done) {
            return storeDown();
        }
        auto body = versionJson(*result.latest);
        body["code"] = code->text();
        return {201, body.dump(), {{"ETag", etagOf(result.latest->version)}}, "code " + code->logName()};
    }
    return storeDown();
}

SyncEndpoint::Answer SyncEndpoint::read(const HttpSession::Request& request, const std::string& client) {
    auto code = codeOf(request, client);
    // The refusal is already complete, so it is moved out as it is. Otherwise `found` refers into
    // `code`, which must live until the end of the method.
    if (auto* refused = std::get_if<Answer>(&code)) {
        return std::move(*refused);
    }
    const SyncCode& found = std::get<SyncCode>(code);
    const auto result = store_.latest(found.hash(), clock_.unixMs());
    if (result.outcome == SyncStore::Outcome::missing) {
        return unknownCode(client, found);
    }
    if (result.outcome != SyncStore::Outcome::done) {
        return storeDown();
    }
    auto body = versionJson(*result.latest);
    body["save"] = result.latest->save.text;
    return {200, body.dump(), {{"ETag", etagOf(result.latest->version)}}, "code " + found.logName()};
}

// Replaces a save only if the client started from the latest version. When two devices both read
// version 7 and both send If-Match "7", the first is stored and the second gets 409 with the
// summary and ETag of the version now latest, so it can choose what to do.
SyncEndpoint::Answer SyncEndpoint::write(const HttpSession::Request& request, const std::string& client) {
    auto code = codeOf(request, client);
    if (auto* refused = std::get_if<Answer>(&code)) {
        return std::move(*refused);
    }
    const SyncCode& found = std::get<SyncCode>(code);
    const std::string note = "code " + found.logName();
    // A missing header reads as an empty text, which versionIn() refuses, so a write cannot skip
    // the version check by leaving If-Match out.
    const auto base = versionIn(request[http::field::if_match]);
    if (!base) {
        auto refused = error(400, "If-Match must name the version the save was based on");
        refused.logNote = note;
        return refused;
    }
    std::string why;
    const auto save = saveOf(request, why);
    if (!save) {
        auto refused = error(400, why);
        refused.logNote = note;
        return refused;
    }
    const auto result = store_.write(found.hash(), *base, *save);
    switch (result.outcome) {
        case SyncStore::Outcome::done:
            return {
                200, versionJson(*result.latest).dump(), {{"ETag", etagOf(result.latest->version)}}, note};
        case SyncStore::Outcome::stale: {
            auto body = versionJson(*result.latest);
            body["error"] = "another device has saved since: version " +
                            std::to_string(result.latest->version) + " is the latest";
            return {409, body.dump(), {{"ETag", etagOf(result.latest->version)}}, note};
        }
        case SyncStore::Outcome::missing:
            return unknownCode(client, found);
        default:
            return storeDown();
    }
}

SyncEndpoint::Answer SyncEndpoint::forget(const HttpSession::Request& request, const std::string& client) {
    auto code = codeOf(request, client);
    if (auto* refused = std::get_if<Answer>(&code)) {
        return std::move(*refused);
    }
    const SyncCode& found = std::get<SyncCode>(code);
    switch (store_.forget(found.hash())) {
        case SyncStore::Outcome::done:
            // A 204 carries no body, so there is no JSON here.
            return {204, {}, {}, "code " + found.logName()};
        case SyncStore::Outcome::missing:
            return unknownCode(client, found);
        default:
            return storeDown();
    }
}

bool SyncEndpoint::fromOwnOrigin(const HttpSession::Request& request) const {
    const auto found = request.find(http::field::origin);
    if (found == request.end()) {
        // Browsers send Origin with every write; a client without one is no page of another site.
        return true;
    }
    const std::string_view origin = found->value();
    // Configured origins replace the comparison with Host altogether, and must match character for
    // character.
    if (!limits_.origins.empty()) {
        return std::find(limits_.origins.begin(), limits_.origins.end(), origin) != limits_.origins.end();
    }
    const std::string_view host = request[http::field::host];
    if (host.empty()) {
        return false;
    }
    for (const std::string_view scheme : {"http://", "https://"}) {
        // Host does not tell the scheme, so both are tried. The lengths must add up as well: for
        // Host "game:8080" an http origin has 7 + 9 = 16 characters. Without that, a longer name
        // that merely ends in the host would pass.
        if (origin.size() == scheme.size() + host.size() && origin.starts_with(scheme) &&
            origin.ends_with(host)) {
            return true;
        }
    }
    return false;
}

// Gives either the parsed code or a finished refusal for the caller to return. A missing header
// spends no miss. Once the budget is used up, even a correct code is refused until the wait is
// over.
std::variant<SyncCode, SyncEndpoint::Answer> SyncEndpoint::codeOf(const HttpSession::Request& request,
                                                                  const std::string& client) {
    const auto header = request.find("Sync-Code");
    if (header == request.end()) {
        return error(400, "the Sync-Code header names the code");
    }
    // Checked before the store is asked: a client that has guessed too often costs nothing more.
    if (!misses_.allows(client)) {
        return tooMany(misses_, client, "too many unknown codes from this address; try again later");
    }
    auto code = SyncCode::parse(header->value());
    if (!code) {
        // A typo counts as a miss too, though the check symbols reveal it without asking the
        // store.
        misses_.take(client);
        return error(400, "not a sync code (check it for a typo)");
    }
    return *code;
}

SyncEndpoint::Answer SyncEndpoint::unknownCode(const std::string& client, const SyncCode& code) {
    misses_.take(client);
    auto answer = error(404, "no game is synced under this code");
    answer.logNote = "code " + code.logName();
    return answer;
}

SyncEndpoint::Answer SyncEndpoint::tooMany(ClientBudget& budget, const std::string& client,
                                           std::string_view what) {
    auto answer = error(429, what);
    // At least 1, so a wait that comes out as 0 does not invite the client to retry at once.
    answer.headers.emplace_back("Retry-After",
                                std::to_string(std::max<long>(1, budget.wait(client).count())));
    return answer;
}

std::optional<SyncSave> SyncEndpoint::saveOf(const HttpSession::Request& request, std::string& error) const {
    std::string reason;
    const auto summary = reader_.read(request.body(), reason);
    if (!summary) {
        error = "not a save the game would load: " + reason;
        return std::nullopt;
    }
    // The body is kept as received, stamped with the server's time rather than one the client
    // names. `error` is written only on failure.
    return SyncSave{request.body(), *summary, clock_.unixMs()};
}

void SyncEndpoint::forgetUnused() {
    const std::int64_t now = clock_.unixMs();
    std::int64_t last = lastSweepMs_.load();
    // Requests arriving together may all see the sweep as due, but only one exchange from the same
    // `last` succeeds; the rest carry on. The time is stored before the sweep, so one that fails
    // is not tried again for an hour.
    if (now - last < sweepEveryMs || !lastSweepMs_.compare_exchange_strong(last, now)) {
        return;
    }
    const auto keepMs = static_cast<std::int64_t>(limits_.keepDays) * dayMs;
    // An empty result and a count of 0 both pass without a log line, and neither affects the
    // request being answered.
    if (const auto forgotten = store_.forgetUnusedSince(now - keepMs); forgotten && *forgotten > 0) {
        log_.info("synced games: forgot " + std::to_string(*forgotten) + " codes unused for " +
                  std::to_string(limits_.keepDays) + " days");
    }
}
