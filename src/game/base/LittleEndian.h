// Numbers as little-endian bytes, the order of the save format, whatever the machine's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// std::bit_cast by memcpy: the WebAssembly build's library has no <bit> cast.
template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

namespace littleendian {

// The unsigned integer with the bits of a T: a float's are a uint32_t's, a double's a uint64_t's.
template <class T>
using Bits = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

}  // namespace littleendian

// Writes the sizeof(T) bytes of an integer or a floating-point number at `out`.
template <class T>
void putLittle(T value, uint8_t* out) {
    static_assert(std::is_arithmetic_v<T>);
    const auto bits = bitCast<littleendian::Bits<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i) & 0xFF);
}

// Reads what putLittle wrote.
template <class T>
T getLittle(const uint8_t* in) {
    static_assert(std::is_arithmetic_v<T>);
    using Bits = littleendian::Bits<T>;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<Bits>(bits | Bits{in[i]} << (8 * i));
    return bitCast<T>(bits);
}
