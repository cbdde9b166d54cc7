// LoadBitmap: a device-independent bitmap from the resources becomes a GDI bitmap.
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/user/dib.h"
#include "platform/user/resources.h"

namespace platform {

namespace {

uint32_t read_u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Decodes an uncompressed DIB with a 40-byte header: 1, 4 or 8 bits per pixel through the
// palette, or 24 and 32 bits directly; rows bottom-up (positive height) or top-down.
std::optional<DecodedDib> decode_dib(const uint8_t* dib, size_t size) {
    constexpr size_t header_size = 40;
    // The size test comes first, so the fixed header fields below can be read without leaving the
    // buffer. A header that declares more than 40 bytes is accepted.
    if (!dib || size < header_size || read_u32(dib) < header_size) return std::nullopt;
    const int32_t width = static_cast<int32_t>(read_u32(dib + 4));
    const int32_t raw_height = static_cast<int32_t>(read_u32(dib + 8));
    const uint16_t planes = read_u16(dib + 12);
    const uint16_t bits = read_u16(dib + 14);
    const uint32_t compression = read_u32(dib + 16);
    const uint32_t colors_used = read_u32(dib + 32);
    // Both sides stop at 4096, which holds the output to 16,777,216 pixels and means the negation
    // of a top-down height below cannot overflow.
    if (planes != 1 || compression != 0 || width <= 0 || width > 4096 || raw_height == 0 ||
        raw_height < -4096 || raw_height > 4096) {
        return std::nullopt;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    const int height = raw_height < 0 ? -raw_height : raw_height;
    // A colour count of zero means the full palette, 16 entries at 4 bits. At 24 and 32 bits the
    // count is ignored and the pixels follow the header directly.
    const size_t palette_entries = bits <= 8 ? (colors_used ? colors_used : (1u << bits)) : 0;
    if (palette_entries > 256) return std::nullopt;
    // The palette starts after the header's declared size, not after a fixed 40 bytes.
    const size_t palette_offset = read_u32(dib);
    const size_t pixels_offset = palette_offset + palette_entries * 4;
    // Rows are padded to a multiple of four bytes: 10 pixels at 4 bits are 40 bits, which round up
    // to 8 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The offset is compared first so that the subtraction cannot wrap below zero. Once this
    // passes, every row and palette entry read below lies inside the image.
    if (pixels_offset > size || stride * static_cast<size_t>(height) > size - pixels_offset) return std::nullopt;

    DecodedDib out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // Output is always top row first: in a bottom-up image of 3 rows, row 0 comes from stored
        // row 2.
        const int source_row = raw_height > 0 ? height - 1 - row : row;
        const uint8_t* line = dib + pixels_offset + stride * static_cast<size_t>(source_row);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12,
                // so it takes byte 1 shifted by 0, the low half.
                const unsigned index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short palette can leave indexes without an entry; those pixels stay 0, black.
                if (index < palette_entries) {
                    const uint8_t* entry = dib + palette_offset + index * 4;  // blue, green, red, 0
                    pixel = (static_cast<uint32_t>(entry[2]) << 16) | (entry[1] << 8) | entry[0];
                }
            } else {
                const uint8_t* p = line + static_cast<size_t>(x) * (bits / 8);
                // Stored blue, green, red; packed as 0x00RRGGBB. The fourth byte of a 32-bit pixel
                // is dropped.
                pixel = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
            }
            out.pixels[static_cast<size_t>(row) * width + x] = pixel;
        }
    }
    return out;
}

}  // namespace platform

// The instance is ignored and the lookup goes by name alone. An unknown name and a bitmap that
// decode_dib refuses both give null, so a caller cannot tell them apart.
HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
    const platform::BitmapResource* resource = platform::find_bitmap_resource(name);
    if (!resource) return nullptr;
    std::optional<platform::DecodedDib> decoded = platform::decode_dib(resource->dib, resource->size);
    if (!decoded) return nullptr;
    return platform::gdi::create_bitmap(decoded->width, decoded->height, decoded->pixels.data());
}
