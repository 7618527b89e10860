#include "game/ChangeBuySell.h"

#include "game/SceneManager.h"

namespace {

void setShown(Panel* row, bool shown) {
    if (row)
        row->setShown(shown);
}

}  // namespace

void ChangeBuySell::ToggleBuySell() {
    const bool selling = isBuyMode;  // the press turns buying into selling and back
    for (int area = 1; area <= areaCount; ++area) {
        // The area's GPU panel stays on under its energy panel, so this switches both shops.
        Panel* gpuPanel = sceneManager.gpuPanel(area);
        if (!gpuPanel || !gpuPanel->shown())
            continue;
        for (Family family : families) {
            for (int k = 1; k <= familyTable(family).kindCount; ++k) {
                const TradeRows& rows = tradeRows.at(family, area, k);
                setShown(rows.buy, !selling);
                setShown(rows.sell, selling);
            }
        }
    }
    if (BuySellText)
        BuySellText->setText(selling ? "SELL" : "BUY");
    isBuyMode = !selling;
}

const std::vector<HandlerRow<ChangeBuySell>>& ChangeBuySell::handlerTable() {
    static const std::vector<HandlerRow<ChangeBuySell>> table = {
        plainHandler("ToggleBuySell", &ChangeBuySell::ToggleBuySell)};
    return table;
}
