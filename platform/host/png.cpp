/*
 * Converts 0x00RRGGBB words to PNG files and back through libpng's simplified API: the writer
 * first packs the pixels into RGB bytes, while the reader has libpng fill whole words and then
 * clears their top byte.
 */
#include "platform/host/png.h"

#include <png.h>

#include <cstring>

namespace platform::host {

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height, int stride) {
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying, so that y * stride cannot overflow int on a large image.
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<uint8_t>(row[x] >> 16);
            *out++ = static_cast<uint8_t>(row[x] >> 8);
            *out++ = static_cast<uint8_t>(row[x]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Row stride 0 means tightly packed rows, width * 3 bytes each, as the loop above laid them
    // out.
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::optional<PngImage> read_png(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Must follow the begin call, which stores the file's own format here; overwriting it asks
    // libpng to convert.
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    if (image.width == 0 || image.height == 0 || image.width > 0x7FFF || image.height > 0x7FFF) {
        png_image_free(&image);
        return std::nullopt;
    }
    PngImage read;
    read.width = static_cast<int>(image.width);
    read.height = static_cast<int>(image.height);
    read.pixels.resize(static_cast<size_t>(read.width) * static_cast<size_t>(read.height));
    if (!png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Alpha is cleared, not blended: 0x80102030 becomes 0x00102030, whatever its opacity was.
    for (uint32_t& p : read.pixels) p &= 0xFFFFFF;
    return read;
}

}  // namespace platform::host
