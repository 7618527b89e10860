// The C interface the page's JavaScript calls: one game per page. Texts handed back stay valid
// until the next call that returns a text. The build makes the export list and the page's
// bindings from the EMSCRIPTEN_KEEPALIVE functions here (and the test build's in WebTestHooks.cpp),
// so each is one line: the declaration on a single line.
#include <emscripten.h>

#include <memory>
#include <string>

#include "webapp/PageGame.h"

std::unique_ptr<WebGame>& pageGame() {
    static std::unique_ptr<WebGame> game;
    return game;
}

const char* keepText(std::string text) {
    static std::string lastText;
    lastText = std::move(text);
    return lastText.c_str();
}

namespace {

std::unique_ptr<WebGame>& game = pageGame();

}  // namespace

extern "C" {

// Starts the game through its loading screen, the page's download having been `downloadShare` of
// the load; returns "" or the reason the settings were not taken.
EMSCRIPTEN_KEEPALIVE const char* tycoon_create(const char* settings, float downloadShare) {
    std::string error;
    game = std::make_unique<WebGame>(settings ? settings : "", downloadShare, error);
    return keepText(error);
}

// The page's animation frame: runs the game frames due at the fixed rate; answers how many.
EMSCRIPTEN_KEEPALIVE int tycoon_advance(double realSeconds) {
    return game->advance(realSeconds);
}
EMSCRIPTEN_KEEPALIVE unsigned tycoon_screen_count() {
    return game->screenCount();
}
EMSCRIPTEN_KEEPALIVE int tycoon_quit_requested() {
    return game->quitRequested() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void tycoon_restart() {
    game->restart();
}
// The page is being hidden or closed: the game is written to storage before this returns.
EMSCRIPTEN_KEEPALIVE void tycoon_save() {
    if (game)
        game->saveNow();
}
EMSCRIPTEN_KEEPALIVE void tycoon_back() {
    game->pressBackKey();
}
EMSCRIPTEN_KEEPALIVE const char* tycoon_tree(unsigned first, unsigned count) {
    return keepText(game->describeTree(first, count));
}
EMSCRIPTEN_KEEPALIVE const char* tycoon_dirty() {
    return keepText(game->takeDirty());
}
EMSCRIPTEN_KEEPALIVE void tycoon_drop_dirty() {
    game->dropDirty();
}

// "" when pressed, else why not.
EMSCRIPTEN_KEEPALIVE const char* tycoon_click(const char* address) {
    std::string refusal;
    if (game->click(address, refusal))
        return keepText("");
    return keepText(refusal.empty() ? "refused" : refusal);
}

EMSCRIPTEN_KEEPALIVE int tycoon_set_input(const char* address, const char* text) {
    return game->setInput(address, text) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int tycoon_set_slider(const char* address, float value) {
    return game->setSlider(address, value) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int tycoon_select_link(const char* address, const char* linkId) {
    return game->selectLink(address, linkId) ? 1 : 0;
}
// The page tells how a press it finished itself went (the save text copied, or not): the game
// says so where it answers every press.
EMSCRIPTEN_KEEPALIVE void tycoon_page_note(const char* id) {
    if (game)
        game->pageNote(id);
}
EMSCRIPTEN_KEEPALIVE int tycoon_sync_note(const char* kind, const char* text) {
    return game && game->syncNote(kind ? kind : "", text ? text : "") ? 1 : 0;
}
// The page's advert module reports what happened to a load or an advert (WebAdService::Event).
EMSCRIPTEN_KEEPALIVE void tycoon_ad_event(int event, int id, double value, const char* text) {
    if (game)
        game->adEvent(event, id, value, text ? text : "");
}
EMSCRIPTEN_KEEPALIVE const char* tycoon_setting(const char* name) {
    return keepText(game->setting(name));
}
}
