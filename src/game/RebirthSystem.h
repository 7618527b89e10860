// RebirthSystem: the prestige step. With Cash at the rebirth price the player gives up every GPU
// and energy source, Cash and BTC for a lasting income and experience bonus and a higher next
// price; too little Cash shows a note with the amount missing for a few seconds. A press with Cash
// enough asks first, saying what goes and what comes.
#pragma once

#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class BaseSystem;
class SceneManager;

class RebirthSystem : public Controller, public HasState {
public:
    RebirthSystem(AppHost& host, BaseSystem& base, SceneManager& scene)
        : basesystem(base), Scenemanager(scene), host_(host) {}
    const char* name() const override { return "RebirthSystem"; }
    void Update(float deltaTime) override;

    BaseSystem& basesystem;
    SceneManager& Scenemanager;

    // The rebirth panel: now and after the next rebirth, and the progress towards its price.
    Label* CCashIRebirth = nullptr;
    Label* FCashIRebirth = nullptr;
    Label* CExpRebirth = nullptr;
    Label* FExpRebirth = nullptr;
    Label* CRebirthNum = nullptr;
    Label* FRebirthNum = nullptr;
    Label* RebirthPrice = nullptr;
    Image* RebirthSliderFill = nullptr;
    Button* RebirthButtonFalse = nullptr;  // off while the note is up; it asks first
    Label* TradeCRebirthMulti = nullptr;   // on the trade panel

    // The question (SceneManager.RebirthConfirm): what goes, and what comes after the rebirth.
    Label* confirmCash = nullptr;
    Label* confirmBTC = nullptr;
    Label* confirmBTCValue = nullptr;  // what the BTC would sell for now
    Label* confirmHardware = nullptr;
    Label* confirmIncome = nullptr;
    Label* confirmExp = nullptr;
    Label* confirmPrice = nullptr;  // the price of the rebirth after this one

    // The note that Cash is short, and whether it is up.
    Panel* EnoughMoneyRebirth = nullptr;
    Label* EnoughRebirthPrice = nullptr;
    bool isEnoughRebirth = false;

    static constexpr const char* noPriceText = "no price yet";

    // How long the note stays up, seconds of play.
    static constexpr double beklemeSuresi = 3.0;

    void RebirthButton(const std::string& rebirthID);
    // The rebirth panel's button: with Cash at the price it asks first (the question's own button
    // calls RebirthButton); with too little it is RebirthButton at once, with its note.
    void AskRebirth(const std::string& rebirthID);
    void InfoObjectClose();

    static const std::vector<HandlerRow<RebirthSystem>>& handlerTable();
    std::vector<StateField> stateFields() override;

private:
    void rebirth();
    void CloseTime();
    void writeRebirthPanel();
    void writeQuestion();
    bool cashCoversPrice() const;

    AppHost& host_;
};
