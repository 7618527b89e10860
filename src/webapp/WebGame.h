// The game as the browser page runs it: the browser services, the host and the game screen,
// and the element tree described as JSON for the page's renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FixedStep.h"
#include "host/Log.h"
#include "host/Random.h"
#include "host/web/WebAdService.h"
#include "host/web/WebAudio.h"
#include "host/web/WebClock.h"
#include "host/web/WebCrypto.h"
#include "host/web/WebFileSystem.h"
#include "host/web/WebHttpClient.h"
#include "host/web/WebNetwork.h"
#include "host/web/WebPreferences.h"
#include "host/web/WebUrlOpener.h"

class WebGame {
public:
    // `settings` may override the defaults (a JSON object); a bad one is reported in `error` and
    // the defaults are used. The page has downloaded the game already: that was `downloadShare`
    // of the load's progress, the game screen's set-up is the rest.
    WebGame(const std::string& settings, float downloadShare, std::string& error);

    void frame(double realSeconds) { host_.frame(realSeconds); }
    // One animation frame `realSeconds` after the last: the game frames due at the game's fixed
    // rate (none, one or a few). Answers how many ran.
    int advance(double realSeconds) { return stepper_.run(host_, realSeconds); }
    // Counts the screens shown; the page rebuilds its view when it changes.
    uint32_t screenCount() const { return screenCount_; }
    bool quitRequested() const { return host_.quitRequested(); }
    void restart() { host_.loadScreen(gameSceneName); }
    void pressBackKey() { host_.pressBackKey(); }
    // Writes the live game to the main save file at once (the page is being hidden or closed);
    // nothing before the game screen is up.
    void saveNow();
    double timeScale() const { return host_.timeScale(); }

    // The elements from `first` on, at most `count` of them, parents first: [{"a": address, "k":
    // kind, "p": parent, "r": role, ...state}]. The page asks for the tree in pieces, so no one
    // call holds up the page for long; fewer than `count` means the tree ends there.
    std::string describeTree(std::size_t first, std::size_t count) const;
    // The elements changed since the last call, with their state.
    std::string takeDirty();
    // Forgets the changes so far unwritten: the page has just read the whole tree, which holds
    // them, and writing thousands of them out only to drop them is a long task on a phone.
    void dropDirty();

    // A player's press; false with `refusal` when the button refused it or there is none.
    bool click(const std::string& address, std::string& refusal);
    bool setInput(const std::string& address, const std::string& text);
    bool setSlider(const std::string& address, float value);
    bool selectLink(const std::string& address, const std::string& linkId);
    // How a press the page finished went ("SaveCopied"): the game's feedback says it.
    void pageNote(const std::string& id);
    // What the page tells the sync: "hidden" (hidden or closing), "shown", or "link" with the code
    // of a link opened to the game; false while no game screen is there to hear it.
    bool syncNote(const std::string& kind, const std::string& text);
    // For the browser tests (their build alone has it): shows a panel by its address, so a test
    // can reach every panel without knowing how each one is opened.
    bool showPanel(const std::string& address);
    // An event of the page's advert module (see WebAdService).
    void adEvent(int event, int id, double value, const std::string& text) {
        if (ads_)
            ads_->deliver(event, id, value, text);
    }
    // A setting's value as JSON (a number or a text; null for an unknown or secret one).
    std::string setting(const std::string& name) const;

    // The element at an address on the screen up now, or none.
    Element* find(const std::string& address) const;

private:
    WebPreferences preferences_;
    WebFileSystem files_;
    WebClock clock_;
    Random random_;
    Log log_;
    WebNetwork network_;
    WebUrlOpener urls_;
    WebAudio audio_;
    std::unique_ptr<WebHttpClient> http_;
    WebCrypto crypto_;
    std::unique_ptr<WebAdService> ads_;  // outlives the game screen's advert
    std::shared_ptr<GameSceneConfig> config_;
    AppHost host_;
    uint32_t screenCount_ = 0;
    FixedStep stepper_;
};
