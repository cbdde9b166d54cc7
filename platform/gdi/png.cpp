/*
 * Converts between 0x00RRGGBB pixel words and PNG files through libpng's simplified API. write_png
 * packs the canvas row by row into RGB bytes and writes them in one call; read_png opens the
 * header, checks the size, then decodes straight into a new surface.
 */
#include "platform/gdi/png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace platform::gdi {

bool write_png(const std::string& path, const Canvas& canvas) {
    if (canvas.width <= 0 || canvas.height <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height) * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < canvas.height; ++y) {
        const uint32_t* row = canvas.row(y);
        for (int x = 0; x < canvas.width; ++x) {
            *out++ = static_cast<uint8_t>(row[x] >> 16);
            *out++ = static_cast<uint8_t>(row[x] >> 8);
            *out++ = static_cast<uint8_t>(row[x]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width);
    image.height = static_cast<png_uint_32>(canvas.height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that rows are tightly packed, which holds for the buffer
    // built above.
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::optional<Surface> read_png(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    // Checked before anything is allocated, so a huge size in the header cannot drive the resize.
    // Leaving early needs the explicit free.
    if (image.width == 0 || image.height == 0 || image.width > 0x7FFF || image.height > 0x7FFF) {
        png_image_free(&image);
        return std::nullopt;
    }
    Surface surface;
    surface.resize(static_cast<int>(image.width), static_cast<int>(image.height), 0);
    surface.dirty.clear();
    if (!png_image_finish_read(&image, nullptr, surface.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Alpha is cut off, not blended: a fully transparent pixel keeps its stored colour.
    for (uint32_t& p : surface.pixels) p &= 0xFFFFFF;
    return surface;
}

}  // namespace platform::gdi
