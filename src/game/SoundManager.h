// SoundManager: the background music and the click effects, each muted on its own toggle, the
// choices kept in the preferences. One lives for the whole run: the first made becomes
// `Instance` and survives screen changes; a later one removes itself at creation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "host/Audio.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class Preferences;

class SoundManager : public Controller, public HasState {
public:
    SoundManager(Preferences& preferences, std::unique_ptr<AudioSource> music,
                 std::unique_ptr<AudioSource> effects);
    ~SoundManager() override;
    const char* name() const override { return "SoundManager"; }
    void Start() override;

    // The live one; null until the first is made.
    static SoundManager* Instance;
    // A newly made SoundManager arrives: the first becomes `Instance` and is kept by the host
    // across screens; any later one is destroyed at once. Answers `Instance`.
    static SoundManager& Awake(AppHost& host, std::unique_ptr<SoundManager> created);

    std::unique_ptr<AudioSource> _ImusicSource;
    std::unique_ptr<AudioSource> _IeffectsSource;
    bool muted = false;
    Image* soundOnIcon = nullptr;
    Image* soundOffIcon = nullptr;
    Label* soundOffIconText = nullptr;
    bool effectMuted = false;
    Image* soundOnIconClick = nullptr;
    Image* soundOffIconClick = nullptr;
    Label* soundOffIconTextClick = nullptr;

    // The clips: the music's loop and a button's press.
    static constexpr const char* musicClip = "music";
    static constexpr const char* clickClip = "click";

    void OnButtonPress();
    void OnButtonPressClick();
    void PlaySound(const std::string& clip);
    void Load();
    void Save();
    void LoadClick();
    void SaveClick();
    void UpdateButtonIcon();
    void UpdateButtonIconClick();

    // The toggles' icons and captions of one screen. The surviving instance takes each new
    // screen's own and shows the current choices on them; the returned object, kept by that
    // screen, lets go of them when the screen ends.
    struct Toggles {
        Image* soundOnIcon = nullptr;
        Image* soundOffIcon = nullptr;
        Label* soundOffIconText = nullptr;
        Image* soundOnIconClick = nullptr;
        Image* soundOffIconClick = nullptr;
        Label* soundOffIconTextClick = nullptr;
    };
    std::shared_ptr<void> attach(const Toggles& toggles);

    static const std::vector<HandlerRow<SoundManager>>& handlerTable();
    std::vector<StateField> stateFields() override;

private:
    static void showIcons(bool isMuted, Image* on, Image* off, Label* offText);

    Preferences& preferences_;
};
