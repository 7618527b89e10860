#include "game/ActionFeedback.h"

#include <array>

#include "game/ProductionMaxBuy.h"
#include "game/UnlockProduct.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/KindIds.h"
#include "host/AppHost.h"

namespace {

// What a message needs of one kind of hardware in one area.
struct KindView {
    int32_t owned;
    int32_t unlock;
    BigAmount cost;
};

KindView viewOf(const PlayerData& data, Family family, int area, int kind) {
    // The record accessor hands out references; this only reads them.
    const KindRecord k = familyTable(family).record(const_cast<PlayerData&>(data), area, kind);
    return {k.num, k.unlock, k.cost};
}

// Which press it was: a trade or an unlock of one kind in one area, the sale of the BTC, or any
// other press (which says nothing).
struct Press {
    enum What { Other, Trade, Unlock, SellBitcoin } what = Other;
    Family family = Family::Gpu;
    int area = 0;
    int kind = 0;
    bool buying = false;
};

Press parsePress(const std::string& handler, const std::string& id) {
    if (handler == "BaseSystem.OtherButton")
        return {id == "SellBitcoin" ? Press::SellBitcoin : Press::Other};
    for (Family family : families) {
        const FamilyTable& f = familyTable(family);
        for (int area = 1; area <= areaCount; ++area) {
            if (handler == "BaseSystem." + BaseSystem::tradeHandlerName(family, area)) {
                if (const int kind = KindIds::kindOf(id, f.buyId, 1, f.kindCount))
                    return {Press::Trade, family, area, kind, true};
                if (const int kind = KindIds::kindOf(id, f.sellId, 1, f.kindCount))
                    return {Press::Trade, family, area, kind, false};
                return {};
            }
            if (handler == "UnlockProduct." + UnlockProduct::unlockHandlerName(family, area)) {
                if (const int kind = KindIds::kindOf(id, f.unlockId, firstLockedKind, f.kindCount))
                    return {Press::Unlock, family, area, kind};
                return {};
            }
        }
    }
    return {};
}

// Cash as the shop's prices show it; a sum below one keeps its cents, so a first small sale does
// not read as paying nothing.
std::string money(const BigAmount& value) {
    return "$" + CryptoMethods::NotationMethod(value, value < BigAmount(1) ? "F2" : "F0");
}

// What the page reports of the presses it finishes itself.
struct PageNoteRow {
    const char* id;
    const char* text;
};
// clang-format off
constexpr PageNoteRow pageNotes[] = {
    {"SaveCopied",      "Save text copied"},
    {"SaveCopyRefused", "Copying was refused: select the text and copy it yourself"},
    {"SaveDownloaded",  "Save file downloaded"},
    {"NoSaveText",      "There is no save to copy yet"},
    {"SyncCodeCopied",  "Sync code copied"},
    {"SyncCopyRefused", "Copying was refused: select the code and copy it yourself"},
};
// clang-format on

std::string thing(const Press& p) {
    return std::string(familyTable(p.family).title) + " " + std::to_string(p.kind);
}

}  // namespace

std::string ActionFeedback::btcText(const BigAmount& value) {
    return CryptoMethods::NotationMethod(value, value < BigAmount(1) ? "F5" : "F2");
}

void ActionFeedback::watch(const Button& button, const std::function<void()>& press) {
    if (RewardFeedback::speaksFor(button.handler())) {
        const RewardFeedback::Before before = rewards.before();
        press();
        const std::string text = rewards.describe(button.handler(), button.handlerId(), before);
        if (!text.empty())
            announce(text);
        return;
    }
    const Press p = parsePress(button.handler(), button.handlerId());
    if (p.what == Press::Other || !baseSystem) {
        press();
        return;
    }
    const PlayerData before = baseSystem->Data;
    press();
    const Outcome outcome = describe(button.handler(), button.handlerId(), before);
    if (outcome.kind == Kind::None)
        return;
    announce(outcome.text);
    if (onOutcome)
        onOutcome(outcome);
}

ActionFeedback::Outcome ActionFeedback::describe(const std::string& handler, const std::string& id,
                                                 const PlayerData& before) const {
    const Press p = parsePress(handler, id);
    if (!baseSystem || p.what == Press::Other)
        return {};
    const PlayerData& now = baseSystem->Data;
    const BigAmount cashChange = now.Cash - before.Cash;

    if (p.what == Press::SellBitcoin) {
        if (now.BTC < before.BTC)
            return {Kind::BitcoinSold,
                    "Sold " + btcText(before.BTC - now.BTC) + " BTC for " + money(cashChange)};
        return {Kind::NothingToSell, "No BTC to sell yet"};
    }

    const KindView was = viewOf(before, p.family, p.area, p.kind);
    const KindView is = viewOf(now, p.family, p.area, p.kind);
    if (p.what == Press::Unlock) {
        if (is.unlock > was.unlock)
            return {Kind::Unlocked, thing(p) + " unlocked for " + money(-cashChange)};
        return {};  // the front end's cue on the button says it
    }
    if (is.owned > was.owned) {
        return {Kind::Bought, "Bought " + std::to_string(is.owned - was.owned) + " " + thing(p) + " for " +
                                  money(-cashChange)};
    }
    if (is.owned < was.owned)
        return {Kind::Sold, "Sold " + std::to_string(was.owned - is.owned) + " " + thing(p) + " for " +
                                money(cashChange)};
    if (!p.buying)
        return {};  // a sale of more than is owned is ignored, as the shop does
    return describeRefusal(handler, id);
}

ActionFeedback::Outcome ActionFeedback::describeRefusal(const std::string& handler,
                                                        const std::string& id) const {
    const Press p = parsePress(handler, id);
    const PlayerData& now = baseSystem->Data;
    // The batch the handler tried: a mode outside the three trades one unit, as the shop does.
    const int32_t modeUnits =
        ProductionMaxBuy::modeQuantity(baseSystem->ProMax ? baseSystem->ProMax->BuyMode : 0);
    const int32_t n = modeUnits > 0 ? modeUnits : 1;
    const std::string batch = std::to_string(n) + " " + thing(p);

    // The shop tests the slots first, then the Cash.
    const BigAmount freeSlots = now.SlotLimit - baseSystem->TotalSlot();
    if (freeSlots < BigAmount(n)) {
        if (freeSlots > BigAmount(0)) {
            const char* slots = freeSlots == BigAmount(1) ? " free slot for " : " free slots for ";
            return {Kind::Refused, "Only " + CryptoMethods::NotationMethod(freeSlots, "F0") + slots + batch};
        }
        const std::string inUse = baseSystem->SlotLimit ? " (" + baseSystem->SlotLimit->text() + ")" : "";
        return {Kind::Refused, "No free slots left" + inUse};
    }
    const BigAmount price = viewOf(now, p.family, p.area, p.kind).cost * BigAmount(n);
    return {Kind::Refused, "Not enough Cash: " + batch + (n == 1 ? " costs " : " cost ") + money(price)};
}

void ActionFeedback::PageNote(const std::string& id) {
    for (const PageNoteRow& note : pageNotes) {
        if (id == note.id) {
            announce(note.text);
            return;
        }
    }
}

const std::vector<HandlerRow<ActionFeedback>>& ActionFeedback::handlerTable() {
    static const std::vector<HandlerRow<ActionFeedback>> table = [] {
        std::vector<std::string> ids;
        for (const PageNoteRow& note : pageNotes)
            ids.emplace_back(note.id);
        return std::vector<HandlerRow<ActionFeedback>>{idHandler("PageNote", &ActionFeedback::PageNote, ids)};
    }();
    return table;
}

void ActionFeedback::announce(const std::string& text) {
    // The same words again (a second purchase) are counted, so they are read out again too.
    repeats_ = text == lastText_ && message && !message->text().empty() ? repeats_ + 1 : 1;
    lastText_ = text;
    if (message)
        message->setText(repeats_ > 1 ? text + " \u00d7" + std::to_string(repeats_) : text);
    host_.timers().cancel(clearTimer_);
    clearTimer_ = host_.timers().after(TimeBase::Real, showSeconds, [this] { clear(); });
}

void ActionFeedback::clear() {
    if (message)
        message->setText("");
    lastText_.clear();
    repeats_ = 0;
}
