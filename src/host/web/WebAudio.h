// Audio through the page's Web Audio service (web/audio.js): each source is a channel there with
// its own mute; the page starts sound on the player's first gesture.
#pragma once

#include "host/Audio.h"

class WebAudio : public Audio {
public:
    std::unique_ptr<AudioSource> makeSource(const std::string& name) override;
};
