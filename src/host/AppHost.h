// The frame-driven application host: loads screens by name (at once or in the background with
// progress), runs each controller's creation and per-frame steps, keeps the game clock and its
// speed, the timers, the back key and quitting. Front ends call `frame` once per displayed frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Platform.h"
#include "host/Screen.h"

class AppHost;
using ScreenFactory = std::function<std::unique_ptr<Screen>(AppHost&)>;

// Progress of a background screen load.
struct ScreenLoad {
    std::string name;
    float progress = 0.0f;  // 0..1; 0.9 once the screen is built and waits to be shown
    bool done = false;
};

// The part of a background load done outside the host before the screen can be built: the
// browser's download of the game's code and data, or a script's steps in the runner. Until it is
// complete, a load's progress is `progress` x `share` and the screen is not built.
struct LoadGate {
    float progress = 0.0f;  // 0..1
    bool complete = false;
    float share = 0.9f;  // the part of the load's progress it stands for
};

class AppHost {
public:
    explicit AppHost(Platform platform) : platform_(platform) {}
    ~AppHost();

    Platform& platform() { return platform_; }
    void registerScreen(const std::string& name, ScreenFactory factory);

    // Replaces the current screen with a new one of that name. Asked for during a frame, the
    // switch happens at the end of that frame. False for an unknown name.
    bool loadScreen(const std::string& name);
    // Builds the screen over the next frames while the current one keeps running; the returned
    // record reports progress and completion. Null for an unknown name.
    std::shared_ptr<const ScreenLoad> loadScreenAsync(const std::string& name);
    // Background loads wait for `gate` (null: nothing to wait for).
    void setLoadGate(std::shared_ptr<const LoadGate> gate) { gate_ = std::move(gate); }

    // Keeps a controller across screen changes (the one `SoundManager`): it is started with the
    // next screen shown and stepped every frame after that screen's controllers.
    Controller& keepAcrossScreens(std::unique_ptr<Controller> controller);
    // The current screen's controller of that name, else a kept one; null when neither.
    Controller* controller(const std::string& name) const;

    // Runs one frame of `realSeconds` real time (capped by `maxFrameSeconds`).
    void frame(double realSeconds);

    Screen* screen() { return screen_.get(); }
    Timers& timers();
    void startRoutine(std::function<bool()> step);

    // The game clock's speed: 1 normally, 0 while it stands still.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double gameTime() const { return gameTime_; }  // game-clock seconds since start
    double realTime() const { return realTime_; }  // real seconds since start
    uint64_t frameCount() const { return frameCount_; }
    // Screens built or shown so far, each its own costly step (see FixedStep::run).
    uint64_t screenWork() const { return screenWork_; }
    double maxFrameSeconds = 1.0 / 3.0;
    // How a background load's set-up (Screen::addSetUpStep) is spread over frames: at 0 it all runs
    // in the frame that makes the screen; above 0 each frame runs steps until this many seconds of
    // `sliceClock` have gone since it began its piece (the making of the screen included), so a
    // page's task holds a short piece of it.
    double buildSliceSeconds = 0;
    std::function<double()> sliceClock;  // a steady clock in seconds

    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }

    // The back key went down; `backKeyDown` is true during the next frame only.
    void pressBackKey() { backPending_ = true; }
    bool backKeyDown() const { return backDown_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Called after a new screen became current (the front end rebuilds its view).
    std::function<void(Screen&)> onScreenShown;

private:
    void activate(std::unique_ptr<Screen> screen);
    void buildSlice(double start, bool stepFirst);

    Platform platform_;
    std::map<std::string, ScreenFactory> factories_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Screen> built_;  // a background load waiting to be shown
    std::shared_ptr<ScreenLoad> load_;
    std::shared_ptr<const LoadGate> gate_;
    std::vector<std::unique_ptr<Controller>> kept_;
    size_t keptStarted_ = 0;  // kept_[0 .. keptStarted_) have been started
    std::string pendingSwitch_;
    bool inFrame_ = false;
    float timeScale_ = 1.0f;
    double gameTime_ = 0;
    double realTime_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t screenWork_ = 0;
    int targetFrameRate_ = 60;
    bool backPending_ = false;
    bool backDown_ = false;
    bool quitRequested_ = false;
};
