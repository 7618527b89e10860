// GameComparison: two games side by side, the one played now and one that would replace it, a
// line a figure (level, Cash, BTC, rebirths, last saved), so a player sees what a replacement
// gives up before saying yes. Its labels belong to the controller that asks the question.
#pragma once

#include <array>
#include <cstddef>

#include "game/base/GameSummary.h"
#include "host/Element.h"

class WallClock;

class GameComparison {
public:
    enum Side : size_t { Now, Other, sideCount };
    struct Line {
        const char* name;     // in the labels' addresses: "<prefix>Now<name>", "<prefix>Other<name>"
        const char* caption;  // the line's caption
    };
    static constexpr size_t lineCount = 5;
    static const std::array<Line, lineCount> lines;

    // labels[side][line], set up with the screen.
    std::array<std::array<Label*, lineCount>, sideCount> labels{};

    // Writes both games; a time of last save that is not known reads "unknown".
    void show(const GameSummary& now, const GameSummary& other, const WallClock& clock);

    static constexpr const char* unknownTimeText = "unknown";
};
