/*
 * Runs one game's sync as a small state machine around a single call in flight. start() records
 * the step and its call, Update() polls that call each frame, and finished() hands the answer to
 * the branch for that step. tick(), once a second, decides when a needed read or a due write may
 * begin. play_ counts noted presses and syncedPlay_ holds that count at the last agreement, so a
 * difference between them means unsent play. settled() records the version reached in the
 * preferences, from which Start() resumes. While a question is open in choice_, tick() and the
 * page handlers start nothing.
 */
#include "game/sync/DeviceSync.h"

#include <algorithm>
#include <cstdio>

#include "game/base/KeptCause.h"
#include "game/base/SaveSystem.h"
#include "host/AppHost.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/WallClock.h"

namespace {

// The preferences that carry sync from one page to the next.
constexpr const char* codeKey = "syncCode";
constexpr const char* versionKey = "syncVersion";
constexpr const char* playKey = "syncPlay";
constexpr const char* syncedPlayKey = "syncSyncedPlay";
constexpr const char* syncedAtKey = "syncedAt";
constexpr const char* sentHashKey = "syncSentHash";
constexpr const char* sentPlayKey = "syncSentPlay";

constexpr const char* questionTakingText =
    "This device has a game of its own. Choose the one to play on both devices: the other is kept "
    "aside under \"Games kept aside\", so you can restore it.";
constexpr const char* questionBothMovedText =
    "This game was played on another device since this one last synced, and here too. Choose the "
    "one to play on: the other is kept aside under \"Games kept aside\", so you can restore it.";

// FNV-1a over the save line: enough to know our own write again, kept in a preference in place of
// the whole save.
std::string hashOf(const std::string& text) {
    // The 64-bit FNV offset basis; the unsigned product below wraps modulo 2^64, as the algorithm
    // expects. Changing either constant would make a hash stored by an earlier page fail to match
    // its save.
    uint64_t hash = 14695981039346656037ull;
    // Unsigned, so that a byte above 127 is not sign-extended into the upper bits by the XOR.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the closing zero; the padding keeps leading zeros, so every hash has
    // the same length.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// A code as typed: blanks around it go, the server reads the rest (case, dashes, look-alikes).
std::string cleanedCode(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // A character that is not blank exists here, so the second search finds one too. For " ab "
    // first is 1 and last is 2, which gives a length of 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A null label is skipped, and an unchanged text is not set again: show() comes through here at
// least once a second.
void setText(Label* label, const std::string& text) {
    if (label && label->text() != text)
        label->setText(text);
}

}  // namespace

DeviceSync::DeviceSync(AppHost& host, SaveSystem& save, SyncService& service)
    : host_(host), save_(save), service_(service) {}

// A negative age, as after the clock was set back, counts as 0. Divisions round down: 7199 s gives
// "1 h ago", and 172799 s is still "1 day ago".
std::string DeviceSync::syncedText(int64_t secondsAgo) {
    const int64_t s = std::max<int64_t>(0, secondsAgo);
    if (s < 60)
        return "Synced just now";
    if (s < 3600)
        return "Synced " + std::to_string(s / 60) + " min ago";
    if (s < 86400)
        return "Synced " + std::to_string(s / 3600) + " h ago";
    const int64_t days = s / 86400;
    return "Synced " + std::to_string(days) + (days == 1 ? " day ago" : " days ago");
}

void DeviceSync::Start() {
    const Preferences& prefs = host_.platform().preferences;
    code_ = prefs.hasKey(codeKey) ? prefs.getString(codeKey) : "";
    version_ = prefs.getInt(versionKey, 0);
    play_ = prefs.getInt(playKey, 0);
    syncedPlay_ = prefs.getInt(syncedPlayKey, 0);
    syncedAt_ = prefs.hasKey(syncedAtKey) ? prefs.getString(syncedAtKey) : "";
    sentHash_ = prefs.hasKey(sentHashKey) ? prefs.getString(sentHashKey) : "";
    sentPlay_ = prefs.getInt(sentPlayKey, 0);
    // Starts as if the interval had already passed, so play left unsent by the last page can go as
    // soon as the first read is settled.
    sinceSend_ = static_cast<int32_t>(sendInterval);
    // The read comes before any write, since another device may have moved on while this page was
    // closed. The flag outlasts a failed attempt, so tick() repeats the read.
    readNeeded_ = on();
    host_.timers().every(TimeBase::Real, 1, 1, [this] { tick(); });
    if (readNeeded_)
        startRead();
    show();
}

void DeviceSync::Update(float) {
    if (call_ && call_->done()) {
        // The answer is copied and call_ cleared before finished() runs, because a handler may
        // start the next call, as a stale write starts a read. Resetting afterwards would destroy
        // that new call.
        const SyncAnswer answer = call_->answer();
        const Step step = step_;
        call_.reset();
        step_ = Step::None;
        finished(step, answer);
        show();
    }
    // PlayThis() and PlayOther() clear choice_ before they hide the panel, so a hidden panel with
    // choice_ still set means that neither was pressed.
    if (choice_ && confirm && !confirm->shown()) {
        // Closed without a choice (Cancel, the back key): nothing changes, and the question comes
        // again with the next read of the server.
        if (!choice_->taking)
            problem_ = Problem::Undecided;
        choice_.reset();
        show();
    }
    // Only hides the panel; the check above sees that on the next frame and drops the question.
    if (confirm && confirm->shown() && host_.backKeyDown())
        confirm->setShown(false);
}

void DeviceSync::tick() {
    ++sinceSend_;
    if (retryIn_ > 0)
        --retryIn_;
    // A needed read goes before a write. Missing, Refused and Undecided hold writes back, while
    // Unreachable lets them through, paced by retryIn_ in place of sendInterval.
    if (on() && !call_ && !choice_ && retryIn_ == 0) {
        if (readNeeded_)
            startRead();
        else if (unsent() && (problem_ == Problem::None || problem_ == Problem::Unreachable) &&
                 (sinceSend_ >= static_cast<int32_t>(sendInterval) || problem_ == Problem::Unreachable))
            startWrite(false);
    }
    // Refreshed each second even when nothing happened, so the age in the status line moves on.
    show();
}

void DeviceSync::start(Step step, std::unique_ptr<SyncCall> call) {
    step_ = step;
    call_ = std::move(call);
    // Presses made during the call must stay unsent. If play_ is 7 here and 9 when a write is
    // answered, settled() gets 7 and unsent() remains true.
    callPlay_ = play_;
}

void DeviceSync::startRead() {
    start(Step::Read, service_.read(code_));
}

// Sends the live save as the successor of version_. When there is no text it returns before
// sinceSend_ is reset, so a due write is tried again by the next tick.
void DeviceSync::startWrite(bool outlivesPage) {
    const std::string text = save_.liveSaveText();
    if (text.empty())
        return;  // a record that cannot be saved is not sent either
    sinceSend_ = 0;
    // Remembered before it goes: an answer the page does not live to see is known again by its
    // save at the next read.
    sentHash_ = hashOf(text);
    sentPlay_ = play_;
    store();
    start(Step::Write, service_.write(code_, version_, text, outlivesPage));
}

void DeviceSync::finished(Step step, const SyncAnswer& answer) {
    using O = SyncAnswer::Outcome;
    switch (step) {
        case Step::Create:
            // Done without a code counts as a failure: on() is defined by code_, so an empty one
            // would leave sync off anyway.
            if (answer.outcome == O::Done && !answer.code.empty()) {
                code_ = answer.code;
                settled(static_cast<int32_t>(answer.version), callPlay_);
                say("Sync is on. Enter this code on your other device, or scan its QR code there.");
            } else {
                say(answer.outcome == O::Unreachable
                        ? "The server cannot be reached, so no code was made. Try again when you are online."
                        : "The server refused to make a code for this game.");
                host_.platform().log.error("sync: no code made: " + answer.error);
            }
            return;
        case Step::Read:
            readDone(answer);
            return;
        case Step::Take:
            takeDone(answer);
            return;
        case Step::Write:
            writeDone(answer);
            return;
        case Step::Forget:
            // Missing is as good as Done here, since the code is gone either way. forgetHere() has
            // already run, so the outcome only changes the message.
            say(answer.outcome == O::Done || answer.outcome == O::Missing
                    ? "Sync is off, and the code is deleted from the server."
                    : "Sync is off on this device. The server could not be reached, so the code was not "
                      "deleted there.");
            return;
        case Step::None:
            return;
    }
}

void DeviceSync::readDone(const SyncAnswer& answer) {
    using O = SyncAnswer::Outcome;
    // Returns before readNeeded_ is cleared, so tick() reads again once the delay is over.
    if (answer.outcome == O::Unreachable)
        return failedToReach();
    readNeeded_ = false;
    retryDelay_ = 0;
    if (answer.outcome == O::Missing) {
        problem_ = Problem::Missing;
        host_.platform().log.error("sync: the server no longer knows this device's code");
        return;
    }
    if (answer.outcome != O::Done) {
        problem_ = Problem::Refused;
        host_.platform().log.error("sync: read refused: " + answer.error);
        return;
    }
    problem_ = Problem::None;
    const auto version = static_cast<int32_t>(answer.version);
    // The server has not moved. syncedPlay_ is passed back unchanged, so play not yet sent stays
    // unsent and only the time of agreement is renewed.
    if (version == version_) {
        settled(version_, syncedPlay_);
        return;
    }
    // Say version_ is 4 and a write made at play 12 became version 5 just as the page closed. The
    // read brings 5 with the same hash, so 5 and 12 are settled; a press 13 stays unsent and no
    // question is asked.
    if (!sentHash_.empty() && hashOf(answer.save) == sentHash_) {
        // This device's own write, whose answer the page did not live to see.
        settled(version, sentPlay_);
        return;
    }
    // Parsed before anything is replaced, so a game that does not read leaves the live one in
    // place.
    auto record = save_.readSaveText(answer.save);
    if (!record) {
        problem_ = Problem::Refused;
        host_.platform().log.error("sync: the server's game does not read on this device");
        return;
    }
    // The server's game is a foreign one by now. Unsent play here means both sides moved, which
    // only the player can decide.
    if (unsent())
        ask(Choice{false, code_, version, answer.save, std::move(*record), answer.receivedAt});
    else
        takeQuietly(answer, std::move(*record));
}

void DeviceSync::takeDone(const SyncAnswer& answer) {
    using O = SyncAnswer::Outcome;
    if (answer.outcome != O::Done) {
        say(answer.outcome == O::Missing   ? "No game is synced under that code. Check it and try again."
            : answer.outcome == O::Refused ? "That is not a sync code. Check it for a typo."
                                           : "The server cannot be reached. Try again when you are online.");
        return;
    }
    // From here a typed code leads to the question whether or not this device has unsent play, and
    // code_ stays empty until a choice is made.
    auto record = save_.readSaveText(answer.save);
    if (!record) {
        say("The game of that code cannot be read on this device.");
        return;
    }
    const std::string taken = std::move(pendingCode_);
    // A moved-from string has no specified content, so it is emptied explicitly.
    pendingCode_.clear();
    say("");
    ask(Choice{true, taken, static_cast<int32_t>(answer.version), answer.save, std::move(*record),
               answer.receivedAt});
}

void DeviceSync::writeDone(const SyncAnswer& answer) {
    using O = SyncAnswer::Outcome;
    switch (answer.outcome) {
        case O::Done:
            retryDelay_ = 0;
            problem_ = Problem::None;
            settled(static_cast<int32_t>(answer.version), callPlay_);
            return;
        case O::Stale:
            // Another device settled first: its game is read, and the player asked.
            problem_ = Problem::None;
            // Set as well as starting the read: if that read cannot reach the server, tick()
            // repeats the read and not the stale write.
            readNeeded_ = true;
            startRead();
            return;
        case O::Unreachable:
            return failedToReach();
        case O::Missing:
            problem_ = Problem::Missing;
            return;
        case O::Refused:
            problem_ = Problem::Refused;
            host_.platform().log.error("sync: write refused: " + answer.error);
            return;
    }
}

void DeviceSync::failedToReach() {
    problem_ = Problem::Unreachable;
    // Doubles up to the cap: with the default settings 5, 10, 20, 40, 80, 160, then 300 in place
    // of 320. A delay of 0, left by a success, starts the row again.
    retryDelay_ = retryDelay_ == 0 ? retryFirst : std::min(retryMost, retryDelay_ * 2);
    retryIn_ = retryDelay_;
}

void DeviceSync::ask(Choice choice) {
    choice_ = std::move(choice);
    comparison.show(save_.liveSummary(), GameSummary::of(choice_->record, choice_->receivedAt),
                    host_.platform().clock);
    setText(confirmText, choice_->taking ? questionTakingText : questionBothMovedText);
    // Without a panel the choice simply stays open: Update() drops it only if there is a panel,
    // and PlayThis() and PlayOther() then skip their check that it is shown.
    if (confirm)
        confirm->setShown(true);
}

void DeviceSync::takeQuietly(const SyncAnswer& answer, PlayerData record) {
    // Only the other side moved: its game is played here, this device's copy kept aside all the same.
    if (!save_.ReplaceLiveGame(answer.save, std::move(record), KeptCause::Sync)) {
        problem_ = Problem::Refused;
        host_.platform().log.error("sync: the newer game could not be written to this device's storage");
        return;
    }
    settled(static_cast<int32_t>(answer.version), play_);
}

// Callers that change code_ must set it first, because store() writes nothing while it is empty.
void DeviceSync::settled(int32_t version, int32_t syncedPlay) {
    version_ = version;
    syncedPlay_ = syncedPlay;
    syncedAt_ = host_.platform().clock.utcNow().toIso8601();
    store();
}

void DeviceSync::TurnOn() {
    if (on() || call_)
        return;
    const std::string text = save_.liveSaveText();
    if (text.empty()) {
        say("This game cannot be saved right now, so it cannot be synced.");
        return;
    }
    say("");
    start(Step::Create, service_.create(text));
    show();
}

void DeviceSync::TakeCode(const std::string& id) {
    // A non-empty `id` wins over the field, and is copied into the field further down so the
    // player sees which code is looked up.
    const std::string typed = cleanedCode(id.empty() && codeInput ? codeInput->text() : id);
    if (typed.empty()) {
        say("Type or paste the code shown on your other device.");
        return;
    }
    if (on()) {
        say("Sync is on already. Turn it off first to take another code.");
        return;
    }
    if (call_) {
        say("One moment: the last request to the server is still on its way.");
        return;
    }
    if (codeInput && codeInput->text() != typed)
        codeInput->setText(typed);
    pendingCode_ = typed;
    say("Looking up the code…");
    start(Step::Take, service_.read(typed));
}

void DeviceSync::PlayThis() {
    if (!choice_ || (confirm && !confirm->shown()))
        return;
    Choice choice = std::move(*choice_);
    choice_.reset();
    if (confirm)
        confirm->setShown(false);
    // The copy comes first: if it fails, code_ and version_ are still untouched and the declined
    // game has not been overwritten on the server.
    if (!save_.KeepGameAside(choice.text, KeptCause::NotChosen)) {
        say("The other game could not be kept aside: the storage cannot be written. Nothing was changed.");
        // Undecided holds writes back until the next read asks again. With a typed code sync is
        // still off, so there is nothing to hold back.
        problem_ = choice.taking ? problem_ : Problem::Undecided;
        show();
        return;
    }
    code_ = choice.code;
    problem_ = Problem::None;
    // This device's game becomes the next version; it goes at once.
    settled(choice.version, -1);
    // If startWrite() finds no text to send, the full interval lets tick() try again at the next
    // second.
    sinceSend_ = static_cast<int32_t>(sendInterval);
    say("You play this device's game. The other one is kept aside.");
    startWrite(false);
    show();
}

void DeviceSync::PlayOther() {
    if (!choice_ || (confirm && !confirm->shown()))
        return;
    Choice choice = std::move(*choice_);
    choice_.reset();
    if (confirm)
        confirm->setShown(false);
    if (!save_.ReplaceLiveGame(choice.text, std::move(choice.record), KeptCause::Sync)) {
        say("The other game could not be written: the storage cannot be written. Nothing was changed.");
        problem_ = choice.taking ? problem_ : Problem::Undecided;
        show();
        return;
    }
    code_ = choice.code;
    problem_ = Problem::None;
    // The live game is now the server's version, so the present play_ counts as synced and nothing
    // is sent back.
    settled(choice.version, play_);
    say("You play the other device's game. This device's game is kept aside.");
    show();
}

void DeviceSync::TurnOff() {
    if (!on())
        return;
    forgetHere();
    say("Sync is off. This device keeps its game; the code still works on your other devices.");
    show();
}

void DeviceSync::TurnOffForget() {
    if (!on())
        return;
    // Copied because forgetHere() clears code_. That call must also come before start(), since it
    // drops whatever call is in flight.
    const std::string forgotten = code_;
    forgetHere();
    say("Deleting the code from the server…");
    start(Step::Forget, service_.forget(forgotten));
    show();
}

void DeviceSync::forgetHere() {
    // Dropping the call means its answer is not taken in, so a late read or write cannot settle a
    // code that was just given up.
    call_.reset();
    step_ = Step::None;
    code_.clear();
    version_ = 0;
    syncedPlay_ = play_;
    syncedAt_.clear();
    sentHash_.clear();
    problem_ = Problem::None;
    readNeeded_ = false;
    retryIn_ = retryDelay_ = 0;
    if (codeInput)
        codeInput->setText("");
    Preferences& prefs = host_.platform().preferences;
    // playKey is left out: the count belongs to the device and runs on whether sync is on or off.
    for (const char* key : {codeKey, versionKey, syncedPlayKey, syncedAtKey, sentHashKey, sentPlayKey})
        prefs.deleteKey(key);
}

void DeviceSync::PageHidden() {
    // A write already on its way is left to finish, and an open question is not settled by sending
    // this device's game over the other.
    if (!on() || choice_ || !unsent() || step_ == Step::Write || step_ == Step::Create)
        return;
    if (problem_ != Problem::None && problem_ != Problem::Unreachable)
        return;
    // Drops a read in flight so the write can go now, without regard to sendInterval or retryIn_.
    // If the server has moved past version_, the write comes back as stale.
    call_.reset();
    step_ = Step::None;
    startWrite(true);
}

void DeviceSync::PageShown() {
    if (!on() || choice_)
        return;
    // With a call in flight the flag leaves the read to tick(). Clearing retryIn_ ends any wait
    // left from a failure before the page was hidden.
    readNeeded_ = true;
    retryIn_ = 0;
    if (!call_)
        startRead();
}

void DeviceSync::NotePlay() {
    ++play_;
    // Stored at each press, also while sync is off, so a page closed before the next send still
    // finds its play unsent.
    host_.platform().preferences.setInt(playKey, play_);
}

void DeviceSync::store() {
    Preferences& prefs = host_.platform().preferences;
    if (!on())
        return;
    prefs.setString(codeKey, code_);
    prefs.setInt(versionKey, version_);
    prefs.setInt(playKey, play_);
    prefs.setInt(syncedPlayKey, syncedPlay_);
    prefs.setString(syncedAtKey, syncedAt_);
    // The hash and its play are written as a pair, since readDone() trusts sentPlay_ only when the
    // hash matches.
    if (!sentHash_.empty()) {
        prefs.setString(sentHashKey, sentHash_);
        prefs.setInt(sentPlayKey, sentPlay_);
    }
}

void DeviceSync::say(const std::string& text) {
    setText(message, text);
}

void DeviceSync::show() {
    // Equal values mean the panel is wrong, as it belongs on screen only while sync is off.
    // Touching it only then avoids needless changes.
    if (offPanel && offPanel->shown() == on())
        offPanel->setShown(!on());
    if (onPanel && onPanel->shown() != on())
        onPanel->setShown(on());
    setText(code, code_);
    std::string text;
    // The order is the priority: creating comes before the test of on(), because code_ is still
    // empty then, and any problem hides the age. An empty syncedAt_ does not parse and ends at
    // notYetText.
    if (step_ == Step::Create)
        text = creatingText;
    else if (!on())
        text = offText;
    else if (choice_ || problem_ == Problem::Undecided)
        text = choosingText;
    else if (problem_ == Problem::Unreachable)
        text = offlineText;
    else if (problem_ == Problem::Missing)
        text = missingText;
    else if (problem_ == Problem::Refused)
        text = refusedText;
    else if (const auto at = DateTime::parseIso8601(syncedAt_))
        text = syncedText((host_.platform().clock.utcNow().ticks - at->ticks) / DateTime::ticksPerSecond);
    else
        text = notYetText;
    setText(status, text);
}

std::vector<StateField> DeviceSync::stateFields() {
    return {
        stateField("sendInterval", sendInterval),
        stateField("retryFirst", retryFirst),
        stateField("retryMost", retryMost),
        stateField("version", version_),
        stateField("play", play_),
        stateField("syncedPlay", syncedPlay_),
        stateField("retryIn", retryIn_),
        stateField("sinceSend", sinceSend_),
    };
}

const std::vector<HandlerRow<DeviceSync>>& DeviceSync::handlerTable() {
    using D = DeviceSync;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<HandlerRow<D>> table = {
        plainHandler("TurnOn", &D::TurnOn),         textHandler("TakeCode", &D::TakeCode),
        plainHandler("PlayThis", &D::PlayThis),     plainHandler("PlayOther", &D::PlayOther),
        plainHandler("TurnOff", &D::TurnOff),       plainHandler("TurnOffForget", &D::TurnOffForget),
        plainHandler("PageHidden", &D::PageHidden), plainHandler("PageShown", &D::PageShown),
        plainHandler("CopyCode", &D::CopyCode),
    };
    return table;
}
