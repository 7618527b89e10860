// LoadingScript: the loading screen's controller. Loads the game screen in the background and
// shows its progress as a bar and a percentage until the load completes.
#pragma once

#include <memory>
#include <string>

#include "host/Controller.h"
#include "host/Element.h"

class AppHost;
struct ScreenLoad;

class LoadingScript : public Controller {
public:
    LoadingScript(AppHost& host, std::string screenToLoad)
        : host_(host), screenToLoad_(std::move(screenToLoad)) {}
    const char* name() const override { return "LoadingScript"; }
    void Start() override;

    Slider* loadingSlider = nullptr;
    Label* loadingPercent = nullptr;

    // One step of the loading routine: starts the load at the first call, then shows its
    // progress; true once the load is complete.
    bool LoadingBar();

    // What the screen shows for a load progress: the bar (the progress over 0.9, so a built
    // screen waiting to be shown is a full bar, limited to 0..1) and its percentage ("50 %").
    static float barValue(float progress);
    static std::string percentText(float bar);

private:
    void show(float bar);

    AppHost& host_;
    std::string screenToLoad_;
    std::shared_ptr<const ScreenLoad> load_;
};
