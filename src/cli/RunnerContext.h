// What the runner's commands work on: the platform services the runner made (scripted or real),
// the host with its game screen, and the helpers the commands share.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "cli/Runner.h"
#include "game/base/BaseSystem.h"
#include "game/base/PlayerFields.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Http.h"
#include "host/Log.h"
#include "host/Network.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/UrlOpener.h"
#include "host/WallClock.h"
#include "host/native/CurlHttpClient.h"
#include "host/native/OpenSslCrypto.h"
#include "host/testing/RecordingAudio.h"
#include "host/testing/ScriptedAdService.h"
#include "host/testing/ScriptedHttpClient.h"

// A command's failure: the exit status (1 an expectation, 2 a bad command) and the message.
struct RunnerFailure {
    int status;
    std::string message;
};

struct RunnerContext {
    RunnerOptions options;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<MemoryPreferences> preferences;  // the native store is one too
    OpenSslCrypto crypto;
    FakeClock clock;
    Random random;
    Log log;
    SwitchableNetwork network;
    RecordingUrlOpener urls;
    RecordingAudio audio;
    // Holds the game screen's load while a script drives it (`load-progress`, `load-done`).
    std::shared_ptr<LoadGate> loadGate = std::make_shared<LoadGate>();
    ScriptedAdService ads;  // before the host: the game screen's advert goes before the service
    // Declared before the host, so no request outlives its client.
    std::unique_ptr<HttpClient> http;
    ScriptedHttpClient* scriptedHttp = nullptr;  // without --live-http
    CurlHttpClient* liveHttp = nullptr;          // with --live-http
    HttpHeaders nextAnswerHeaders;               // `http-header` lines for the next `http` answer
    size_t callsShown = 0;                       // the scripted calls `requests` has printed
    std::unique_ptr<AppHost> host;
    std::shared_ptr<GameSceneConfig> config;
    std::ostream* out = nullptr;

    Screen& screen() { return *host->screen(); }
    // Each throws a RunnerFailure with status 2 while the loading screen is still up.
    BaseSystem& base();
    Controller* controller(const std::string& name) { return host->controller(name); }
    bool loading() { return screen().name() != gameSceneName; }
    // Lets the held load complete and runs frames of `seconds` until the game screen is shown.
    void finishLoad(double seconds);

    // Each throws a RunnerFailure with status 2 for what does not exist or does not parse.
    Element& element(const std::string& address);
    const FieldInfo& field(const std::string& name);
    double number(const std::string& text, const char* what);

    void frames(long count, double seconds);
};

// One command's words: the first word after the verb, and the rest of the line after it.
struct RunnerArgs {
    std::string rest;   // everything after the verb
    std::string first;  // its first word
    std::string tail;   // what follows that word
};

// One runner command: its verb, its usage line for `tycoon script --help`, and what it does.
struct RunnerVerb {
    const char* verb;
    const char* usage;
    void (*run)(RunnerContext& context, const RunnerArgs& args);
};

const std::vector<RunnerVerb>& runnerVerbs();
