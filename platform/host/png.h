// PNG files of 0x00RRGGBB pixels: the headless host's framebuffer dumps, and through
// gdi/png.h the canvases of the tests' goldens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// Writes width x height pixels (stride in pixels) as an 8-bit RGB PNG; false if the file
// cannot be written.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height, int stride);

struct PngImage {
    std::vector<uint32_t> pixels;  // width x height, 0x00RRGGBB
    int width = 0;
    int height = 0;
};

// Reads any PNG (alpha dropped); nothing if the file is missing or broken, or either side is
// empty or longer than 0x7FFF.
std::optional<PngImage> read_png(const std::string& path);

}  // namespace platform::host
