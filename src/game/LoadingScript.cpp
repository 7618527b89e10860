#include "game/LoadingScript.h"

#include <algorithm>
#include <cmath>

#include "game/base/ShortestText.h"
#include "host/AppHost.h"

void LoadingScript::Start() {
    host_.startRoutine([this] { return LoadingBar(); });
}

bool LoadingScript::LoadingBar() {
    if (!load_) {
        load_ = host_.loadScreenAsync(screenToLoad_);
        if (!load_)
            return true;  // no such screen: nothing will ever complete
    }
    if (load_->done) {
        show(1.0f);
        return true;
    }
    show(barValue(load_->progress));
    return false;
}

float LoadingScript::barValue(float progress) {
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

std::string LoadingScript::percentText(float bar) {
    // General number form of a float: at most seven significant digits, trailing zeros dropped,
    // so float noise (10.000001) does not show.
    const double percent = static_cast<double>(bar * 100.0f);
    if (percent <= 0)
        return "0 %";
    const int decimals = 6 - static_cast<int>(std::floor(std::log10(percent)));
    const double scale = std::pow(10.0, decimals);
    return shortestText(std::round(percent * scale) / scale) + " %";
}

void LoadingScript::show(float bar) {
    if (loadingSlider)
        loadingSlider->setValue(bar);
    if (loadingPercent)
        loadingPercent->setText(percentText(bar));
}
