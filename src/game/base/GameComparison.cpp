/*
 * Turns two game summaries into display texts and writes them to the labels, one side after the
 * other, pairing text and label by line number.
 */
#include "game/base/GameComparison.h"

#include <string>

#include "game/base/CryptoMethods.h"

const std::array<GameComparison::Line, GameComparison::lineCount> GameComparison::lines = {{
    {"Level", "Level"},
    {"Cash", "Cash"},
    {"BTC", "BTC"},
    {"Rebirths", "Rebirths"},
    {"Saved", "Last saved"},
}};

namespace {

// The texts of one game's lines, in the order of `lines`.
std::array<std::string, GameComparison::lineCount> linesOf(const GameSummary& game, const WallClock& clock) {
    return {
        std::to_string(game.level),
        CryptoMethods::NotationMethod(game.cash, "F0"),
        btcAmountText(game.btc),
        std::to_string(game.rebirths),
        game.savedAt ? localMinuteText(*game.savedAt, clock) : GameComparison::unknownTimeText,
    };
}

}  // namespace

void GameComparison::show(const GameSummary& now, const GameSummary& other, const WallClock& clock) {
    // In the order of Side: `now` is 0 and `other` is 1, so each game's texts reach its own
    // labels.
    const GameSummary* games[sideCount] = {&now, &other};
    for (size_t side = 0; side < sideCount; ++side) {
        const auto texts = linesOf(*games[side], clock);
        for (size_t line = 0; line < lineCount; ++line) {
            // A null label is skipped, and the lines after it are still written.
            if (Label* label = labels[side][line])
                label->setText(texts[line]);
        }
    }
}
