// The screen's own pixel layout, where it is not the framebuffer's 0x00RRGGBB in 32 bits of
// this machine's byte order: TrueColor of another depth (15, 16 or 30 bits), other masks, 24
// bits packed, or the other byte order. Presents then convert each pixel through a table per
// channel.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::host {

struct PixelFormat {
    bool native = true;  // the framebuffer's pixels go as they are
    int bytes = 4;       // of a device pixel: 2, 3 or 4
    int scanline_pad = 32;  // the bits each row is padded to
    bool msb_first = false;  // the server's byte order
    // Each channel's byte, scaled to its mask's width and shifted into place.
    std::array<uint32_t, 256> red{}, green{}, blue{};

    // One device row of that many pixels, with its padding.
    size_t row_bytes(int width) const {
        const size_t pad = static_cast<size_t>(scanline_pad) / 8;
        return (static_cast<size_t>(width) * static_cast<size_t>(bytes) + pad - 1) / pad * pad;
    }
    uint32_t convert(uint32_t rgb) const { return red[(rgb >> 16) & 0xFF] | green[(rgb >> 8) & 0xFF] | blue[rgb & 0xFF]; }
};

// For a TrueColor visual with those masks and that pixel size; nothing for a layout it cannot
// make (masks that overlap or are not one run of bits, or pixels of another size).
std::optional<PixelFormat> true_color_format(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask,
                                             int bits_per_pixel, int scanline_pad, bool msb_first);

// The screen's root visual's format; nothing, with why, for a screen that is not TrueColor.
std::optional<PixelFormat> screen_pixel_format(const xcb_setup_t* setup, const xcb_screen_t& screen,
                                               std::string* why);

// Enlarges width x height runtime pixels (as enlarge_pixels does) and writes them in the
// format: rows of dst_row_bytes each.
void convert_pixels(const uint32_t* src, int src_stride, int width, int height, int scale, const PixelFormat& format,
                    uint8_t* dst, size_t dst_row_bytes);

}  // namespace platform::host
