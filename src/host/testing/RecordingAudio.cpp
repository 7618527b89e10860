/*
 * Logs clips instead of playing them and tracks which sources are alive. makeSource hands out
 * sources that add themselves to a shared list on construction and remove themselves on
 * destruction; playing a clip appends a line to a shared log. takePlayed drains that log, while
 * muted and liveSources search the list by name.
 */
#include "host/testing/RecordingAudio.h"

#include <algorithm>

// Owned jointly by the recorder and its sources, so a source may be destroyed after the recorder.
struct RecordingAudio::Shared {
    struct Live {
        std::string name;
        // Not owning; it stays valid because the source removes its entry when it dies.
        const AudioSource* source;
    };
    std::vector<Live> live;  // oldest first
    std::vector<std::string> played;
};

namespace {

class RecordingSource : public AudioSource {
public:
    RecordingSource(std::shared_ptr<RecordingAudio::Shared> shared, std::string name)
        : shared_(std::move(shared)) {
        shared_->live.push_back({std::move(name), this});
    }
    ~RecordingSource() override {
        auto& live = shared_->live;
        live.erase(
            std::remove_if(live.begin(), live.end(), [this](const auto& l) { return l.source == this; }),
            live.end());
    }
    bool mute() const override { return mute_; }
    void setMute(bool mute) override { mute_ = mute; }
    void PlayOneShot(const std::string& clip) override { note(clip); }
    void playLoop(const std::string& clip) override { note(clip); }

private:
    void note(const std::string& clip) {
        // A muted source still logs the clip, with the mute as it stands at the moment of the
        // call.
        shared_->played.push_back("played " + clip + (mute_ ? " (muted)" : ""));
    }

    std::shared_ptr<RecordingAudio::Shared> shared_;
    bool mute_ = false;
};

}  // namespace

RecordingAudio::RecordingAudio() : shared_(std::make_shared<Shared>()) {}

std::unique_ptr<AudioSource> RecordingAudio::makeSource(const std::string& name) {
    return std::make_unique<RecordingSource>(shared_, name);
}

std::vector<std::string> RecordingAudio::takePlayed() {
    std::vector<std::string> out;
    // The swap leaves the shared log empty, so a line is handed out once.
    out.swap(shared_->played);
    return out;
}

std::optional<bool> RecordingAudio::muted(const std::string& name) const {
    // Entries are appended and erased in order, so the first match is the oldest; several sources
    // may share a name.
    for (const auto& l : shared_->live) {
        if (l.name == name)
            return l.source->mute();
    }
    return std::nullopt;
}

int RecordingAudio::liveSources(const std::string& name) const {
    return static_cast<int>(std::count_if(shared_->live.begin(), shared_->live.end(),
                                          [&](const auto& l) { return l.name == name; }));
}
