// Two games side by side, for any question that replaces the game played now: a head a game and
// a line a figure.
#include <string>

#include "game/base/GameComparison.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutGameComparison(SceneBuilder& build, Element* parent, const std::string& prefix,
                          const char* nowHead, const char* otherHead, GameComparison& comparison) {
    using G = GameComparison;
    Panel& table = build.panel(prefix + "Compare", parent, "game-compare");
    build.label(prefix + "NowHead", &table, "game-head", nowHead);
    build.label(prefix + "OtherHead", &table, "game-head", otherHead);
    for (size_t line = 0; line < G::lineCount; ++line) {
        const std::string name = G::lines[line].name;
        build.label(prefix + name + "Caption", &table, "caption", G::lines[line].caption);
        comparison.labels[G::Now][line] = &build.label(prefix + "Now" + name, &table, "now");
        comparison.labels[G::Other][line] = &build.label(prefix + "Other" + name, &table, "next");
    }
}
