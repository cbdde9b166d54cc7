/*
 * Advances the generator state held in clockState and takes 15-bit results from it.
 */
#include "clock/random.h"

#include "clock/state.h"

int NextRandom() {
    clockState.randomState = clockState.randomState * 1103515245u + 12345u;
    return static_cast<int>((clockState.randomState >> 16) & 0x7FFF);
}

void SeedRandom(uint16_t seed) { clockState.randomState = seed; }
