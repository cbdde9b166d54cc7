// The program's random generator: a 32-bit linear congruential generator with 15-bit
// results, shared by the drift of the clock and the dust on its face.
#pragma once

#include <cstdint>

#include "clock/state.h"

// Inline: each speck of dust draws eleven.
inline int NextRandom() {
    clockState.randomState = clockState.randomState * 1103515245u + 12345u;
    return static_cast<int>((clockState.randomState >> 16) & 0x7FFF);
}

inline void SeedRandom(uint16_t seed) { clockState.randomState = seed; }
