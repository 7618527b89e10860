#include "game/ProductionMaxBuy.h"

#include "game/SceneManager.h"
#include "game/base/PlayerStore.h"

namespace {

// The mode that follows each mode, with its label.
struct ModeStep {
    int32_t next;
    const char* label;
};
const ModeStep modeSteps[] = {{1, "10x"}, {2, "100x"}, {0, "1x"}};

void setEnabled(Button* button, bool enabled) {
    if (button)
        button->setEnabled(enabled);
}

// A row's buttons: buy while the snapshot's Cash covers `quantity` units, sell while that many
// are owned; a quantity of 0 (an unknown mode) disables both.
void setRowButtons(Button* buy, Button* sell, const BigAmount& cash, const BigAmount& cost, int32_t owned,
                   int32_t quantity) {
    setEnabled(buy, quantity > 0 && cash >= cost * BigAmount(quantity));
    setEnabled(sell, quantity > 0 && owned >= quantity);
}

}  // namespace

int32_t ProductionMaxBuy::modeQuantity(int32_t mode) {
    switch (mode) {
        case 0:
            return 1;
        case 1:
            return 10;
        case 2:
            return 100;
        default:
            return 0;
    }
}

void ProductionMaxBuy::Start() {
    loadSnapshot();
}

void ProductionMaxBuy::loadSnapshot() {
    seenChanges_ = store_.changeCount();
    if (const PlayerData* saved = store_.lastSaved()) {
        Data = *saved;
        return;
    }
    // The backup counts too when the main file is missing, as at start-up. A save that exists but
    // yields no record keeps the last snapshot, so the buttons go on following the last good state.
    if (auto loaded = store_.load())
        Data = std::move(*loaded);
    else if (!store_.exists())
        Data = PlayerData();
}

void ProductionMaxBuy::Update(float) {
    // Only a change of the saved file is worth a read; the store says when there was one. Read
    // first: a press's change was saved earlier in this frame, and its buttons follow it now.
    if (store_.changeCount() != seenChanges_)
        loadSnapshot();
    if (Scenemanager) {
        for (Family family : families) {
            for (int area = 1; area <= areaCount; ++area) {
                if (Panel* panel = Scenemanager->shopPanel(family, area); panel && panel->shown())
                    setAreaButtons(family, area);
            }
        }
    }
}

void ProductionMaxBuy::setAreaButtons(Family family, int area) {
    const int32_t quantity = modeQuantity(BuyMode);
    const FamilyTable& table = familyTable(family);
    for (int k = 1; k <= table.kindCount; ++k) {
        const KindRecord kind = table.record(Data, area, k);
        const RowControls& row = rowControls.at(family, area, k);
        setRowButtons(row.buy, row.sell, Data.Cash, kind.cost, kind.num, quantity);
    }
}

void ProductionMaxBuy::ChangeBuyMode() {
    // A mode outside the three stays as it is, and so does its label.
    if (BuyMode >= 0 && BuyMode <= 2) {
        const ModeStep& step = modeSteps[BuyMode];
        BuyMode = step.next;
        if (BuyModeText)
            BuyModeText->setText(step.label);
    }

    if (!Scenemanager || !Scenemanager->GameP || !Scenemanager->GameP->shown() || !BuyModeText)
        return;
    // GPU labels of every area first, then the energy labels.
    for (Family family : families) {
        for (int area = 1; area <= areaCount; ++area) {
            for (int k = 1; k <= familyTable(family).kindCount; ++k) {
                if (Label* label = rowControls.at(family, area, k).quantity)
                    label->setText(BuyModeText->text());
            }
        }
    }
}

const std::vector<HandlerRow<ProductionMaxBuy>>& ProductionMaxBuy::handlerTable() {
    static const std::vector<HandlerRow<ProductionMaxBuy>> table = {
        plainHandler("ChangeBuyMode", &ProductionMaxBuy::ChangeBuyMode)};
    return table;
}
