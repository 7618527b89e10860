// Audio as the game sees it: sources that play named clips ("music" looped, "click" once), each
// with its own mute. A muted source still plays, silently, so unmuting needs no restart.
#pragma once

#include <memory>
#include <string>

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    // Plays `clip` once, over whatever this source is already playing.
    virtual void PlayOneShot(const std::string& clip) = 0;
    // Plays `clip` over and over from now on, in place of what the source looped before.
    virtual void playLoop(const std::string& clip) = 0;
};

// Makes the sources; `name` says what a source is for ("music", "effects").
class Audio {
public:
    virtual ~Audio() = default;
    virtual std::unique_ptr<AudioSource> makeSource(const std::string& name) = 0;
};

// A source that plays nothing; for platforms without audio.
class SilentAudioSource : public AudioSource {
public:
    bool mute() const override { return mute_; }
    void setMute(bool mute) override { mute_ = mute; }
    void PlayOneShot(const std::string&) override {}
    void playLoop(const std::string&) override {}

private:
    bool mute_ = false;
};
