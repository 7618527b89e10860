// DeviceSync: one game on every device of a player, through the sync server and a code. While sync
// is on, the game sends its save when a press has changed it since the version last synced (at
// most every 30 s, and at once when the page is hidden or closed), and reads the server's version
// at start and whenever the page comes back. When only one side moved it takes that side quietly;
// when both did (or a write is refused as stale) it asks which game to play. The game not chosen
// is always kept aside, so nothing is overwritten without a copy. Offline it plays on, and sends
// are retried with a growing delay.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "game/base/GameComparison.h"
#include "game/base/PlayerData.h"
#include "game/sync/SyncService.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class SaveSystem;

class DeviceSync : public Controller, public HasState {
public:
    // `save` and `service` outlive the controller.
    DeviceSync(AppHost& host, SaveSystem& save, SyncService& service);
    const char* name() const override { return "DeviceSync"; }
    // Reads the server's version when sync is on, and starts the once-a-second tick of real time.
    void Start() override;
    // Takes in what the call in flight brought; the back key closes the question.
    void Update(float deltaTime) override;
    std::vector<StateField> stateFields() override;

    // [SECTION] Settings: seconds of real time
    float sendInterval = 30;  // at least this long between two sends of play
    int32_t retryFirst = 5;   // the first retry after a failure; each next one waits twice as long
    int32_t retryMost = 300;

    // [SECTION] Elements, set up with the screen
    Panel* offPanel = nullptr;  // shown while sync is off: turn it on, or take a code
    Panel* onPanel = nullptr;   // shown while it is on: the code, its QR code, Copy, turn off
    Label* status = nullptr;
    Label* code = nullptr;
    InputField* codeInput = nullptr;
    Label* message = nullptr;  // what became of the last press
    Panel* confirm = nullptr;  // the question: which game to play
    Label* confirmText = nullptr;
    GameComparison comparison;

    // [SECTION] Handlers
    void TurnOn();
    // The code typed or pasted in `codeInput`, or `id` when not empty (a link's code).
    void TakeCode(const std::string& id);
    void PlayThis();
    void PlayOther();
    void TurnOff();
    void TurnOffForget();
    // The page is hidden or closing: unsent play goes now, by a request that outlives the page.
    void PageHidden();
    // The page is back in the foreground: the server may hold a newer game.
    void PageShown();
    // A press changed the game: there is play to send.
    void NotePlay();
    // The page copies the code itself and says how it went (ActionFeedback.PageNote); the press
    // only brings the code's text up to date first.
    void CopyCode() { show(); }

    static const std::vector<HandlerRow<DeviceSync>>& handlerTable();

    bool on() const { return !code_.empty(); }
    bool unsent() const { return syncedPlay_ != play_; }

    // Texts of the status line.
    static constexpr const char* offText = "Off: this game is kept on this device only.";
    static constexpr const char* creatingText = "Creating your code…";
    static constexpr const char* notYetText = "Not synced yet";
    static constexpr const char* offlineText = "Not synced: no connection (trying again)";
    static constexpr const char* choosingText = "Not synced: choose which game to play";
    static constexpr const char* missingText = "Not synced: the server no longer knows this code";
    static constexpr const char* refusedText = "Not synced: the server refused this game";
    // "Synced just now", "Synced 2 min ago", "Synced 3 h ago", "Synced 4 days ago".
    static std::string syncedText(int64_t secondsAgo);

private:
    enum class Step { None, Create, Read, Write, Forget, Take };
    enum class Problem { None, Unreachable, Missing, Refused, Undecided };
    // A game from the server waiting for the player's choice.
    struct Choice {
        bool taking = false;  // a code just typed: it is ours only once the player chooses
        std::string code;
        int32_t version = 0;
        std::string text;
        PlayerData record;
        std::optional<DateTime> receivedAt;
    };

    void tick();
    void start(Step step, std::unique_ptr<SyncCall> call);
    void startWrite(bool outlivesPage);
    void startRead();
    void finished(Step step, const SyncAnswer& answer);
    void readDone(const SyncAnswer& answer);
    void takeDone(const SyncAnswer& answer);
    void writeDone(const SyncAnswer& answer);
    void ask(Choice choice);
    void takeQuietly(const SyncAnswer& answer, PlayerData record);
    void failedToReach();
    void settled(int32_t version, int32_t syncedPlay);
    void forgetHere();
    void store();
    void show();
    void say(const std::string& text);

    AppHost& host_;
    SaveSystem& save_;
    SyncService& service_;

    // Kept in the preferences, so a reload carries on where the last page stopped.
    std::string code_;
    int32_t version_ = 0;     // the server's version this device last wrote or took
    int32_t play_ = 0;        // presses that changed the game, counted on this device
    int32_t syncedPlay_ = 0;  // play_ as of version_; -1: this device's game must be sent
    std::string syncedAt_;    // when the device last agreed with the server, ISO 8601 UTC
    // The last write sent (the page may have closed before its answer): its save's hash and play.
    std::string sentHash_;
    int32_t sentPlay_ = 0;

    Step step_ = Step::None;
    std::unique_ptr<SyncCall> call_;
    int32_t callPlay_ = 0;  // play_ when the call in flight started
    Problem problem_ = Problem::None;
    bool readNeeded_ = false;
    int32_t sinceSend_ = 0;    // seconds since the last write started
    int32_t retryIn_ = 0;      // seconds until a failed call is tried again; 0: none waiting
    int32_t retryDelay_ = 0;   // the delay of the last retry; 0 after a success
    std::string pendingCode_;  // the code being looked up for the player
    std::optional<Choice> choice_;
};
