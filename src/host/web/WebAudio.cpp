/*
 * Ties each audio source to a channel on the page. The constructor obtains the channel's id,
 * playing and muting pass that id along, and the destructor releases it, so a channel lasts
 * exactly as long as its source object.
 */
#include "host/web/WebAudio.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, tycoonAudioSource, (const char* name, int length), {
    return tycoonHost.audio.source(tycoonHost.utf8Text(name, length));
});
// Flags cross into JavaScript as 0 or 1, and `!== 0` turns them back into real booleans there.
EM_JS(void, tycoonAudioMute, (int id, int muted), { tycoonHost.audio.mute(id, muted !== 0); });
EM_JS(void, tycoonAudioPlay, (int id, const char* clip, int length, int loop), {
    tycoonHost.audio.play(id, tycoonHost.utf8Text(clip, length), loop !== 0);
});
EM_JS(void, tycoonAudioRelease, (int id), { tycoonHost.audio.release(id); });
// clang-format on

class WebAudioSource : public AudioSource {
public:
    explicit WebAudioSource(const std::string& name)
        : id_(tycoonAudioSource(name.data(), static_cast<int>(name.size()))) {}
    ~WebAudioSource() override { tycoonAudioRelease(id_); }
    bool mute() const override { return mute_; }
    void setMute(bool mute) override {
        mute_ = mute;
        tycoonAudioMute(id_, mute ? 1 : 0);
    }
    void PlayOneShot(const std::string& clip) override { play(clip, false); }
    void playLoop(const std::string& clip) override { play(clip, true); }

private:
    void play(const std::string& clip, bool loop) {
        tycoonAudioPlay(id_, clip.data(), static_cast<int>(clip.size()), loop ? 1 : 0);
    }

    int id_;
    // A copy of the channel's mute state, so mute() answers without calling the page.
    bool mute_ = false;
};

}  // namespace

std::unique_ptr<AudioSource> WebAudio::makeSource(const std::string& name) {
    return std::make_unique<WebAudioSource>(name);
}
