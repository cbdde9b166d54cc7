// The dialog background tile and the palette it is drawn from.
#include "res/resources.h"

const uint32_t STANDARD_PALETTE[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Olive with single specks of dark green, purple, teal, light grey and blue.
const uint8_t WEXBMP_TILE[TILE_SIZE][TILE_SIZE] = {
    {3, 3, 6, 3, 2, 3, 6, 3},
    {5, 3, 3, 3, 3, 3, 3, 12},
    {3, 3, 3, 3, 3, 8, 3, 3},
    {3, 3, 2, 3, 3, 3, 3, 3},
    {12, 3, 3, 3, 3, 2, 3, 3},
    {3, 8, 3, 6, 3, 3, 3, 3},
    {3, 3, 3, 3, 5, 3, 8, 3},
    {3, 12, 3, 3, 3, 3, 3, 3},
};
