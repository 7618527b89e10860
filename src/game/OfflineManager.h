// OfflineManager: the welcome back. Credits a thousandth of the saved rate for every second
// away, once per start-up, shows the time away and the gain, and sells the triple of that gain
// for Diamonds.
#pragma once

#include <string>
#include <vector>

#include "game/base/BigAmount.h"
#include "game/base/ControllerState.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class BaseSystem;
class SceneManager;

class OfflineManager : public Controller, public HasState {
public:
    OfflineManager(AppHost& host, BaseSystem& base, SceneManager& scene)
        : baseSystem(base), sceneManager(scene), host_(host) {}
    const char* name() const override { return "OfflineManager"; }
    void Start() override;

    BaseSystem& baseSystem;
    SceneManager& sceneManager;
    Label* timeAwayText = nullptr;
    Label* GainsText = nullptr;
    Label* GainsText1 = nullptr;
    Label* GainsText3 = nullptr;
    Label* DiamondValue = nullptr;
    // The welcome back's triple offer, hidden while the gain reads as nothing, and the note that
    // takes its place.
    Button* tripleButton = nullptr;
    Label* nothingToTriple = nullptr;

    BigAmount coinsGains;  // credited at this start-up; not saved

    static constexpr int32_t triplePrice = 200;  // Diamonds

    // Once, by the central controller's start-up, right after the record is loaded.
    void LoadOfflineProduction();
    // Refused (nothing charged, nothing credited) while the gain reads as nothing.
    void Offline3xGain();
    // The confirmation's button: the panel step "OfflineGain3xYes", then the purchase (a refusal
    // closes the panels the step opened).
    void ConfirmOffline3xGain();

    // Why the triple would be refused now, if it would.
    enum class TripleRefusal { None, NothingToTriple, TooFewDiamonds };
    TripleRefusal tripleRefusal() const;

    // The gain as the panel shows it: two decimals above 1, else four.
    static std::string gainText(const BigAmount& gain);

    // "<color=#00FFFF>1 h 01 m" for 3661 s: the row of the first bound the time passes.
    static std::string TimeAwayText(float seconds);

    std::vector<StateField> stateFields() override { return {stateField("coinsGains", coinsGains)}; }
    static const std::vector<HandlerRow<OfflineManager>>& handlerTable();

private:
    AppHost& host_;
};
