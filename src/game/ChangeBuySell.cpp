#include "game/ChangeBuySell.h"

#include "game/SceneManager.h"

namespace {

template <size_t N>
void setShown(const std::array<Panel*, N>& rows, bool shown) {
    for (Panel* row : rows) {
        if (row)
            row->setShown(shown);
    }
}

}  // namespace

void ChangeBuySell::ToggleBuySell() {
    const bool selling = isBuyMode;  // the press turns buying into selling and back
    for (int area = 1; area <= areaCount; ++area) {
        // The area's GPU panel stays on under its energy panel, so this switches both shops.
        Panel* gpuPanel = sceneManager ? sceneManager->gpuPanel(area) : nullptr;
        if (!gpuPanel || !gpuPanel->shown())
            continue;
        AreaRows& r = rows(area);
        setShown(r.GPUBuy, !selling);
        setShown(r.EnergyBuy, !selling);
        setShown(r.GPUSell, selling);
        setShown(r.EnergySell, selling);
    }
    if (BuySellText)
        BuySellText->setText(selling ? "SELL" : "BUY");
    isBuyMode = !selling;
}

const std::vector<std::string>& ChangeBuySell::handlerIds(const std::string&) {
    static const std::vector<std::string> none;
    return none;
}
