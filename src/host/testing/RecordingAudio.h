// Audio that plays nothing and writes down what was played; the headless runner's and the tests'
// stand-in for the speakers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Audio.h"

class RecordingAudio : public Audio {
public:
    RecordingAudio();
    std::unique_ptr<AudioSource> makeSource(const std::string& name) override;

    // "played CLIP", or "played CLIP (muted)" on a muted source, for each clip played (once or
    // as a loop) since the last call.
    std::vector<std::string> takePlayed();
    // The mute of the oldest live source made under `name`; nothing when none lives.
    std::optional<bool> muted(const std::string& name) const;
    // How many sources made under `name` live now.
    int liveSources(const std::string& name) const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
