/*
 * Plays the game from a script. start() builds the services and puts up the loading screen; run()
 * then splits each line into a verb and its rest and hands them to the matching entry of
 * runnerVerbs(). Everything shares the one RunnerContext that Runner owns as its State, so start()
 * must succeed before run() or any use of the context's screen. Commands fail by throwing
 * RunnerFailure, which run() turns into a message and an exit status.
 */
#include "cli/Runner.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/InputFile.h"
#include "cli/RunnerContext.h"
#include "game/base/ShortestText.h"
#include "game/scene/LoadingScene.h"
#include "host/native/NativeFileSystem.h"
#include "host/native/NativePreferences.h"
#include "host/native/SystemClock.h"

Element& RunnerContext::element(const std::string& address) {
    Element* e = screen().elements().find(address);
    if (!e)
        throw RunnerFailure{2, "unknown address " + address};
    return *e;
}

const FieldInfo& RunnerContext::field(const std::string& name) {
    const FieldInfo* f = findPlayerField(name);
    if (!f)
        throw RunnerFailure{2, "unknown field " + name};
    return *f;
}

double RunnerContext::number(const std::string& text, const char* what) {
    auto value = parseDouble(text);
    if (!value)
        throw RunnerFailure{2, std::string("bad ") + what + " \"" + text + "\""};
    return *value;
}

// Stops early once the game asks to quit, so fewer than count frames may run.
void RunnerContext::frames(long count, double seconds) {
    for (long i = 0; i < count && !host->quitRequested(); ++i) {
        // Frames run faster than real time; a live request in flight gets up to a frame's time to
        // answer.
        if (liveHttp)
            liveHttp->waitForActivity(seconds);
        host->frame(seconds);
    }
}

BaseSystem& RunnerContext::base() {
    // The cast is unchecked: it relies on a BaseSystem being registered under this name.
    auto* b = static_cast<BaseSystem*>(screen().controller("BaseSystem"));
    if (!b)
        throw RunnerFailure{2, "the game screen is not loaded yet (load-done starts it)"};
    return *b;
}

void RunnerContext::finishLoad(double seconds) {
    // Opened before the loop, since the frames below wait on this gate. Ten frames at most, so a
    // load that never ends gives an error instead of a hang.
    loadGate->complete = true;
    // Two frames: one builds the game screen, the next shows it.
    for (int i = 0; i < 10 && loading(); ++i)
        host->frame(seconds);
    if (loading())
        throw RunnerFailure{2, "the game screen did not load"};
}

struct Runner::State : RunnerContext {};

Runner::Runner(RunnerOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

// Defined here because destroying the unique_ptr needs State complete, and Runner.h only declares
// it.
Runner::~Runner() = default;

RunnerContext& Runner::context() {
    return *state_;
}

bool Runner::start(std::string& error) {
    State& s = *state_;
    s.config = std::make_shared<GameSceneConfig>();
    if (!s.options.settingsFile.empty()) {
        const auto text = readInputFile(s.options.settingsFile, settingsInput, error);
        if (!text) {
            error = "cannot read " + error;
            return false;
        }
        // Applied before the HTTP client below reads its timeout from these settings.
        if (!s.config->settings.applyJson(*text, error)) {
            error = s.options.settingsFile + ": " + error;
            return false;
        }
    }
    if (s.options.dataDir.empty()) {
        s.files = std::make_unique<MemoryFileSystem>();
        s.preferences = std::make_unique<MemoryPreferences>();
    } else {
        auto files = std::make_unique<NativeFileSystem>(s.options.dataDir);
        // The empty path stands for the data folder itself.
        if (!files->createDirectories("")) {
            error = "cannot use data folder " + s.options.dataDir;
            return false;
        }
        s.files = std::move(files);
        s.preferences = std::make_unique<NativePreferences>(s.options.dataDir + "/preferences.json");
    }
    s.clock.set(s.options.now ? *s.options.now : SystemClock().utcNow());
    s.random.seed(s.options.seed);
    // Log lines go to stderr, apart from what the commands write to run()'s out.
    s.log.sink = [](const LogEntry& entry) {
        std::cerr << (entry.level == LogLevel::Error ? "error: " : "info: ") << entry.text << '\n';
    };

    // The platform refers to State's own members, which are declared before host and so are
    // destroyed after it.
    Platform platform{*s.preferences, *s.files, s.clock, s.random, s.log};
    platform.crypto = &s.crypto;
    platform.network = &s.network;
    platform.urls = &s.urls;
    platform.audio = &s.audio;
    platform.ads = &s.ads;
    if (s.options.liveHttp) {
        auto live = std::make_unique<CurlHttpClient>(s.config->settings.number("httpTimeoutSeconds"));
        // Taken before the move empties live. Only one of liveHttp and scriptedHttp is set, and
        // frames() tells the modes apart by it.
        s.liveHttp = live.get();
        s.http = std::move(live);
    } else {
        auto scripted = std::make_unique<ScriptedHttpClient>();
        s.scriptedHttp = scripted.get();
        s.http = std::move(scripted);
    }
    platform.http = s.http.get();
    s.config->nativePriceAddress = true;
    s.host = std::make_unique<AppHost>(platform);
    registerGameScene(*s.host, s.config);
    registerLoadingScene(*s.host);
    // The script's progress is the load's progress as it stands.
    s.loadGate->share = 1.0f;
    s.host->setLoadGate(s.loadGate);
    s.host->loadScreen(loadingSceneName);
    return true;
}

namespace {

void runCommand(RunnerContext& context, const std::string& verb, const std::string& rest) {
    for (const RunnerVerb& v : runnerVerbs()) {
        if (verb != v.verb)
            continue;
        RunnerArgs args{rest, {}, {}};
        std::istringstream words(rest);
        // A rest of "a b  c" gives first "a" and tail "b  c"; an empty rest leaves both empty.
        words >> args.first;
        std::getline(words >> std::ws, args.tail);
        v.run(context, args);
        return;
    }
    throw RunnerFailure{2, "unknown command " + verb};
}

}  // namespace

void Runner::printUsage(std::ostream& out) {
    out << "commands, one a line (# starts a comment):\n";
    for (const RunnerVerb& v : runnerVerbs())
        out << "  " << v.usage << '\n';
}

int Runner::run(std::istream& in, std::ostream& out) {
    State& s = *state_;
    s.out = &out;
    std::string line;
    bool first = true;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const size_t verbEnd = line.find_first_of(" \t", start);
        // Without a blank after the verb, verbEnd is npos and substr stops at the line's end.
        const std::string verb = line.substr(start, verbEnd - start);
        // "load-done" alone gives restStart 9, the line's size, and so an empty rest; with a
        // trailing blank the search finds nothing and restStart is npos, handled below.
        const size_t restStart =
            verbEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", verbEnd);
        const std::string rest = restStart == std::string::npos ? "" : line.substr(restStart);
        try {
            // Only a script that starts with the load drives it; any other finds the game screen.
            if (first && verb != "load-progress")
                s.finishLoad(0.0);
            // Blank lines and comments never get here, so they don't count as the first command.
            first = false;
            runCommand(s, verb, rest);
        } catch (const RunnerFailure& failure) {
            // Puts the output of earlier commands ahead of the error message.
            out.flush();
            std::cerr << "line " << number << ": " << failure.message << '\n';
            return failure.status;
        }
        // A quit ends the script with status 0, leaving later lines unread.
        if (s.host->quitRequested())
            break;
    }
    return 0;
}
