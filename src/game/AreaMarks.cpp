/*
 * Sets marks and travel buttons afresh on each update while the map shows, so a change of area
 * needs no notice.
 */
#include "game/AreaMarks.h"

#include "game/SceneManager.h"

void AreaMarks::Update(float) {
    if (!scene.Maps || !scene.Maps->shown())
        return;
    const int current = scene.currentAreaOnScreen();
    for (int area = 1; area <= areaCount; ++area) {
        if (Label* mark = here[area - 1])
            mark->setShown(area == current);
        if (Button* button = travel[area - 1])
            button->setShown(area != current);
    }
}
