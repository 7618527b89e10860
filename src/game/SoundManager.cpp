/*
 * Runs two sound channels, music and effects, whose mute flags are kept in step with the audio
 * source, the stored preference and the icons of the current screen. Awake settles which instance
 * lives, Start loads the choices and begins the music, and each button press then updates all four
 * places. Screens come and go through attach, while the flags and sources stay with the instance.
 */
#include "game/SoundManager.h"

#include "host/AppHost.h"
#include "host/Preferences.h"

namespace {

// The player's choices are stored under these exact keys; changing one would make Start begin
// again from unmuted.
const char* const musicKey = "muted";
const char* const effectsKey = "_toogleEffectsmuted";

}  // namespace

SoundManager* SoundManager::Instance = nullptr;

// A null source is replaced by a silent one, so the other methods can use both sources without a
// check.
SoundManager::SoundManager(Preferences& preferences, std::unique_ptr<AudioSource> music,
                           std::unique_ptr<AudioSource> effects)
    : _ImusicSource(music ? std::move(music) : std::make_unique<SilentAudioSource>()),
      _IeffectsSource(effects ? std::move(effects) : std::make_unique<SilentAudioSource>()),
      preferences_(preferences) {}

SoundManager::~SoundManager() {
    // A surplus instance is destroyed while the first still lives, and must not clear the pointer
    // to it.
    if (Instance == this)
        Instance = nullptr;
}

SoundManager& SoundManager::Awake(AppHost& host, std::unique_ptr<SoundManager> created) {
    if (Instance && Instance != created.get())
        return *Instance;  // `created` goes here, sources and all, before anything of it ran
    // The pointer is taken before the move, which leaves `created` empty.
    Instance = created.get();
    host.keepAcrossScreens(std::move(created));
    return *Instance;
}

void SoundManager::Start() {
    if (!preferences_.hasKey(musicKey))
        preferences_.setInt(musicKey, 0);
    Load();
    UpdateButtonIcon();
    // Muting comes before playLoop, so a stored mute already holds when the music begins.
    _ImusicSource->setMute(muted);
    if (!preferences_.hasKey(effectsKey))
        preferences_.setInt(effectsKey, 0);
    LoadClick();
    UpdateButtonIconClick();
    _IeffectsSource->setMute(effectMuted);
    _ImusicSource->playLoop(musicClip);
}

void SoundManager::OnButtonPress() {
    muted = !muted;
    // Flag and source are flipped separately and agree because Start set them equal. Calling Load
    // alone would change the flag but not the source, and later presses would keep them opposed.
    _ImusicSource->setMute(!_ImusicSource->mute());
    Save();
    UpdateButtonIcon();
}

void SoundManager::OnButtonPressClick() {
    effectMuted = !effectMuted;
    _IeffectsSource->setMute(!_IeffectsSource->mute());
    SaveClick();
    UpdateButtonIconClick();
}

void SoundManager::PlaySound(const std::string& clip) {
    _IeffectsSource->PlayOneShot(clip);
}

// Any stored value but 1 reads as playing.
void SoundManager::Load() {
    muted = preferences_.getInt(musicKey) == 1;
}

void SoundManager::Save() {
    preferences_.setInt(musicKey, muted ? 1 : 0);
}

void SoundManager::LoadClick() {
    effectMuted = preferences_.getInt(effectsKey) == 1;
}

void SoundManager::SaveClick() {
    preferences_.setInt(effectsKey, effectMuted ? 1 : 0);
}

void SoundManager::UpdateButtonIcon() {
    showIcons(muted, soundOnIcon, soundOffIcon, soundOffIconText);
}

void SoundManager::UpdateButtonIconClick() {
    showIcons(effectMuted, soundOnIconClick, soundOffIconClick, soundOffIconTextClick);
}

void SoundManager::showIcons(bool isMuted, Image* on, Image* off, Label* offText) {
    if (on)
        on->setShown(!isMuted);
    if (off)
        off->setShown(isMuted);
    if (offText)
        offText->setShown(isMuted);
}

std::shared_ptr<void> SoundManager::attach(const Toggles& t) {
    soundOnIcon = t.soundOnIcon;
    soundOffIcon = t.soundOffIcon;
    soundOffIconText = t.soundOffIconText;
    soundOnIconClick = t.soundOnIconClick;
    soundOffIconClick = t.soundOffIconClick;
    soundOffIconTextClick = t.soundOffIconTextClick;
    UpdateButtonIcon();
    UpdateButtonIconClick();
    // A screen built while the old one still stands attaches first; the old one's end must
    // then leave the new elements alone.
    return std::shared_ptr<void>(nullptr, [this, mine = t.soundOnIcon](void*) {
        // soundOnIcon alone tells whose elements are attached, so each screen needs its own. The
        // deleter uses this instance, which must outlive the returned object.
        if (soundOnIcon != mine)
            return;
        soundOnIcon = soundOffIcon = soundOnIconClick = soundOffIconClick = nullptr;
        soundOffIconText = soundOffIconTextClick = nullptr;
    });
}

const std::vector<HandlerRow<SoundManager>>& SoundManager::handlerTable() {
    using S = SoundManager;
    static const std::vector<HandlerRow<S>> table = {
        plainHandler("OnButtonPress", &S::OnButtonPress),
        plainHandler("OnButtonPressClick", &S::OnButtonPressClick),
    };
    return table;
}

std::vector<StateField> SoundManager::stateFields() {
    return {stateField("muted", muted), stateField("effectMuted", effectMuted)};
}
