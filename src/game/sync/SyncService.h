// SyncService: the server that keeps one game for every device of a player, seen by the game as
// four calls on a sync code. Each call starts at once and is polled once a frame until it is done,
// like an HTTP request; the one implementation over HTTP keeps the paths and headers in one place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/DateTime.h"

struct SyncAnswer {
    enum class Outcome {
        Done,         // created, read, written or forgotten
        Stale,        // a write against a version another device has moved past
        Missing,      // the server knows no such code
        Unreachable,  // no answer, or one that says to try again later (5xx, 429): retried
        Refused,      // an answer that trying again will not change (400, 403, 413): not retried
    };
    Outcome outcome = Outcome::Unreachable;
    std::string code;  // create: the new code
    // Done: the version created, read or written; Stale: the latest one.
    int64_t version = 0;
    std::string save;                    // read: the save line of that version
    std::optional<DateTime> receivedAt;  // read: when the server received it
    std::string error;                   // what went wrong, for the log; never holds the code
};

class SyncCall {
public:
    virtual ~SyncCall() = default;
    virtual bool done() = 0;
    // Only meaningful once done.
    virtual const SyncAnswer& answer() const = 0;
};

class SyncService {
public:
    virtual ~SyncService() = default;
    // A new code whose first version is `save`.
    virtual std::unique_ptr<SyncCall> create(const std::string& save) = 0;
    // The latest version of the code.
    virtual std::unique_ptr<SyncCall> read(const std::string& code) = 0;
    // `save` as the version after `baseVersion`, refused as stale once another device moved past
    // it. `outlivesPage`: the page may close before the answer comes, and the write must still go.
    virtual std::unique_ptr<SyncCall> write(const std::string& code, int64_t baseVersion,
                                            const std::string& save, bool outlivesPage) = 0;
    // The code and every version of it.
    virtual std::unique_ptr<SyncCall> forget(const std::string& code) = 0;
};
