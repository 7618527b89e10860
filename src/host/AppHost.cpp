/*
 * Runs one screen at a time and replaces it either at once or after building the next one over
 * several frames. Each frame advances the clocks, moves a background load on by one stage, updates
 * the screen's controllers and then the kept ones, and finally runs timers and routines. Screen
 * changes wait until that work is over, because it holds references into the current screen. Both
 * ways of loading end in the same activation step, which starts the controllers.
 */
#include "host/AppHost.h"

#include <algorithm>

namespace {

float gateProgress(const LoadGate& gate) {
    return gate.complete ? gate.share : std::clamp(gate.progress, 0.0f, 1.0f) * gate.share;
}

}  // namespace

// Screens go first, so kept controllers outlive them; the default member order would destroy the
// kept ones first.
AppHost::~AppHost() {
    screen_.reset();
    built_.reset();
    kept_.clear();
}

void AppHost::registerScreen(const std::string& name, ScreenFactory factory) {
    factories_[name] = std::move(factory);
}

bool AppHost::loadScreen(const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end())
        return false;
    // A later request in the same frame overwrites this one, so the last name wins.
    if (inFrame_) {
        pendingSwitch_ = name;
        return true;
    }
    // The old screen goes before the new one is built, as its controllers may hold services.
    screen_.reset();
    std::unique_ptr<Screen> screen = it->second(*this);
    screen->finishSetUp();
    activate(std::move(screen));
    return true;
}

// Only records the request; `frame` does the building. A new request drops a screen built for an
// earlier one, whose record then stays unfinished.
std::shared_ptr<const ScreenLoad> AppHost::loadScreenAsync(const std::string& name) {
    if (!factories_.count(name))
        return nullptr;
    load_ = std::make_shared<ScreenLoad>();
    load_->name = name;
    if (gate_)
        load_->progress = gateProgress(*gate_);
    built_.reset();
    return load_;
}

Controller& AppHost::keepAcrossScreens(std::unique_ptr<Controller> controller) {
    kept_.push_back(std::move(controller));
    return *kept_.back();
}

// A screen still being built in the background is not searched: its controllers are found only
// once it is current.
Controller* AppHost::controller(const std::string& name) const {
    if (screen_) {
        if (Controller* c = screen_->controller(name))
            return c;
    }
    for (const auto& c : kept_) {
        if (name == c->name())
            return c.get();
    }
    return nullptr;
}

void AppHost::activate(std::unique_ptr<Screen> screen) {
    ++screenWork_;
    screen_ = std::move(screen);
    screen_->timers().setNow(gameTime_, realTime_);
    for (const auto& c : screen_->controllers())
        c->Start();
    // Starts each kept controller once. The size is read again on each turn, so one added during a
    // Start is started too.
    for (; keptStarted_ < kept_.size(); ++keptStarted_)
        kept_[keptStarted_]->Start();
    if (onScreenShown)
        onScreenShown(*screen_);
}

void AppHost::buildSlice(double start, bool stepFirst) {
    ++screenWork_;
    const bool sliced = buildSliceSeconds > 0 && sliceClock;
    if (stepFirst)
        built_->runSetUpStep();  // however slow the clock says it is, each such frame gets on
    while (!built_->setUpDone() && (!sliced || sliceClock() - start < buildSliceSeconds))
        built_->runSetUpStep();
    // The set-up's share of the bar runs from the download's part to 0.9 (built, waiting to show).
    const float from = gate_ ? gateProgress(*gate_) : 0.0f;
    // With a gate share of 0.5 and 2 of 4 steps run, progress is 0.5 + 0.4 x 0.5 = 0.7.
    const size_t steps = built_->setUpSteps();
    const float done =
        steps == 0 ? 1.0f : static_cast<float>(built_->setUpStepsRun()) / static_cast<float>(steps);
    load_->progress = from + (0.9f - from) * done;
}

Timers& AppHost::timers() {
    static Timers none;  // only reached without a screen; nothing ever advances it
    return screen_ ? screen_->timers() : none;
}

void AppHost::startRoutine(std::function<bool()> step) {
    if (screen_)
        screen_->startRoutine(std::move(step));
}

void AppHost::frame(double realSeconds) {
    realSeconds = std::clamp(realSeconds, 0.0, maxFrameSeconds);
    const float deltaTime = static_cast<float>(realSeconds) * timeScale_;
    gameTime_ += deltaTime;
    realTime_ += realSeconds;
    // A press made during a frame stays pending until the next one, and several presses between
    // frames count as one.
    backDown_ = backPending_;
    backPending_ = false;
    inFrame_ = true;

    // A background load: built in one frame (or a slice of its set-up a frame), shown in the next.
    bool showBuilt = false;
    if (load_ && !load_->done) {
        if (gate_ && !gate_->complete) {
            load_->progress = gateProgress(*gate_);
        } else if (!built_) {
            // Making the screen counts against the frame's slice of its set-up.
            const double start = sliceClock ? sliceClock() : 0;
            // The name was checked when the load was requested, so this lookup finds a registered
            // factory.
            built_ = factories_[load_->name](*this);
            buildSlice(start, false);
        } else if (!built_->setUpDone()) {
            buildSlice(sliceClock ? sliceClock() : 0, true);
        } else {
            showBuilt = true;
        }
    }

    if (screen_) {
        Screen& current = *screen_;
        current.timers().setNow(gameTime_, realTime_);
        for (const auto& c : current.controllers()) {
            c->Update(deltaTime);
            // A requested switch skips the remaining controllers, but timers and routines still
            // run this frame.
            if (!pendingSwitch_.empty())
                break;
        }
        for (size_t i = 0; i < keptStarted_ && pendingSwitch_.empty(); ++i)
            kept_[i]->Update(deltaTime);
        current.timers().advance(gameTime_, realTime_);
        current.resumeRoutines();
    }

    inFrame_ = false;
    backDown_ = false;
    ++frameCount_;
    if (showBuilt) {
        screen_.reset();
        activate(std::move(built_));
        load_->progress = 1.0f;
        load_->done = true;
    }
    if (!pendingSwitch_.empty()) {
        std::string name = std::move(pendingSwitch_);
        // A moved-from string has no guaranteed content; left non-empty, it would trigger another
        // switch next frame.
        pendingSwitch_.clear();
        loadScreen(name);
    }
}
