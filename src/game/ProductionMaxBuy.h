// ProductionMaxBuy: the shop's batch size mode (1x, 10x, 100x), shared by every area, the mode's
// label on every shop row, and the shown rows' buy and sell buttons, set each frame from its own
// snapshot of the save rather than from the live record (every press that changes the record
// reaches the save in its own frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/Family.h"
#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class PlayerStore;
class SceneManager;

class ProductionMaxBuy : public Controller {
public:
    explicit ProductionMaxBuy(PlayerStore& store) : store_(store) {}
    const char* name() const override { return "ProductionMaxBuy"; }
    void Start() override;
    void Update(float deltaTime) override;

    // The record as last saved; never written back.
    PlayerData Data;
    // Whose panels say which rows are on screen; without one (the snapshot on its own) only the
    // snapshot is kept. Handed over at wiring.
    SceneManager* Scenemanager = nullptr;
    std::vector<std::string> unwired() const override {
        return Scenemanager ? std::vector<std::string>{} : std::vector<std::string>{"Scenemanager"};
    }

    // One kind's row controls, by family, area and kind: its buy and sell buttons (GPU3ButtonA4,
    // GPU3ButtonSellA4, Energy5ButtonA7, Energy5ButtonSellA7) and its batch label (gpu10A2,
    // energy2A6).
    struct RowControls {
        Button* buy = nullptr;
        Button* sell = nullptr;
        Label* quantity = nullptr;
    };
    KindGrid<RowControls> rowControls;

    Label* BuyModeText = nullptr;
    int32_t BuyMode = 0;  // 0: 1 unit, 1: 10 units, 2: 100 units

    // Cycles 1x -> 10x -> 100x -> 1x; the row labels follow only while the main panel is on.
    void ChangeBuyMode();

    // The units one press trades in `mode` (1, 10 or 100), or 0 for a mode outside the three.
    static int32_t modeQuantity(int32_t mode);
    static const std::vector<HandlerRow<ProductionMaxBuy>>& handlerTable();

private:
    void loadSnapshot();
    void setAreaButtons(Family family, int area);

    PlayerStore& store_;
    uint64_t seenChanges_ = 0;  // the store's change count when the snapshot was loaded
};
