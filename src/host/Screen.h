// One screen (the loading screen, the game screen): its element tree, its controllers in the
// order they are declared, and the timers and stepwise routines that live as long as it does.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Controller.h"
#include "host/ElementTree.h"
#include "host/Timers.h"

// What a named handler takes as its id: nothing, one of a listed set, or any text.
enum class HandlerIds { None, Listed, AnyText };

class Screen {
public:
    explicit Screen(std::string name) : name_(std::move(name)) {}
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen();

    const std::string& name() const { return name_; }
    ElementTree& elements() { return elements_; }
    Timers& timers() { return timers_; }

    // Adds a controller; creation and per-frame steps run in the order of these calls. A
    // controller with a handler table (host/HandlerTable.h) has its handlers registered here, so
    // none can be left out.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto controller = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *controller;
        controllers_.push_back(std::move(controller));
        if constexpr (requires { T::handlerTable(); })
            addHandlers(ref, T::handlerTable());
        return ref;
    }
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
    Controller* controller(const std::string& name) const;

    // Handlers by their documented name ("SceneManager.GameAndClose"), each taking its id text
    // (empty for handlers without one); buttons, the runner and the web front end call them.
    // Registered from each controller's handler table (host/HandlerTable.h).
    using Handler = std::function<void(const std::string&)>;
    struct NamedHandler {
        Handler call;
        HandlerIds takes = HandlerIds::None;
        std::vector<std::string> ids;  // with HandlerIds::Listed
        // Whether a press with `id` reaches something the handler does.
        bool accepts(const std::string& id) const;
    };
    void addHandler(const std::string& name, Handler handler, HandlerIds takes = HandlerIds::None,
                    std::vector<std::string> ids = {});
    // Registers each row of a controller's handler table under "<controller name>.<row name>".
    template <class C, class Rows>
    void addHandlers(C& controller, const Rows& rows) {
        const std::string prefix = std::string(controller.name()) + ".";
        for (const auto& row : rows) {
            auto call = row.call;
            addHandler(
                prefix + row.name, [&controller, call](const std::string& id) { call(controller, id); },
                row.takes, row.ids);
        }
    }
    const Handler* handler(const std::string& name) const;
    const NamedHandler* namedHandler(const std::string& name) const;
    const std::map<std::string, NamedHandler>& handlers() const { return handlers_; }
    // Every call of a registered handler, from a button, the runner or the page, runs inside
    // `around` once it is set: the one place that sees each press, whoever registered its handler.
    using AroundHandler = std::function<void(const std::function<void()>& run)>;
    void setAroundHandlers(AroundHandler around) { aroundHandlers_ = std::move(around); }

    // Keeps an object alive as long as the screen (services the set-up made for it).
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

    // A screen made in pieces: the rest of its set-up, run in the order added. The host shows a
    // screen only once all of it has run, so no frame or press meets a half-built screen; one
    // loaded at once runs it all in one go.
    void addSetUpStep(std::function<void()> step) { setUp_.push_back(std::move(step)); }
    size_t setUpSteps() const { return setUp_.size(); }
    size_t setUpStepsRun() const { return setUpRun_; }
    bool setUpDone() const { return setUpRun_ == setUp_.size(); }
    void runSetUpStep();
    void finishSetUp();

    // A stepwise routine: `step` runs now and then once per frame until it returns true.
    void startRoutine(std::function<bool()> step);
    void resumeRoutines();
    size_t routineCount() const { return routines_.size(); }

private:
    std::string name_;
    // Declared before the controllers so it outlives them.
    ElementTree elements_;
    Timers timers_;
    std::vector<std::function<bool()>> routines_;
    std::vector<std::function<void()>> setUp_;
    size_t setUpRun_ = 0;
    std::map<std::string, NamedHandler> handlers_;
    AroundHandler aroundHandlers_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::shared_ptr<void>> kept_;  // outlives the controllers (see the destructor)
};
