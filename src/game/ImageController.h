// ImageController: the consent texts with their links, and the timed image that comes up for a
// few seconds every couple of minutes of play (here: a tip about the game).
#pragma once

#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;

class ImageController : public Controller, public HasState {
public:
    ImageController(AppHost& host, std::string privacyUrl, std::string termsUrl)
        : host_(host), privacyUrl_(std::move(privacyUrl)), termsUrl_(std::move(termsUrl)) {}
    const char* name() const override { return "ImageController"; }
    void Start() override;
    void Update(float deltaTime) override;

    Image* imageComponent = nullptr;
    float activationDelay = 120.0f;   // seconds from a disappearance (or the start) to the next appearance
    float deactivationDelay = 10.0f;  // seconds the image stays
    float activationTime = 0.0f;      // game-clock seconds
    float deactivationTime = 0.0f;
    bool isActive = false;
    Label* privacyText = nullptr;
    Label* termsText = nullptr;
    Label* privacyText1 = nullptr;
    Label* termsText1 = nullptr;

    // What the image shows: one tip at a time, the next one at each appearance.
    Label* tipText = nullptr;
    std::vector<std::string> tips;

    static constexpr const char* privacyConsent =
        "I give Velmora to use my data as outlined in this <link=privacy_policy><color=blue>Privacy "
        "Policy</color></link>.";
    static constexpr const char* termsConsent =
        "I have read and agree to the Velmora <link=terms_of_use><color=blue>Terms of Use</color></link>.";

    void DeactivateImmediately();

    static const std::vector<HandlerRow<ImageController>>& handlerTable();
    std::vector<StateField> stateFields() override;

private:
    float now() const;
    void scheduleFrom(float t);
    void showNextTip();
    void setUpConsent(Label* label, const char* text, const char* linkId, const std::string& url);

    AppHost& host_;
    std::string privacyUrl_;
    std::string termsUrl_;
    size_t nextTip_ = 0;
};
