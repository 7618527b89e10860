/*
 * Fills the consent labels and wires their links, then switches an image on and off by the game
 * clock. Update waits for activationTime while the image is hidden and for deactivationTime while
 * it is shown. Start and each hide work out both times afresh from the current time, so hiding
 * early through the handler also restarts the wait.
 */
#include "game/ImageController.h"

#include "host/AppHost.h"
#include "host/UrlOpener.h"

void ImageController::Start() {
    setUpConsent(privacyText, privacyConsent, "privacy_policy", privacyUrl_);
    setUpConsent(privacyText1, privacyConsent, "privacy_policy", privacyUrl_);
    setUpConsent(termsText, termsConsent, "terms_of_use", termsUrl_);
    setUpConsent(termsText1, termsConsent, "terms_of_use", termsUrl_);

    if (imageComponent)
        imageComponent->setShown(false);
    isActive = false;
    scheduleFrom(now());
}

void ImageController::setUpConsent(Label* label, const char* text, const char* linkId,
                                   const std::string& url) {
    if (!label)
        return;
    label->setText(text);
    // Each label opens only its own page; a link id of the other kind does nothing.
    label->onLinkSelected = [this, id = std::string(linkId), url](const std::string& selected) {
        if (selected != id)
            return;
        // The opener is looked up when the link is selected; without one the link does nothing.
        if (UrlOpener* urls = host_.platform().urls)
            urls->open(url);
    };
}

void ImageController::Update(float) {
    const float t = now();
    if (!isActive) {
        if (t >= activationTime) {
            // The text changes before the image appears, so the previous tip does not show first.
            showNextTip();
            if (imageComponent)
                imageComponent->setShown(true);
            isActive = true;
        }
        return;
    }
    if (t >= deactivationTime)
        DeactivateImmediately();
}

void ImageController::DeactivateImmediately() {
    if (imageComponent)
        imageComponent->setShown(false);
    isActive = false;
    scheduleFrom(now());
}

float ImageController::now() const {
    return static_cast<float>(host_.gameTime());
}

void ImageController::scheduleFrom(float t) {
    activationTime = t + activationDelay;
    // With the default delays, a hide at 130 s gives the next appearance at 250 s and its end at
    // 260 s.
    deactivationTime = t + activationDelay + deactivationDelay;
}

void ImageController::showNextTip() {
    if (!tipText || tips.empty())
        return;
    // The remainder wraps back to the first tip after the last; the empty check above keeps it
    // from dividing by zero.
    tipText->setText(tips[nextTip_ % tips.size()]);
    ++nextTip_;
}

const std::vector<HandlerRow<ImageController>>& ImageController::handlerTable() {
    using I = ImageController;
    static const std::vector<HandlerRow<I>> table = {
        plainHandler("DeactivateImmediately", &I::DeactivateImmediately),
    };
    return table;
}

std::vector<StateField> ImageController::stateFields() {
    return {
        stateField("activationDelay", activationDelay),
        stateField("deactivationDelay", deactivationDelay),
        stateField("activationTime", activationTime),
        stateField("deactivationTime", deactivationTime),
        stateField("isActive", isActive),
    };
}
