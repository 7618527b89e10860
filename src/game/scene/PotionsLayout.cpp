// The potion inventory inside the `Potions` panel: the running multipliers, then one card per
// kind with its remaining time and its use button, which shows the stock.
#include <string>

#include "game/PotionsSystem.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// A kind's card title, in kinds() order.
// clang-format off
const char* const potionTitles[] = {
    "Mining x2", "Mining x3", "Mining x5", "Mining x10",
    "Energy x2", "Energy x3", "Energy x5", "Energy x10",
    "Huge x30: mining, energy and experience",
};
// clang-format on
static_assert(std::size(potionTitles) == potionKindCount);

// Starts the address of the labels that the potions object gets to fill, such as
// "PotionsSystem.TotalMiningMulti"; captions and boxes made only for the layout start with
// "GameScene." instead.
const std::string prefix = "PotionsSystem.";

}  // namespace

// scene.Potions has to be set before this runs, since it is the parent of everything built here.
// The pointers stored in `potions` are its way to reach the labels and buttons later.
void layoutPotions(SceneBuilder& build, SceneManager& scene, PotionsSystem& potions) {
    Panel* panel = scene.Potions;
    build.label("GameScene.PotionsText", panel, "text",
                "Each potion works for 30 minutes; more uses add up.");

    Panel& totals = build.panel("GameScene.PotionsTotals", panel, "potion-totals");
    // Pairs each address with the member that receives the label, so a new total needs only a new
    // row.
    struct Total {
        const char* caption;
        const char* field;
        Label* PotionsSystem::*label;
    };
    const Total rows[] = {
        {"Mining", "TotalMiningMulti", &PotionsSystem::TotalMiningMulti},
        {"Energy", "EnergyMiningMulti", &PotionsSystem::EnergyMiningMulti},
        {"Experience", "EXPMiningMulti", &PotionsSystem::EXPMiningMulti},
    };
    for (const Total& t : rows) {
        Panel& cell = build.panel(std::string("GameScene.") + t.field + "Cell", &totals, "potion-total");
        build.label(std::string("GameScene.") + t.field + "Caption", &cell, "caption", t.caption);
        potions.*t.label = &build.label(prefix + t.field, &cell, "figure", "x1");
    }

    // One index ties the kind, its title and the three pointer arrays together. The static_assert
    // checks only how many titles there are, so reordering the kinds means reordering potionTitles
    // too.
    for (size_t i = 0; i < PotionsSystem::kinds().size(); ++i) {
        const PotionKind& kind = PotionsSystem::kinds()[i];
        const std::string name = kind.name;
        Panel& card = build.panel("GameScene.Potion" + name, panel, "potion");
        build.label("GameScene.Potion" + name + "Title", &card, "title", potionTitles[i]);
        Label& time = build.label(prefix + name + "Time", &card, "timer");
        time.setShown(false);
        potions.timeLabels[i] = &time;
        // All cards share one handler, and the kind's useId tells it which potion was pressed. The
        // button is stored first because the amount label below becomes its child and serves as
        // its caption.
        potions.useButtons[i] = &build.button(std::string("GameScene.") + kind.useId, &card, "primary",
                                              prefix + "PotionsUSE", kind.useId);
        potions.amountLabels[i] =
            &build.label(prefix + name + "AmountText", potions.useButtons[i], "caption", "USE");
    }
}
