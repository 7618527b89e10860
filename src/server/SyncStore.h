// Where the synced games are kept: for each code (by its hash, never the code) the last versions
// of its save. The conditional write is atomic in the store itself, so any number of servers may
// share one store. Every call may come from any thread; none throws.
#pragma once

#include "server/SyncSave.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SyncStore {
public:
    // Versions kept per code; older ones go as new ones come in.
    static constexpr std::int64_t versionsKept = 10;

    enum class Outcome {
        done,     // created, read, written or forgotten
        missing,  // no such code
        stale,    // a write against a version that is no longer the latest
        taken,    // create: the hash is in use already (a code drawn twice)
        failed,   // the store cannot be reached or written; logged by the store
    };

    struct Result {
        Outcome outcome = Outcome::failed;
        // done: the version read or written; stale: the latest one.
        std::optional<SyncVersion> latest;
    };

    virtual ~SyncStore() = default;

    // A new code with `save` as its version 1.
    virtual Result create(const std::string& codeHash, const SyncSave& save) = 0;
    // The latest version; a read counts as a use of the code.
    virtual Result latest(const std::string& codeHash, std::int64_t nowMs) = 0;
    // `save` as the version after `baseVersion`, only while `baseVersion` is the latest.
    virtual Result write(const std::string& codeHash, std::int64_t baseVersion, const SyncSave& save) = 0;
    // The versions kept of a code, oldest first; nothing on a failure.
    virtual std::optional<std::vector<std::int64_t>> versions(const std::string& codeHash) = 0;
    // The code and every version of it.
    virtual Outcome forget(const std::string& codeHash) = 0;
    // Forgets every code neither read nor written since `cutoffMs`; how many, or nothing on a failure.
    virtual std::optional<std::int64_t> forgetUnusedSince(std::int64_t cutoffMs) = 0;
};
