/*
 * Wires the browser's services into a game host, starts the loading screen, and then answers the
 * page's calls against whichever screen is up. Reads go out as JSON: the tree in pieces, then the
 * changed elements. Player actions come in as element addresses, which find() resolves afresh on
 * each call, so no element pointer is held here across a change of screen. Notes from the page go
 * to handlers the screen has registered by name. Without a screen, reads give an empty array and
 * actions do nothing or report failure.
 */
#include "webapp/WebGame.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "game/base/BaseSystem.h"
#include "game/scene/LoadingScene.h"
#include "game/scene/Settings.h"
#include "host/ElementPatch.h"

namespace {

// clang-format off
EM_JS(void, tycoonLog, (int error, const char* text, int length), {
    tycoonHost.log(error !== 0, tycoonHost.utf8Text(text, length));
});
// clang-format on

Platform browserPlatform(Preferences& preferences, FileSystem& files, WallClock& clock, Random& random,
                         Log& log) {
    return Platform{preferences, files, clock, random, log};
}

// Texts the game did not write (a player's input) may hold broken UTF-8; replace, never abort.
std::string dump(const nlohmann::json& json) {
    // The -1 keeps the JSON on one line and the false leaves non-ASCII text as UTF-8; the
    // library's default error handler would throw on a broken byte sequence.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The member order in the class matters: clock_ is declared before random_, whose seed reads it,
// and host_ comes after the services it is given, so it is destroyed before them.
WebGame::WebGame(const std::string& settings, float downloadShare, std::string& error)
    : random_(static_cast<uint64_t>(clock_.utcNow().ticks)),
      config_(std::make_shared<GameSceneConfig>()),
      host_(browserPlatform(preferences_, files_, clock_, random_, log_)) {
    // Set before the settings are applied, so that a complaint about them already reaches the
    // page's log.
    log_.sink = [](const LogEntry& entry) {
        tycoonLog(entry.level == LogLevel::Error ? 1 : 0, entry.text.data(),
                  static_cast<int>(entry.text.size()));
    };
    if (!settings.empty() && !config_->settings.applyJson(settings, error))
        log_.error("settings: " + error);
    // Built only now because both constructors read settings, which applyJson may just have
    // overridden.
    http_ = std::make_unique<WebHttpClient>(config_->settings.number("httpTimeoutSeconds"));
    ads_ = std::make_unique<WebAdService>(config_->settings.text("adClientId"),
                                          config_->settings.number("demoAdSeconds"));
    Platform& platform = host_.platform();
    platform.ads = ads_.get();
    platform.network = &network_;
    platform.urls = &urls_;
    platform.http = http_.get();
    platform.crypto = &crypto_;
    platform.audio = &audio_;
    host_.onScreenShown = [this](Screen&) { ++screenCount_; };
    // The game screen is set up a few milliseconds a frame while the loading screen runs, so a
    // phone several times slower than a desktop holds no task of it for long.
    host_.buildSliceSeconds = 0.004;
    // emscripten_get_now counts milliseconds; the division gives seconds, the unit of the 0.004 (4
    // ms) slice.
    host_.sliceClock = [] { return emscripten_get_now() / 1000.0; };
    registerGameScene(host_, config_);
    registerLoadingScene(host_);
    auto download = std::make_shared<LoadGate>();
    download->complete = true;
    download->share = downloadShare;
    host_.setLoadGate(download);
    host_.loadScreen(loadingSceneName);
}

void WebGame::saveNow() {
    Screen* screen = host_.screen();
    if (auto* base = screen ? dynamic_cast<BaseSystem*>(screen->controller("BaseSystem")) : nullptr)
        base->saveNow();
}

Element* WebGame::find(const std::string& address) const {
    Screen* screen = const_cast<AppHost&>(host_).screen();
    return screen ? screen->elements().find(address) : nullptr;
}

std::string WebGame::describeTree(std::size_t first, std::size_t count) const {
    nlohmann::json out = nlohmann::json::array();
    Screen* screen = const_cast<AppHost&>(host_).screen();
    if (!screen)
        return "[]";
    const std::vector<Element*>& all = screen->elements().all();
    // Clamps without unsigned wrap-around: of 10 elements, first 8 and count 5 give end 10, while
    // first 12 gives end 12 and so an empty array.
    const std::size_t end = first + std::min(count, all.size() - std::min(first, all.size()));
    for (std::size_t i = first; i < end; ++i)
        out.push_back(elementDescription(*all[i]));
    return dump(out);
}

std::string WebGame::takeDirty() {
    Screen* screen = host_.screen();
    if (!screen)
        return "[]";
    nlohmann::json out = nlohmann::json::array();
    for (const Element* e : screen->elements().takeDirty())
        out.push_back(elementState(*e));
    return dump(out);
}

void WebGame::dropDirty() {
    // The returned list is discarded on purpose: taking it is what clears the changes.
    if (Screen* screen = host_.screen())
        screen->elements().takeDirty();
}

bool WebGame::click(const std::string& address, std::string& refusal) {
    auto* button = dynamic_cast<Button*>(find(address));
    if (!button) {
        refusal = "no button " + address;
        return false;
    }
    // Whether a press is allowed is the button's decision; the reason it writes is passed on to
    // the caller.
    return button->press(&refusal);
}

bool WebGame::syncNote(const std::string& kind, const std::string& text) {
    struct Note {
        const char* kind;
        const char* handler;
        const char* opens;  // the panel shown after it, by its open button's id
    };
    static constexpr Note notes[] = {
        {"hidden", "DeviceSync.PageHidden", nullptr},
        {"shown", "DeviceSync.PageShown", nullptr},
        {"link", "DeviceSync.TakeCode", "SettingsOpen"},
    };
    Screen* screen = host_.screen();
    for (const Note& note : notes) {
        if (kind != note.kind || !screen)
            continue;
        // A screen that lacks the handler makes the call return false. For "link", the code goes
        // to DeviceSync.TakeCode first and "SettingsOpen" to the panel's handler after it.
        if (const Screen::Handler* handler = screen->handler(note.handler)) {
            (*handler)(text);
            // A linked code is answered on the settings panel: it opens as its button opens it.
            if (note.opens) {
                if (const Screen::Handler* open = screen->handler("SceneManager.SettingsOpenClose"))
                    (*open)(note.opens);
            }
            return true;
        }
    }
    return false;
}

void WebGame::pageNote(const std::string& id) {
    Screen* screen = host_.screen();
    if (const Screen::Handler* note = screen ? screen->handler("ActionFeedback.PageNote") : nullptr)
        (*note)(id);
}

bool WebGame::setInput(const std::string& address, const std::string& text) {
    auto* input = dynamic_cast<InputField*>(find(address));
    if (!input || !input->onScreen())
        return false;
    input->setText(text);
    return true;
}

bool WebGame::setSlider(const std::string& address, float value) {
    auto* slider = dynamic_cast<Slider*>(find(address));
    if (!slider || !slider->onScreen())
        return false;
    slider->setValue(value);
    // Listeners get the value read back from the slider, not the page's raw argument.
    if (slider->onChanged)
        slider->onChanged(slider->value());
    return true;
}

bool WebGame::selectLink(const std::string& address, const std::string& linkId) {
    auto* label = dynamic_cast<Label*>(find(address));
    if (!label || !label->onScreen() || label->behindModal() || !label->onLinkSelected)
        return false;
    label->onLinkSelected(linkId);
    return true;
}

std::string WebGame::setting(const std::string& name) const {
    for (const SettingRow& row : Settings::table()) {
        // A secret setting falls through to the same "null" as an unknown name, so the answer does
        // not tell them apart.
        if (name != row.name || row.secret)
            continue;
        // The default's type picks the accessor; a text comes back in JSON quotes, so one reading
        // null still differs from no answer.
        if (std::holds_alternative<double>(row.defaultValue))
            return dump(config_->settings.number(name));
        return dump(config_->settings.text(name));
    }
    return "null";
}
