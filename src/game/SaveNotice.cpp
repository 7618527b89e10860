/*
 * Shows or hides the notice when the saves or preferences start or stop failing, and writes the
 * export text on request.
 */
#include "game/SaveNotice.h"

#include "game/base/BaseSystem.h"
#include "game/base/SaveSystem.h"
#include "host/Preferences.h"

void SaveNotice::Update(float) {
    if (!notice)
        return;
    const bool failing = save_.saveFailing() || preferences_.writeFailing();
    // Past this check the state has just changed, so the old text is cleared once, not on every
    // update.
    if (failing == notice->shown())
        return;
    notice->setShown(failing);
    // A later failure starts from the notice alone, not from an old save text.
    if (!failing && exportValue) {
        exportValue->setText("");
        exportValue->setShown(false);
    }
}

void SaveNotice::ExportGame() {
    // Without a base system there is no live game to encode.
    if (!exportValue || !save_.baseSystem)
        return;
    exportValue->setText(save_.codec().encode(save_.baseSystem->Data));
    exportValue->setShown(true);
}

const std::vector<HandlerRow<SaveNotice>>& SaveNotice::handlerTable() {
    static const std::vector<HandlerRow<SaveNotice>> table = {
        plainHandler("ExportGame", &SaveNotice::ExportGame),
    };
    return table;
}
