// The welcome-back panels (time away, gain, the triple offer), the advert bar on the main panel
// (the speed boost with its time left and bar, the five-minute offer) and the advert's notices.
#include "game/OfflineManager.h"
#include "game/SceneManager.h"
#include "game/gain/AdManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

// Reads the three panels' pointers from the scene manager as it runs, so the step that makes them
// has to come first. Labels whose text changes are stored in the OfflineManager, while captions
// with a fixed text are built and left to the tree.
void layoutOfflineGain(SceneBuilder& build, SceneManager& scene, OfflineManager& offline) {
    Panel* welcome = scene.OfflineGain;
    build.label("GameScene.OfflineAwayCaption", welcome, "text", "You were away for");
    offline.timeAwayText = &build.label("OfflineManager.timeAwayText", welcome, "away");
    build.label("GameScene.OfflineGainCaption", welcome, "text",
                "Your rigs kept mining at a thousandth of their speed. BTC credited:");
    offline.GainsText = &build.label("OfflineManager.GainsText", welcome, "gain");
    // This press only reaches the scene manager, with an id; the handler that takes the Diamonds
    // sits on the confirm panel's own button below. The price of 200 is plain text here, in a
    // caption and on that button, so a new price means changing all three.
    offline.tripleButton =
        &build.button("SceneManager.OfflineGain3xOpen", welcome, "primary", "SceneManager.GameAndClose",
                      "OfflineGain3xOpen", "Triple it for 200 Diamonds");
    offline.nothingToTriple = &build.label("OfflineManager.nothingToTriple", welcome, "text",
                                           "Nothing was mined while you were away, so there is nothing "
                                           "to triple.");
    // The note starts hidden beside a visible button, and the controller gets both pointers so
    // that it can swap them when there is no gain.
    offline.nothingToTriple->setShown(false);

    Panel* confirm = scene.OfflineGain3xConfirm;
    build.label("GameScene.OfflineConfirmCaption", confirm, "text", "BTC credited while you were away:");
    // By the captions, the first figure is the gain already credited and the second the total
    // after paying. For a gain of 0.5 BTC they would read 0.5 and 1.5, so the closing text speaks
    // of twice the gain, 1.0, being added.
    offline.GainsText1 = &build.label("OfflineManager.GainsText1", confirm, "gain");
    build.label("GameScene.OfflineTripleCaption", confirm, "text", "Pay 200 Diamonds to receive in total:");
    offline.GainsText3 = &build.label("OfflineManager.GainsText3", confirm, "gain");
    build.label("GameScene.OfflineDiamondCaption", confirm, "text", "Your Diamonds:");
    offline.DiamondValue = &build.label("OfflineManager.DiamondValue", confirm, "diamonds");
    build.button("OfflineManager.ConfirmOffline3xGain", confirm, "primary",
                 "OfflineManager.ConfirmOffline3xGain", "", "Pay 200 Diamonds");

    build.label("GameScene.OfflineTripledText", scene.OfflineGain3xOk, "text",
                "Twice the gain more has been added to your BTC.");
}

void layoutAdverts(SceneBuilder& build, SceneManager& scene, AdManager& ads) {
    Panel& bar = build.panel("GameScene.AdBar", scene.GameP, "adbar");
    build.button("AdManager.ShowRewardedAd", &bar, "boost", "AdManager.ShowRewardedAd", "",
                 "Advert: 2x mining for 2 h");
    ads.TimeText = &build.label("AdManager.TimeText", &bar, "boost-time", "0h / 24h");
    ads.AdSliderFill = &build.image("AdManager.AdSliderFill", &bar, "boost-bar");
    // An empty bar matches the starting text of 0h until the controller sets both.
    ads.AdSliderFill->setFill(0);
    build.button("SceneManager.Ad5MinRewardedOpen", &bar, "gain-offer", "SceneManager.GameAndClose",
                 "Ad5MinRewardedOpen", "Advert: 5 min of BTC");

    Panel* offer = scene.Ad5MinRewarded;
    build.label("GameScene.Ad5MinCaption", offer, "text",
                "Watch a short advert and receive five minutes of mining at once:");
    ads.Ad5MinRewarded = &build.label("AdManager.Ad5MinRewarded", offer, "gain");
    ads.watch5MinButton = &build.button("AdManager.ShowRewardedAd5Min", offer, "primary",
                                        "AdManager.ShowRewardedAd5Min", "", "Watch the advert");
    ads.nothingToGain = &build.label("AdManager.nothingToGain", offer, "text",
                                     "Nothing is being mined yet, so five minutes of it is nothing. Buy a "
                                     "GPU and power it first.");
    // Hidden at first like the note on the welcome panel, and paired in the same way with the
    // watch button.
    ads.nothingToGain->setShown(false);

    // Above the offer it answers.
    Panel& notice = build.panel("AdManager.ad5MinInformObject", nullptr, "dialog", false);
    // The notice has no parent and is not one of the scene manager's panels, so the controller
    // holds the panel itself, and its OK button calls the AdManager instead of the scene manager.
    ads.ad5MinInformObject = &notice;
    build.label("AdManager.ad5MinInformTitle", &notice, "title", "Reward received");
    build.label("GameScene.Ad5MinInformCaption", &notice, "text", "BTC added to your balance:");
    ads.ad5MinInformText = &build.label("AdManager.ad5MinInformText", &notice, "gain");
    build.button("AdManager.Close5MinAd", &notice, "close", "AdManager.Close5MinAd", "", "OK");
}
