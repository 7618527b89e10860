#include "cli/Runner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "game/base/BaseSystem.h"
#include "game/base/PlayerFields.h"
#include "game/base/ShortestText.h"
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
#include "host/native/NativeFileSystem.h"
#include "host/native/NativePreferences.h"
#include "host/native/OpenSslCrypto.h"
#include "host/native/SystemClock.h"
#include "host/testing/ScriptedHttpClient.h"

namespace {

// A command's failure: the exit status and the message.
struct Failure {
    int status;
    std::string message;
};

std::string escapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The rest of a line after the first blank; a text in double quotes may carry \" and \\.
std::string unquote(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

std::string describe(const Element& e) {
    std::ostringstream line;
    line << e.address() << " shown=" << e.shown() << " onscreen=" << e.onScreen();
    switch (e.kind()) {
        case ElementKind::Button: line << " enabled=" << static_cast<const Button&>(e).enabled(); break;
        case ElementKind::Image: {
            const auto& image = static_cast<const Image&>(e);
            line << " fill=" << shortestText(image.fill()) << " color=" << image.color().toHex();
            break;
        }
        case ElementKind::Label: {
            const auto& label = static_cast<const Label&>(e);
            line << " color=" << label.color().toHex() << " text=\"" << escapeText(label.text()) << '"';
            break;
        }
        case ElementKind::Slider: line << " value=" << shortestText(static_cast<const Slider&>(e).value()); break;
        case ElementKind::InputField:
            line << " text=\"" << escapeText(static_cast<const InputField&>(e).text()) << '"';
            break;
        case ElementKind::ControlGroup:
            line << " value=" << shortestText(static_cast<const ControlGroup&>(e).alpha());
            break;
        default: break;
    }
    return line.str();
}

}  // namespace

struct Runner::State {
    RunnerOptions options;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<MemoryPreferences> preferences;  // the native store is one too
    OpenSslCrypto crypto;
    FakeClock clock;
    Random random;
    Log log;
    SwitchableNetwork network;
    RecordingUrlOpener urls;
    // Declared before the host, so no request outlives its client.
    std::unique_ptr<HttpClient> http;
    ScriptedHttpClient* scriptedHttp = nullptr;  // without --live-http
    CurlHttpClient* liveHttp = nullptr;          // with --live-http
    std::unique_ptr<AppHost> host;
    std::shared_ptr<GameSceneConfig> config;
    std::ostream* out = &std::cout;

    Screen& screen() { return *host->screen(); }
    BaseSystem& base() { return *static_cast<BaseSystem*>(screen().controller("BaseSystem")); }

    Element& element(const std::string& address) {
        Element* e = screen().elements().find(address);
        if (!e) throw Failure{2, "unknown address " + address};
        return *e;
    }
    const FieldInfo& field(const std::string& name) {
        const FieldInfo* f = findPlayerField(name);
        if (!f) throw Failure{2, "unknown field " + name};
        return *f;
    }
    double number(const std::string& text, const char* what) {
        auto value = parseDouble(text);
        if (!value) throw Failure{2, std::string("bad ") + what + " \"" + text + "\""};
        return *value;
    }

    void frames(long count, double seconds) {
        for (long i = 0; i < count && !host->quitRequested(); ++i) {
            // Frames run faster than real time; a live request in flight gets up to a frame's
            // time to answer.
            if (liveHttp) liveHttp->waitForActivity(seconds);
            host->frame(seconds);
        }
    }

    void command(const std::string& verb, const std::string& rest);
};

Runner::Runner(RunnerOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

Runner::~Runner() = default;

bool Runner::start(std::string& error) {
    State& s = *state_;
    s.config = std::make_shared<GameSceneConfig>();
    if (!s.options.settingsFile.empty()) {
        std::ifstream in(s.options.settingsFile);
        if (!in) {
            error = "cannot read settings file " + s.options.settingsFile;
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!s.config->settings.applyJson(text.str(), error)) {
            error = s.options.settingsFile + ": " + error;
            return false;
        }
    }
    if (s.options.dataDir.empty()) {
        s.files = std::make_unique<MemoryFileSystem>();
        s.preferences = std::make_unique<MemoryPreferences>();
    } else {
        auto files = std::make_unique<NativeFileSystem>(s.options.dataDir);
        if (!files->createDirectories("")) {
            error = "cannot use data folder " + s.options.dataDir;
            return false;
        }
        s.files = std::move(files);
        s.preferences = std::make_unique<NativePreferences>(s.options.dataDir + "/preferences.json");
    }
    s.clock.set(s.options.now ? *s.options.now : SystemClock().utcNow());
    s.random.seed(s.options.seed);
    s.log.sink = [](const LogEntry& entry) {
        std::cerr << (entry.level == LogLevel::Error ? "error: " : "info: ") << entry.text << '\n';
    };

    Platform platform{*s.preferences, *s.files, s.clock, s.random, s.log};
    platform.crypto = &s.crypto;
    platform.network = &s.network;
    platform.urls = &s.urls;
    if (s.options.liveHttp) {
        auto live = std::make_unique<CurlHttpClient>(s.config->settings.number("httpTimeoutSeconds"));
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
    s.host->loadScreen(gameSceneName);
    return true;
}

void Runner::State::command(const std::string& verb, const std::string& rest) {
    std::istringstream args(rest);
    std::string first;
    args >> first;
    std::string tail;
    std::getline(args >> std::ws, tail);

    if (verb == "frames") {
        const double count = number(first, "frame count");
        const double seconds = tail.empty() ? 1.0 / 60.0 : number(tail, "frame time");
        if (count < 0 || count != std::floor(count) || seconds < 0) throw Failure{2, "bad frames arguments"};
        frames(static_cast<long>(count), seconds);
    } else if (verb == "seconds") {
        const double seconds = number(first, "seconds");
        if (seconds < 0) throw Failure{2, "bad seconds"};
        frames(std::lround(seconds * 60.0), 1.0 / 60.0);
    } else if (verb == "click") {
        auto* button = dynamic_cast<Button*>(&element(first));
        if (!button) throw Failure{2, first + " is not a button"};
        std::string refusal;
        if (!button->press(&refusal)) *out << "refused " << first << ": " << refusal << '\n';
    } else if (verb == "call") {
        const Screen::Handler* handler = screen().handler(first);
        if (!handler) throw Failure{2, "unknown handler " + first};
        (*handler)(unquote(tail));
    } else if (verb == "input") {
        auto* inputField = dynamic_cast<InputField*>(&element(first));
        if (!inputField) throw Failure{2, first + " is not an input field"};
        inputField->setText(unquote(tail));
    } else if (verb == "print") {
        *out << describe(element(first)) << '\n';
    } else if (verb == "field") {
        const FieldInfo& f = field(first);
        *out << f.name << " = " << fieldValueText(getField(base().Data, f)) << '\n';
    } else if (verb == "set") {
        const FieldInfo& f = field(first);
        auto value = parseFieldValue(f.type, tail);
        if (!value) throw Failure{2, "bad " + std::string(fieldTypeName(f.type)) + " value \"" + tail + "\""};
        setField(base().Data, f, *value);
    } else if (verb == "clock") {
        clock.advance(number(first, "clock step"));
    } else if (verb == "http") {
        if (!scriptedHttp) throw Failure{2, "http scripts answers only without --live-http"};
        const size_t statusEnd = tail.find_first_of(" \t");
        const std::string statusText = tail.substr(0, statusEnd);
        const size_t bodyStart =
            statusEnd == std::string::npos ? tail.size() : tail.find_first_not_of(" \t", statusEnd);
        const double status = number(statusText, "HTTP status");
        if (first.empty() || status < 100 || status > 599 || status != std::floor(status)) {
            throw Failure{2, "http takes URL STATUS BODY, STATUS from 100 to 599"};
        }
        scriptedHttp->answer(first, static_cast<int>(status),
                             bodyStart == std::string::npos ? "" : tail.substr(bodyStart));
    } else if (verb == "network") {
        if (first != "on" && first != "off") throw Failure{2, "network takes on or off"};
        network.online = first == "on";
    } else if (verb == "back") {
        host->pressBackKey();
    } else if (verb == "prefs") {
        const auto& values = preferences->values();
        const auto it = values.find(first);
        if (it == values.end()) {
            *out << first << " missing\n";
        } else if (const int32_t* i = std::get_if<int32_t>(&it->second)) {
            *out << first << " = " << *i << '\n';
        } else {
            *out << first << " = \"" << escapeText(std::get<std::string>(it->second)) << "\"\n";
        }
    } else if (verb == "pref-set") {
        if (first.empty()) throw Failure{2, "pref-set takes KEY VALUE"};
        const std::string value = unquote(tail);
        const auto integer = parseFieldValue(FieldType::Int32, tail);
        if (integer) {
            preferences->setInt(first, std::get<int32_t>(*integer));
        } else {
            preferences->setString(first, value);
        }
    } else if (verb == "pref-del") {
        if (first.empty()) throw Failure{2, "pref-del takes KEY"};
        preferences->deleteKey(first);
    } else if (verb == "restart") {
        host->loadScreen(gameSceneName);
    } else if (verb == "expect-field") {
        const FieldInfo& f = field(first);
        const std::string shown = fieldValueText(getField(base().Data, f));
        auto wanted = parseFieldValue(f.type, tail);
        if (!wanted) throw Failure{2, "bad " + std::string(fieldTypeName(f.type)) + " value \"" + tail + "\""};
        if (shown != fieldValueText(*wanted)) {
            throw Failure{1, "expected field " + f.name + " = " + fieldValueText(*wanted) + " but it is " + shown};
        }
    } else if (verb == "expect-state") {
        // Each KEY=VALUE word must be what `print` shows for that key: shown=0 enabled=1 ...
        const std::string shown = describe(element(first));
        std::istringstream words(tail);
        int checked = 0;
        for (std::string word; words >> word; ++checked) {
            if (word.find('=') == std::string::npos) throw Failure{2, "expect-state takes KEY=VALUE words"};
            if ((shown + " ").find(" " + word + " ") == std::string::npos) {
                throw Failure{1, "expected " + first + " to have " + word + " but it is " + shown};
            }
        }
        if (checked == 0) throw Failure{2, "expect-state takes KEY=VALUE words"};
    } else if (verb == "expect") {
        Element& e = element(first);
        std::string shown;
        if (auto* label = dynamic_cast<Label*>(&e)) {
            shown = label->text();
        } else if (auto* inputField = dynamic_cast<InputField*>(&e)) {
            shown = inputField->text();
        } else {
            throw Failure{2, first + " shows no text"};
        }
        const std::string wanted = unquote(tail);
        if (shown != wanted) {
            throw Failure{1, "expected " + first + " to show \"" + escapeText(wanted) + "\" but it shows \"" +
                                 escapeText(shown) + "\""};
        }
    } else {
        throw Failure{2, "unknown command " + verb};
    }
}

int Runner::run(std::istream& in, std::ostream& out) {
    State& s = *state_;
    s.out = &out;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const size_t verbEnd = line.find_first_of(" \t", start);
        const std::string verb = line.substr(start, verbEnd - start);
        const size_t restStart = verbEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", verbEnd);
        const std::string rest = restStart == std::string::npos ? "" : line.substr(restStart);
        try {
            s.command(verb, rest);
        } catch (const Failure& failure) {
            out.flush();
            std::cerr << "line " << number << ": " << failure.message << '\n';
            return failure.status;
        }
        if (s.host->quitRequested()) break;
    }
    return 0;
}
