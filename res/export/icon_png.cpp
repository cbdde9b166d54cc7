// Writes the application icon "rurudoro" as a PNG, for the desktop entry:
//   horovane_icon_png <path> [scale]
// Transparent pixels stay transparent; each icon pixel becomes scale x scale pixels.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "res/resources.h"

// Expands the icon's rows of palette digits into an RGBA buffer, enlarging by repeating pixels,
// and lets libpng write it. Exit status is 2 for bad arguments, 1 for a failed write and 0 for
// success.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: horovane_icon_png <path> [scale]\n");
        return 2;
    }
    // Text that is no number gives 0 and fails the range check below.
    const int scale = argc > 2 ? std::atoi(argv[2]) : 1;
    if (scale < 1 || scale > 16) return 2;
    const int size = ICON_SIZE * scale;
    // Zero filled, so a skipped '.' pixel keeps alpha 0. At scale 16 this is 512 x 512 x 4 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const char c = RURUDORO_ICON[y / scale][x / scale];
            if (c == '.') continue;
            // Letters must be capitals: 'C' gives 12.
            const uint32_t p = STANDARD_PALETTE[c <= '9' ? c - '0' : c - 'A' + 10];
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            out[3] = 255;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // Row stride 0 means tightly packed rows.
    if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "horovane_icon_png: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
