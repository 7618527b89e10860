// The hash-algorithm panel (the five choices with their multipliers and the chosen marker) and
// the notice that new multipliers were drawn, which shows over the game.
#include <string>

#include "game/Algorithms.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

const std::string prefix = "Algorithms.";

// The redraw interval in words: "2 minutes", "90 seconds".
std::string intervalText(double seconds) {
    const long whole = static_cast<long>(seconds);
    if (whole >= 120 && whole % 60 == 0 && static_cast<double>(whole) == seconds)
        return std::to_string(whole / 60) + " minutes";
    return std::to_string(whole) + " seconds";
}

// The names the panel shows, in the order of the algorithm table.
const char* const displayNames[] = {"SHA-512", "Blockchain", "SHA-3", "MD5", "RIPEMD-160"};
static_assert(std::size(displayNames) == Algorithms::algorithmCount);

}  // namespace

void layoutAlgorithms(SceneBuilder& build, SceneManager& scene, Algorithms& algorithms) {
    Panel* panel = scene.AlgorithmsP;
    build.label("GameScene.AlgorithmsIntro", panel, "text",
                "Choose the algorithm your farms mine with: its multiplier applies to all BTC production. "
                "New multipliers are drawn every " +
                    intervalText(algorithms.changeValuesInterval) + ".");

    Panel& list = build.panel("GameScene.AlgorithmsList", panel, "choice-list");
    const auto& rows = Algorithms::algorithmTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Algorithms::AlgorithmRow& row = rows[i];
        const std::string field = row.fieldName;
        Panel& card = build.panel("GameScene.Algorithm" + field, &list, "choice");
        build.label("GameScene.Algorithm" + field + "Name", &card, "card-title", displayNames[i]);
        algorithms.*row.text = &build.label(prefix + field + "Text", &card, "figure");
        Panel& marker = build.panel(prefix + field + "Object", &card, "chosen", false);
        algorithms.*row.object = &marker;
        build.label("GameScene.Algorithm" + field + "Chosen", &marker, "chosen-text", "In use");
        build.button(prefix + field + "Select", &card, "choose", prefix + "SelectAlgorithm",
                     row.selectionName, "Use " + std::string(displayNames[i]));
    }

    // Above the game, so the player learns of new values without the panel open.
    Panel& info = build.panel(prefix + "InfoObject", nullptr, "toast", false);
    algorithms.InfoObject = &info;
    scene.algorithmInfo = &info;
    build.label("GameScene.AlgorithmsInfoText", &info, "text",
                "New hash algorithm multipliers are in: open Algorithm to compare.");
}
