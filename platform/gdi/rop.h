// Raster operations on 0x00RRGGBB pixel values, bit by bit.
#pragma once

#include <cstdint>
#include <type_traits>

namespace platform::gdi {

// Binary raster operation (SetROP2 codes 1..16) of pen or brush P onto destination D.
// Code c lights a result bit where bit (2 * P + D) of c - 1 is set.
constexpr uint32_t rop2_value(int code, uint32_t p, uint32_t d) {
    const unsigned c = static_cast<unsigned>(code - 1);
    uint32_t r = 0;
    if (c & 1) r |= ~p & ~d;
    if (c & 2) r |= ~p & d;
    if (c & 4) r |= p & ~d;
    if (c & 8) r |= p & d;
    return r & 0xFFFFFF;
}

// Ternary raster operation (the index byte of a BitBlt code) of pattern P, source S and
// destination D: bit (4 * P + 2 * S + D) of the index gives the result bit.
constexpr uint32_t rop3_value(unsigned index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (unsigned term = 0; term < 8; ++term) {
        if (!(index & (1u << term))) continue;
        r |= ((term & 4) ? p : ~p) & ((term & 2) ? s : ~s) & ((term & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// Calls f with the code as a compile-time constant, so that inner loops fold the operation.
template <class F>
decltype(auto) with_rop2(int code, F&& f) {
    switch (code) {
        case 1: return f(std::integral_constant<int, 1>{});
        case 2: return f(std::integral_constant<int, 2>{});
        case 3: return f(std::integral_constant<int, 3>{});
        case 4: return f(std::integral_constant<int, 4>{});
        case 5: return f(std::integral_constant<int, 5>{});
        case 6: return f(std::integral_constant<int, 6>{});
        case 7: return f(std::integral_constant<int, 7>{});
        case 8: return f(std::integral_constant<int, 8>{});
        case 9: return f(std::integral_constant<int, 9>{});
        case 10: return f(std::integral_constant<int, 10>{});
        case 11: return f(std::integral_constant<int, 11>{});
        case 12: return f(std::integral_constant<int, 12>{});
        case 14: return f(std::integral_constant<int, 14>{});
        case 15: return f(std::integral_constant<int, 15>{});
        case 16: return f(std::integral_constant<int, 16>{});
        default: return f(std::integral_constant<int, 13>{});
    }
}

}  // namespace platform::gdi
