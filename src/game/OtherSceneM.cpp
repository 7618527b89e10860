/*
 * Turns network reachability into a warning panel and a game clock speed, and answers the back key
 * and the quit and link buttons. Start checks once and then sets up the repeating check, while
 * Update only looks at the back key. Panels may be null: a null one is skipped and the rest of the
 * step still runs.
 */
#include "game/OtherSceneM.h"

#include "game/SceneManager.h"
#include "host/AppHost.h"
#include "host/Network.h"
#include "host/UrlOpener.h"

void OtherSceneM::Start() {
    CheckInternetConnection();
    // The call above has already checked once, so the timer can wait a full interval before its
    // first run. The callback holds a bare `this`, so this object must live as long as the timer
    // runs.
    checkTimer_ = host_.timers().every(TimeBase::Real, checkInterval, checkInterval,
                                       [this] { CheckInternetConnection(); });
}

void OtherSceneM::Update(float) {
    if (!host_.backKeyDown())
        return;
    // Overlays close before the exit panel is shown, so it does not come up among them.
    Scenemanager.GameS();
    if (exitPanel)
        exitPanel->setShown(true);
}

void OtherSceneM::CheckInternetConnection() {
    // A platform without a reachability service counts as always online.
    const Network* network = host_.platform().network;
    const bool online = !network || network->reachable();
    if (noInternetWarning)
        noInternetWarning->setShown(!online);
    host_.setTimeScale(online ? 1.0f : 0.0f);
}

void OtherSceneM::QuitP(const std::string& quit) {
    if (quit == "ConfirmExit") {
        host_.quit();
    } else if (quit == "HideExitPanel") {
        if (exitPanel)
            exitPanel->setShown(false);
    }
}

void OtherSceneM::Instagram() {
    openUrl(socialUrl_);
}

void OtherSceneM::GooglePlayGameLike() {
    openUrl(storeUrl_);
}

void OtherSceneM::openUrl(const std::string& url) {
    if (UrlOpener* urls = host_.platform().urls)
        urls->open(url);
}

const std::vector<HandlerRow<OtherSceneM>>& OtherSceneM::handlerTable() {
    using O = OtherSceneM;
    static const std::vector<HandlerRow<O>> table = {
        plainHandler("CheckInternetConnection", &O::CheckInternetConnection),
        plainHandler("CheckInternetConnect", &O::CheckInternetConnect),
        idHandler("QuitP", &O::QuitP, {"ConfirmExit", "HideExitPanel"}),
        plainHandler("Instagram", &O::Instagram),
        plainHandler("GooglePlayGameLike", &O::GooglePlayGameLike),
    };
    return table;
}
