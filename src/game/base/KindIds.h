// KindIds: the handler ids that name a hardware kind by a word and its number ("BuyGPU3",
// "UnlockEnergyP5"), matched exactly, case included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct KindIds {
    // The kind `stem` + k names, for k in firstKind..lastKind; 0 for any other text (a leading
    // zero, a sign, blanks or another letter case included).
    static int kindOf(std::string_view id, std::string_view stem, int firstKind, int lastKind);
    // Every id of the range, in kind order.
    static std::vector<std::string> all(std::string_view stem, int firstKind, int lastKind);
};
