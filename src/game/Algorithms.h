// Algorithms: the hash-algorithm bonus. Five algorithms each offer a random multiplier that is
// drawn again every `changeValuesInterval` seconds of play; the chosen one's multiplier is
// `currentAlgoValue`, which scales all BTC production. Nothing of it is saved: every start is
// neutral (x1) until the player chooses.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;

class Algorithms : public Controller, public HasState {
public:
    explicit Algorithms(AppHost& host) : host_(host) {}
    const char* name() const override { return "Algorithms"; }
    void Start() override;
    void Update(float deltaTime) override;

    // The five algorithms in the order of drawing, priority and labels.
    static constexpr int algorithmCount = 5;
    struct AlgorithmRow {
        const char* selectionName;  // the handler's id: "SHA-512", "BlockChain", ...
        const char* fieldName;      // "SHA512": SHA512Selected, SHA512Value, SHA512Text, SHA512Object
        bool Algorithms::*selected;
        float Algorithms::*value;
        Label* Algorithms::*text;
        Panel* Algorithms::*object;
    };
    static const std::array<AlgorithmRow, algorithmCount>& algorithmTable();

    bool SHA512Selected = false;
    bool BlockchainSelected = false;
    bool SHA3Selected = false;
    bool MD5Selected = false;
    bool RIPEMD160Selected = false;

    float SHA512Value = 0;
    float BlockchainValue = 0;
    float SHA3Value = 0;
    float MD5Value = 0;
    float RIPEMD160Value = 0;

    Label* SHA512Text = nullptr;
    Label* BlockchainText = nullptr;
    Label* SHA3Text = nullptr;
    Label* MD5Text = nullptr;
    Label* RIPEMD160Text = nullptr;

    // The marker on the chosen algorithm.
    Panel* SHA512Object = nullptr;
    Panel* BlockchainObject = nullptr;
    Panel* SHA3Object = nullptr;
    Panel* MD5Object = nullptr;
    Panel* RIPEMD160Object = nullptr;

    float changeValuesInterval = 120.0f;
    float timeSinceLastChange = 0;
    float currentAlgoValue = 1.0f;
    Panel* InfoObject = nullptr;  // the notice shown when the values are redrawn
    bool isInfoOpen = false;

    // How long the redraw notice stays up, seconds of play.
    static constexpr double infoSeconds = 5.0;

    void SelectAlgorithm(const std::string& algorithm);
    void InfoObjectOpenClose();
    void SetRandomValues();
    void UpdateUI();
    // The nearest multiple of 0.01, a value halfway between two going to the even one.
    static float roundToCents(float value);

    static const std::vector<HandlerRow<Algorithms>>& handlerTable();
    std::vector<StateField> stateFields() override;

private:
    AppHost& host_;
    // The values the labels show now, so a frame writes them only after a change.
    std::array<float, algorithmCount> shownValues_{};
    bool labelsWritten_ = false;
};
