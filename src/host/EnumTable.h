// A table with one row per value of an enum, indexed by the value: whether each row stands at its
// value's place, for a static_assert beside the table.
#pragma once

#include <cstddef>

template <auto Field, typename Table>
constexpr bool rowsInEnumOrder(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].*Field) != i)
            return false;
    }
    return true;
}
