// HttpSyncService: the sync server's API at one address (`syncUrl`). POST creates a code for the
// save in the body, GET reads the latest save of the code, PUT writes one if its If-Match is still
// the latest version, DELETE forgets the code. The code travels in the Sync-Code header only,
// never in the address, so no log or cache on the way keeps it.
#pragma once

#include <string>

#include "game/sync/SyncService.h"

class HttpClient;

class HttpSyncService : public SyncService {
public:
    static constexpr const char* codeHeader = "Sync-Code";

    // `http` outlives the service.
    HttpSyncService(HttpClient& http, std::string url) : http_(http), url_(std::move(url)) {}

    std::unique_ptr<SyncCall> create(const std::string& save) override;
    std::unique_ptr<SyncCall> read(const std::string& code) override;
    std::unique_ptr<SyncCall> write(const std::string& code, int64_t baseVersion, const std::string& save,
                                    bool outlivesPage) override;
    std::unique_ptr<SyncCall> forget(const std::string& code) override;

private:
    HttpClient& http_;
    std::string url_;
};

// What an answer of the server means for the game; public for the tests of its table of statuses.
SyncAnswer syncAnswerOf(int status, const std::string& body, const std::string& transportError);
