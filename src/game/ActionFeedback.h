// ActionFeedback: says what a press of a shop, unlock or sell button did ("Bought 1 GPU 3 for
// $125", "Sold 0.00660 BTC for $5", "No free slots left (300/300)") in one short message, read out
// by screen readers, that goes away by itself. It compares the record before and after the press,
// so it tells what the handler really did. A refused unlock gets no words: the front end gives its
// button a brief cue instead. The store, the potions, the daily claim, the welcome back's triple and
// the adverts have their words from RewardFeedback; the page tells how the save's Copy and
// Download went.
#pragma once

#include <functional>
#include <string>

#include "game/RewardFeedback.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"
#include "host/Timers.h"

class AppHost;
class BaseSystem;
class PlayerData;

class ActionFeedback : public Controller {
public:
    ActionFeedback(AppHost& host, BaseSystem& base, DailyRewards& daily, OfflineManager& offline,
                   AdManager& ads)
        : baseSystem(base), rewards(base, daily, offline, ads), host_(host) {}
    const char* name() const override { return "ActionFeedback"; }

    BaseSystem& baseSystem;
    RewardFeedback rewards;
    Label* message = nullptr;  // empty while there is nothing to say

    // Real-time seconds a message stays.
    static constexpr double showSeconds = 4.0;

    enum class Kind { None, Bought, Sold, BitcoinSold, NothingToSell, Unlocked, Refused };
    struct Outcome {
        Kind kind = Kind::None;
        std::string text;
    };
    // Told of every outcome that said something (the first-sale hint listens for a BTC sale).
    std::function<void(const Outcome&)> onOutcome;

    // Runs the press of `button` and says what it did.
    void watch(const Button& button, const std::function<void()>& press);
    // What the press of a button calling `handler` with `id` did, from the record before it and the
    // live record now.
    Outcome describe(const std::string& handler, const std::string& id, const PlayerData& before) const;

    // How a press the page finished itself went ("SaveCopied", "SaveCopyRefused",
    // "SaveDownloaded", "NoSaveText"): the page copies and downloads the save text.
    void PageNote(const std::string& id);
    static const std::vector<HandlerRow<ActionFeedback>>& handlerTable();

    // BTC as the balance shows it: five decimals below one, two above.
    static std::string btcText(const BigAmount& value);

private:
    Outcome describeRefusal(const std::string& handler, const std::string& id) const;
    void announce(const std::string& text);
    void clear();

    AppHost& host_;
    std::string lastText_;  // the last message without its repeat count
    int repeats_ = 0;
    TimerId clearTimer_ = 0;
};
