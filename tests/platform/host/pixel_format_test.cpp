// The screen layouts a present converts to, each checked on one colour written as the server
// reads it, and the layouts it refuses.
#include "platform/host/pixel_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

using platform::host::convert_pixels;
using platform::host::true_color_format;

struct LayoutCase {
    const char* layout;
    uint32_t red, green, blue;
    int bits_per_pixel;
    bool msb_first;
    bool native;
    std::vector<uint8_t> orange;  // 0xFF8040 as the server reads it
};

const LayoutCase LAYOUTS[] = {
    {"16-bit 5-6-5", 0xF800, 0x07E0, 0x001F, 16, false, false, {0x08, 0xFC}},
    {"16-bit 5-6-5, most significant byte first", 0xF800, 0x07E0, 0x001F, 16, true, false, {0xFC, 0x08}},
    {"15-bit 5-5-5", 0x7C00, 0x03E0, 0x001F, 16, false, false, {0x08, 0x7E}},
    {"24 bits packed", 0xFF0000, 0x00FF00, 0x0000FF, 24, false, false, {0x40, 0x80, 0xFF}},
    {"32 bits, blue and red swapped", 0x0000FF, 0x00FF00, 0xFF0000, 32, false, false, {0xFF, 0x80, 0x40, 0x00}},
    {"30-bit 10-10-10", 0x3FF00000, 0x000FFC00, 0x000003FF, 32, false, false, {0x01, 0x09, 0xF8, 0x3F}},
    {"the framebuffer's own", 0xFF0000, 0x00FF00, 0x0000FF, 32, false, true, {0x40, 0x80, 0xFF, 0x00}},
};

TEST(PixelFormat, EachLayoutGetsTheNearestColourInTheServersByteOrder) {
    for (const LayoutCase& c : LAYOUTS) {
        SCOPED_TRACE(c.layout);
        const auto format = true_color_format(c.red, c.green, c.blue, c.bits_per_pixel, 32, c.msb_first);
        ASSERT_TRUE(format.has_value());
        EXPECT_EQ(format->native, c.native && std::endian::native == std::endian::little);
        const uint32_t pixels[] = {0xFF8040, 0xFFFFFF, 0x000000};
        std::vector<uint8_t> out(format->row_bytes(3), 0xAA);
        convert_pixels(pixels, 3, 3, 1, 1, *format, out.data(), out.size());
        const size_t bytes = c.orange.size();
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + bytes), c.orange);
        // White is every bit of the three masks, black none.
        uint64_t white = 0;
        for (size_t b = 0; b < bytes; ++b) white |= uint64_t{out[bytes + b]} << (8 * (c.msb_first ? bytes - 1 - b : b));
        EXPECT_EQ(white, uint64_t{c.red} | c.green | c.blue);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 2 * bytes, out.begin() + 3 * bytes), std::vector<uint8_t>(bytes, 0));
    }
}

// Enlarged, each runtime pixel is a square of device pixels, and each row is padded to the
// format's scanline with zeros that never hold a pixel.
TEST(PixelFormat, EnlargedRowsArePaddedAndRepeated) {
    const auto format = true_color_format(0xF800, 0x07E0, 0x001F, 16, 32, false);
    ASSERT_TRUE(format.has_value());
    const uint32_t pixels[] = {0xFF0000, 0x0000FF};  // one column of two rows, stride 1
    ASSERT_EQ(format->row_bytes(3), 8u);                // 6 bytes, padded to 8
    std::vector<uint8_t> out(8 * 6, 0xAA);
    convert_pixels(pixels, 1, 1, 2, 3, *format, out.data(), 8);
    const std::vector<uint8_t> red_row = {0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0, 0};
    const std::vector<uint8_t> blue_row = {0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0, 0};
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + row * 8, out.begin() + row * 8 + 8), row < 3 ? red_row : blue_row);
    }
}

TEST(PixelFormat, LayoutsItCannotMakeAreRefused) {
    struct Refused {
        const char* layout;
        uint32_t red, green, blue;
        int bits_per_pixel;
    };
    const Refused refused[] = {
        {"8 bits a pixel", 0xE0, 0x1C, 0x03, 8},
        {"masks that overlap", 0xFF00, 0x0FF0, 0x000F, 16},
        {"a mask in two runs", 0xF00F, 0x0FC0, 0x0030, 16},
        {"a mask past the pixel", 0x1F0000, 0x00FF00, 0x0000FF, 16},
        {"a channel with no bits", 0xFF0000, 0x00FF00, 0, 32},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(true_color_format(r.red, r.green, r.blue, r.bits_per_pixel, 32, false).has_value()) << r.layout;
    }
}

}  // namespace
