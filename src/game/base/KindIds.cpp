/*
 * Converts between handler ids and kind numbers: kindOf reads the number off the end of one id,
 * and all writes the ids of a range.
 */
#include "game/base/KindIds.h"

int KindIds::kindOf(std::string_view id, std::string_view stem, int firstKind, int lastKind) {
    if (id.size() <= stem.size() || id.substr(0, stem.size()) != stem)
        return 0;
    const std::string_view digits = id.substr(stem.size());
    // The size check above leaves at least one character, so digits[0] exists.
    if (digits.size() > 2 || digits[0] == '0')
        return 0;
    int kind = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        kind = kind * 10 + (c - '0');
    }
    return kind >= firstKind && kind <= lastKind ? kind : 0;
}

std::vector<std::string> KindIds::all(std::string_view stem, int firstKind, int lastKind) {
    std::vector<std::string> ids;
    for (int k = firstKind; k <= lastKind; ++k)
        ids.push_back(std::string(stem) + std::to_string(k));
    return ids;
}
