// The rebirth panel (now and after the next rebirth, the progress towards the price, the button
// and the note when Cash is short) and the rebirth multiplier on the trade panel.
#include <string>

#include "game/RebirthSystem.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

const std::string prefix = "RebirthSystem.";

using R = RebirthSystem;

// One line of the comparison: its caption, the value now and after the next rebirth.
struct CompareRow {
    const char* name;
    const char* caption;
    Label* R::*now;
    const char* nowName;
    Label* R::*next;
    const char* nextName;
};

// clang-format off
const CompareRow compareRows[] = {
    // layout name  caption       now                 its name          next                next's name
    {"Income",      "Income",     &R::CCashIRebirth,  "CCashIRebirth",  &R::FCashIRebirth,  "FCashIRebirth"},
    {"Exp",         "Experience", &R::CExpRebirth,    "CExpRebirth",    &R::FExpRebirth,    "FExpRebirth"},
    {"Count",       "Rebirths",   &R::CRebirthNum,    "CRebirthNum",    &R::FRebirthNum,    "FRebirthNum"},
};
// clang-format on

}  // namespace

void layoutRebirth(SceneBuilder& build, SceneManager& scene, RebirthSystem& rebirth) {
    Panel* panel = scene.Rebirth;
    build.label(
        "GameScene.RebirthIntro", panel, "text",
        "Give up every GPU and energy source, your Cash and your BTC to start again with a lasting bonus. "
        "Unlocked hardware stays unlocked.");

    Panel& table = build.panel("GameScene.RebirthCompare", panel, "compare");
    build.label("GameScene.RebirthCompareNow", &table, "compare-head", "Now");
    build.label("GameScene.RebirthCompareNext", &table, "compare-head", "Next rebirth");
    for (const CompareRow& row : compareRows) {
        Panel& line = build.panel(std::string("GameScene.RebirthCompare") + row.name, &table, "compare-row");
        build.label(std::string("GameScene.RebirthCompare") + row.name + "Caption", &line, "caption",
                    row.caption);
        rebirth.*row.now = &build.label(prefix + row.nowName, &line, "now");
        rebirth.*row.next = &build.label(prefix + row.nextName, &line, "next");
    }

    Panel& progress = build.panel("GameScene.RebirthProgress", panel, "progress");
    build.label("GameScene.RebirthProgressCaption", &progress, "caption", "Cash / rebirth price");
    rebirth.RebirthPrice = &build.label(prefix + "RebirthPrice", &progress, "progress-text");
    rebirth.RebirthSliderFill = &build.image(prefix + "RebirthSliderFill", &progress, "progress-bar");
    rebirth.RebirthSliderFill->setFill(0);

    rebirth.RebirthButtonFalse = &build.button(prefix + "RebirthButtonFalse", panel, "primary",
                                               prefix + "RebirthButton", "Rebirth", "Rebirth");

    Panel& note = build.panel(prefix + "EnoughMoneyRebirth", panel, "note", false);
    rebirth.EnoughMoneyRebirth = &note;
    rebirth.EnoughRebirthPrice = &build.label(prefix + "EnoughRebirthPrice", &note, "text");

    Panel& trade = build.panel("GameScene.TradeRebirth", scene.Trade, "figure-row");
    build.label("GameScene.TradeRebirthCaption", &trade, "caption", "Rebirth bonus on sales");
    rebirth.TradeCRebirthMulti = &build.label(prefix + "TradeCRebirthMulti", &trade, "figure");
}
