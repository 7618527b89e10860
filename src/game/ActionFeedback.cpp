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

// The GPUs and the energy sources: the same messages over their own names, ids and fields.
struct Family {
    const char* title;  // "GPU" -> "GPU 3"
    int kindCount;
    const char* buyStem;     // "BuyGPU3"
    const char* sellStem;    // "SellGPU3"
    const char* unlockStem;  // "UnlockGPUP3"
    std::string (*tradeHandler)(int area);
    std::string (*unlockHandler)(int area);
    KindView (*view)(const PlayerData& data, int area, int kind);
};

// clang-format off
const std::array<Family, 2> families = {{
    {"GPU", gpuKindCount, "BuyGPU", "SellGPU", "UnlockGPUP",
     &BaseSystem::gpuTradeHandlerName, &UnlockProduct::gpuUnlockHandlerName,
     [](const PlayerData& d, int area, int kind) {
         const GpuKind& k = d.gpu(area, kind);
         return KindView{k.num, k.unlock, k.cost};
     }},
    {"Energy", energyKindCount, "BuyEnergy", "SellEnergy", "UnlockEnergyP",
     &BaseSystem::energyTradeHandlerName, &UnlockProduct::energyUnlockHandlerName,
     [](const PlayerData& d, int area, int kind) {
         const EnergyKind& k = d.energy(area, kind);
         return KindView{k.num, k.unlock, k.cost};
     }},
}};
// clang-format on

// Which press it was: a trade or an unlock of one kind in one area, the sale of the BTC, or any
// other press (which says nothing).
struct Press {
    enum What { Other, Trade, Unlock, SellBitcoin } what = Other;
    const Family* family = nullptr;
    int area = 0;
    int kind = 0;
    bool buying = false;
};

Press parsePress(const std::string& handler, const std::string& id) {
    if (handler == "BaseSystem.OtherButton")
        return {id == "SellBitcoin" ? Press::SellBitcoin : Press::Other};
    for (const Family& f : families) {
        for (int area = 1; area <= areaCount; ++area) {
            if (handler == "BaseSystem." + f.tradeHandler(area)) {
                if (const int kind = KindIds::kindOf(id, f.buyStem, 1, f.kindCount))
                    return {Press::Trade, &f, area, kind, true};
                if (const int kind = KindIds::kindOf(id, f.sellStem, 1, f.kindCount))
                    return {Press::Trade, &f, area, kind, false};
                return {};
            }
            if (handler == "UnlockProduct." + f.unlockHandler(area)) {
                if (const int kind =
                        KindIds::kindOf(id, f.unlockStem, UnlockProduct::firstLockedKind, f.kindCount))
                    return {Press::Unlock, &f, area, kind};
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

// BTC as the balance shows it: five decimals below one, two above.
std::string btc(const BigAmount& value) {
    return CryptoMethods::NotationMethod(value, value < BigAmount(1) ? "F5" : "F2");
}

std::string thing(const Press& p) {
    return std::string(p.family->title) + " " + std::to_string(p.kind);
}

}  // namespace

void ActionFeedback::watch(const Button& button, const std::function<void()>& press) {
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
            return {Kind::BitcoinSold, "Sold " + btc(before.BTC - now.BTC) + " BTC for " + money(cashChange)};
        return {Kind::NothingToSell, "No BTC to sell yet"};
    }

    const KindView was = p.family->view(before, p.area, p.kind);
    const KindView is = p.family->view(now, p.area, p.kind);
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
    const BigAmount price = p.family->view(now, p.area, p.kind).cost * BigAmount(n);
    return {Kind::Refused, "Not enough Cash: " + batch + (n == 1 ? " costs " : " cost ") + money(price)};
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
