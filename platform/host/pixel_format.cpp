/*
 * Turns 0x00RRGGBB pixels into the layout an X server expects. The layout is found from the root
 * visual's masks and the pixmap format of the root depth, then checked and built into one table
 * per channel. Converting a pixel is then three lookups joined by OR. The conversion does not
 * check the layout again, so the tables must be filled before it runs.
 */
#include "platform/host/pixel_format.h"

#include <bit>
#include <cstring>

namespace platform::host {

namespace {

// A channel's table: the byte scaled to the mask's width, rounded to the nearest level.
bool fill_channel(uint32_t mask, std::array<uint32_t, 256>& table) {
    if (mask == 0) return false;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    // The width bound is tested first: it keeps the shift below 32, where it is defined, and c *
    // top + 127 within 32 bits.
    if (width > 16 || (mask >> shift) != (uint32_t{1} << width) - 1) return false;  // one run of bits
    const uint32_t top = (uint32_t{1} << width) - 1;
    // For mask 0xF800, shift is 11 and top is 31: c = 128 gives (3968 + 127) / 255 = 16, stored as
    // 0x8000, and c = 255 gives exactly 31.
    for (uint32_t c = 0; c < 256; ++c) table[c] = ((c * top + 127) / 255) << shift;
    return true;
}

}  // namespace

std::optional<PixelFormat> true_color_format(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask,
                                             int bits_per_pixel, int scanline_pad, bool msb_first) {
    if (bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32) return std::nullopt;
    if ((red_mask & green_mask) != 0 || (red_mask & blue_mask) != 0 || (green_mask & blue_mask) != 0) {
        return std::nullopt;
    }
    // Worked in 64 bits because shifting a 32-bit one by 32 is undefined. At 16 bits per pixel
    // room is 0xFFFF, so a mask of 0xFF0000 is refused.
    const uint64_t room = (uint64_t{1} << bits_per_pixel) - 1;
    if (((uint64_t{red_mask} | green_mask | blue_mask) & ~room) != 0) return std::nullopt;
    // row_bytes() divides by the pad in bytes, so zero must not get through.
    if (scanline_pad != 8 && scanline_pad != 16 && scanline_pad != 32) return std::nullopt;
    PixelFormat format;
    if (!fill_channel(red_mask, format.red) || !fill_channel(green_mask, format.green) ||
        !fill_channel(blue_mask, format.blue)) {
        return std::nullopt;
    }
    format.bytes = bits_per_pixel / 8;
    format.scanline_pad = scanline_pad;
    format.msb_first = msb_first;
    // With these masks each table gives back its own byte in place, so conversion would change
    // nothing once the byte order matches too.
    format.native = red_mask == 0xFF0000 && green_mask == 0xFF00 && blue_mask == 0xFF && bits_per_pixel == 32 &&
                    msb_first == (std::endian::native == std::endian::big);
    return format;
}

std::optional<PixelFormat> screen_pixel_format(const xcb_setup_t* setup, const xcb_screen_t& screen,
                                               std::string* why) {
    const xcb_visualtype_t* visual = nullptr;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem != 0 && visual == nullptr;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen.root_visual) visual = visuals.data;
        }
    }
    const xcb_format_t* pixmap_format = nullptr;
    // Depth counts the significant bits, while the pixmap format gives the storage: depth 24 is
    // commonly kept in 32 bits per pixel.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0; xcb_format_next(&formats)) {
        if (formats.data->depth == screen.root_depth) pixmap_format = formats.data;
    }
    std::optional<PixelFormat> format;
    if (visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && pixmap_format != nullptr) {
        format = true_color_format(visual->red_mask, visual->green_mask, visual->blue_mask,
                                   pixmap_format->bits_per_pixel, pixmap_format->scanline_pad,
                                   setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST);
    }
    if (!format) {
        *why = "the screen shows " + std::to_string(screen.root_depth) +
               "-bit colour from a palette; Horovane needs a TrueColor screen";
    }
    return format;
}

void convert_pixels(const uint32_t* src, int src_stride, int width, int height, int scale, const PixelFormat& format,
                    uint8_t* dst, size_t dst_row_bytes) {
    if (width <= 0 || height <= 0 || scale <= 0) return;
    // dst_row_bytes must be at least this much: the padding length below is an unsigned difference
    // and would wrap.
    const size_t device_bytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * static_cast<size_t>(format.bytes);
    const int bytes = format.bytes;
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = src + static_cast<ptrdiff_t>(y) * src_stride;
        uint8_t* first = dst + static_cast<size_t>(y) * static_cast<size_t>(scale) * dst_row_bytes;
        uint8_t* out = first;
        for (int x = 0; x < width; ++x) {
            const uint32_t value = format.convert(in[x]);
            uint8_t pixel[4];
            for (int b = 0; b < bytes; ++b) {
                // Picking bytes by shift works whatever this machine's byte order: in three bytes,
                // 0x123456 goes out as 12 34 56 with msb_first, else as 56 34 12.
                const int shift = 8 * (format.msb_first ? bytes - 1 - b : b);
                pixel[b] = static_cast<uint8_t>(value >> shift);
            }
            for (int i = 0; i < scale; ++i, out += bytes) std::memcpy(out, pixel, static_cast<size_t>(bytes));
        }
        std::memset(first + device_bytes, 0, dst_row_bytes - device_bytes);  // the row's padding
        // The row's other device rows are copies of the first.
        for (int i = 1; i < scale; ++i) std::memcpy(first + static_cast<size_t>(i) * dst_row_bytes, first, dst_row_bytes);
    }
}

}  // namespace platform::host
