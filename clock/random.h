// The program's random generator: a 32-bit linear congruential generator with 15-bit
// results, shared by the drift of the clock and the dust on its face.
#pragma once

#include <cstdint>

int NextRandom();
void SeedRandom(uint16_t seed);
