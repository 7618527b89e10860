// The rebirth panel (now and after the next rebirth, the progress towards the price, the button
// and the note when Cash is short), the question a rebirth asks first (what goes, what comes) and
// the rebirth multiplier on the trade panel.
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

// One line of the question before a rebirth: its caption and its figure.
struct QuestionRow {
    const char* caption;
    Label* R::*label;
    const char* name;
};

// clang-format off
const QuestionRow goneRows[] = {
    {"Cash",                     &R::confirmCash,      "confirmCash"},
    {"BTC",                      &R::confirmBTC,       "confirmBTC"},
    {"Your BTC would sell for",  &R::confirmBTCValue,  "confirmBTCValue"},
    {"Hardware in every area",   &R::confirmHardware,  "confirmHardware"},
};
const QuestionRow comeRows[] = {
    {"Income",                   &R::confirmIncome,    "confirmIncome"},
    {"Experience",               &R::confirmExp,       "confirmExp"},
    {"Next rebirth price",       &R::confirmPrice,     "confirmPrice"},
};
// clang-format on

template <size_t N>
void questionRows(SceneBuilder& build, Panel& parent, RebirthSystem& rebirth, const QuestionRow (&rows)[N]) {
    for (const QuestionRow& row : rows) {
        Panel& line = build.panel(prefix + row.name + "Row", &parent, "figure-row");
        build.label(prefix + row.name + "Caption", &line, "caption", row.caption);
        rebirth.*row.label = &build.label(prefix + row.name, &line, "figure");
    }
}

// The question before a rebirth, inside its panel of the overlay table.
void layoutRebirthQuestion(SceneBuilder& build, SceneManager& scene, RebirthSystem& rebirth) {
    Panel* panel = scene.RebirthConfirm;
    build.label("GameScene.RebirthConfirmGone", panel, "subtitle", "You give up");
    Panel& gone = build.panel("GameScene.RebirthConfirmGoneList", panel, "figures");
    questionRows(build, gone, rebirth, goneRows);
    build.label("GameScene.RebirthConfirmCome", panel, "subtitle", "You get");
    Panel& come = build.panel("GameScene.RebirthConfirmComeList", panel, "figures");
    questionRows(build, come, rebirth, comeRows);
    build.label("GameScene.RebirthConfirmNote", panel, "text",
                "You start again with 500 Cash and one energy source. Unlocked hardware stays unlocked.");
    build.button(prefix + "ConfirmRebirth", panel, "primary", prefix + "RebirthButton", "Rebirth", "Rebirth");
}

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

    // With Cash enough it asks first; the question's own button rebirths.
    rebirth.RebirthButtonFalse = &build.button(prefix + "RebirthButtonFalse", panel, "primary",
                                               prefix + "AskRebirth", "Rebirth", "Rebirth");

    Panel& note = build.panel(prefix + "EnoughMoneyRebirth", panel, "note", false);
    rebirth.EnoughMoneyRebirth = &note;
    rebirth.EnoughRebirthPrice = &build.label(prefix + "EnoughRebirthPrice", &note, "text");

    Panel& trade = build.panel("GameScene.TradeRebirth", scene.Trade, "figure-row");
    build.label("GameScene.TradeRebirthCaption", &trade, "caption", "Rebirth bonus on sales");
    rebirth.TradeCRebirthMulti = &build.label(prefix + "TradeCRebirthMulti", &trade, "figure");

    layoutRebirthQuestion(build, scene, rebirth);
}
