// Texts and bytes handed back from the page's JavaScript: the JS side allocates them on the
// module's heap with malloc, and these helpers copy them into C++ values and free the block.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// A heap block from JS holding a 4-byte little-endian length, then that many bytes; null for
// "nothing".
inline std::optional<std::string> takeJsBlock(uint8_t* block) {
    if (!block)
        return std::nullopt;
    const uint32_t size = static_cast<uint32_t>(block[0]) | static_cast<uint32_t>(block[1]) << 8 |
                          static_cast<uint32_t>(block[2]) << 16 | static_cast<uint32_t>(block[3]) << 24;
    std::string out(reinterpret_cast<const char*>(block + 4), size);
    std::free(block);
    return out;
}
