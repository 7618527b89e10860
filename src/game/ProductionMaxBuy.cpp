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
    if (!store_.exists()) {
        Data = PlayerData();
        return;
    }
    // A save that exists but yields no record keeps the last snapshot, so the buttons go on
    // following the last good state.
    if (auto loaded = store_.load())
        Data = std::move(*loaded);
}

void ProductionMaxBuy::Update(float) {
    if (Scenemanager) {
        for (int area = 1; area <= areaCount; ++area) {
            if (Panel* panel = Scenemanager->gpuPanel(area); panel && panel->shown())
                setAreaButtons(area, true);
        }
        for (int area = 1; area <= areaCount; ++area) {
            if (Panel* panel = Scenemanager->energyPanel(area); panel && panel->shown())
                setAreaButtons(area, false);
        }
    }
    loadSnapshot();
}

void ProductionMaxBuy::setAreaButtons(int area, bool gpus) {
    const int32_t quantity = modeQuantity(BuyMode);
    AreaControls& c = controls(area);
    if (gpus) {
        for (int k = 1; k <= gpuKindCount; ++k) {
            const GpuKind& kind = Data.gpu(area, k);
            setRowButtons(c.GPUButton[k - 1], c.GPUButtonSell[k - 1], Data.Cash, kind.cost, kind.num,
                          quantity);
        }
    } else {
        for (int k = 1; k <= energyKindCount; ++k) {
            const EnergyKind& kind = Data.energy(area, k);
            setRowButtons(c.EnergyButton[k - 1], c.EnergyButtonSell[k - 1], Data.Cash, kind.cost, kind.num,
                          quantity);
        }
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
    for (AreaControls& c : areaControls) {
        for (Label* label : c.gpu) {
            if (label)
                label->setText(BuyModeText->text());
        }
    }
    for (AreaControls& c : areaControls) {
        for (Label* label : c.energy) {
            if (label)
                label->setText(BuyModeText->text());
        }
    }
}

const std::vector<std::string>& ProductionMaxBuy::handlerIds(const std::string&) {
    static const std::vector<std::string> none;
    return none;
}
