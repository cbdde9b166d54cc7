// Writes the application icon "rurudoro" as a PNG of any size, for the desktop's icon theme:
//   horovane_icon_png <path> <size>
// A whole multiple of the icon's 32 pixels enlarges it as pixel art (each icon pixel a
// square); any other size averages the icon pixels each output pixel covers (with their
// transparency), which keeps the rim and the hands at 16 and 24 pixels.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "res/resources.h"

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // colour premultiplied by a; a in 0..1
};

Rgba icon_pixel(int x, int y) {
    const char c = RURUDORO_ICON[y][x];
    if (c == '.') return {};
    const uint32_t p = STANDARD_PALETTE[c <= '9' ? c - '0' : c - 'A' + 10];
    return {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
            static_cast<double>(p & 0xFF), 1.0};
}

// How much of icon pixel i (of ICON_SIZE) lies in output pixel o (of size), in icon pixels.
double overlap(int i, int o, int size) {
    const double start = static_cast<double>(o) * ICON_SIZE / size;
    const double end = static_cast<double>(o + 1) * ICON_SIZE / size;
    return std::max(0.0, std::min<double>(end, i + 1) - std::max<double>(start, i));
}

std::vector<uint8_t> render(int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    const bool pixel_art = size % ICON_SIZE == 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            if (pixel_art) {
                sum = icon_pixel(x * ICON_SIZE / size, y * ICON_SIZE / size);
            } else {
                const double area = static_cast<double>(ICON_SIZE) * ICON_SIZE / (static_cast<double>(size) * size);
                for (int iy = y * ICON_SIZE / size; iy < ICON_SIZE && iy * size < (y + 1) * ICON_SIZE; ++iy) {
                    for (int ix = x * ICON_SIZE / size; ix < ICON_SIZE && ix * size < (x + 1) * ICON_SIZE; ++ix) {
                        const double w = overlap(ix, x, size) * overlap(iy, y, size) / area;
                        const Rgba p = icon_pixel(ix, iy);
                        sum.r += p.r * w;
                        sum.g += p.g * w;
                        sum.b += p.b * w;
                        sum.a += p.a * w;
                    }
                }
            }
            if (sum.a <= 0) continue;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            auto channel = [](double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
            out[0] = channel(sum.r / sum.a);
            out[1] = channel(sum.g / sum.a);
            out[2] = channel(sum.b / sum.a);
            out[3] = channel(sum.a * 255);
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: horovane_icon_png <path> <size>\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 8 || size > 1024) return 2;
    const std::vector<uint8_t> rgba = render(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "horovane_icon_png: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
