// Creating, selecting and deleting drawing objects.
#include <cstring>

#include "platform/gdi/objects.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Swaps the object in one of the DC's slots, keeping the selection counts.
template <class H>
H swap_selection(H& slot, H next) {
    // The incoming handle is checked before anything changes, so a failed selection leaves the
    // slot and both counts as they were. Selecting the object already in the slot takes one off
    // its count and adds one back. An outgoing handle that no longer resolves is skipped, but
    // still returned.
    GdiObject* incoming = find_object(next.value);
    if (!incoming) return nullptr;
    H previous = slot;
    if (GdiObject* outgoing = find_object(previous.value)) --outgoing->selections;
    ++incoming->selections;
    slot = next;
    return previous;
}

}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
    BrushObject brush;
    brush.kind = BrushObject::Kind::solid;
    // Only the low 24 bits are kept: 0x02FF8000 is stored as 0x00FF8000.
    brush.color = color & 0x00FFFFFF;
    return HBRUSH(create_object(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    // The brush keeps its own copy of the top-left 8 x 8 pixels (tiled if the bitmap is
    // smaller), so the bitmap may be deleted afterwards.
    const BitmapObject* source = find<BitmapObject>(bitmap.value);
    // An empty bitmap has no pixel to repeat, and its zero size would be the divisor of the
    // remainders below.
    if (!source || source->surface.width == 0 || source->surface.height == 0) return nullptr;
    BrushObject brush;
    brush.kind = BrushObject::Kind::pattern;
    brush.monochrome = source->monochrome;
    const Surface& s = source->surface;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The remainders wrap the source: with a bitmap 3 pixels wide, pattern column 7 reads
            // source column 1. A larger bitmap gives only its first 8 columns and rows.
            brush.pattern[static_cast<size_t>(y * 8 + x)] =
                s.pixels[static_cast<size_t>((y % s.height) * s.width + (x % s.width))];
        }
    }
    return HBRUSH(create_object(brush));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // The range test relies on the pen styles being consecutive numbers. A negative width is
    // accepted and stored as 0.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    return HPEN(create_object(PenObject{style, width < 0 ? 0 : width, color & 0x00FFFFFF}));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    // One plane only, at 1, 24 or 32 bits per pixel; palette depths such as 4 and 8 are refused.
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 24 && bits_per_pixel != 32)) return nullptr;
    HBITMAP handle = create_bitmap(width, height, nullptr);
    BitmapObject* bitmap = find<BitmapObject>(handle.value);
    // A failed creation shows up here, as a handle that finds no bitmap.
    if (!bitmap) return nullptr;
    bitmap->monochrome = bits_per_pixel == 1;
    if (!bits) return handle;
    const auto* bytes = static_cast<const uint8_t*>(bits);
    // Source rows are padded to whole 16-bit words. At 1 bit, 17 pixels give (17 + 15) / 16 = 2
    // words, so 4 bytes; at 24 bits, 3 pixels give (72 + 15) / 16 = 5 words, so 10 bytes. The
    // caller's buffer must hold height rows of this size.
    const size_t row_bytes = ((static_cast<size_t>(width) * bits_per_pixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bytes + row_bytes * static_cast<size_t>(y);
        uint32_t* out = bitmap->surface.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            if (bits_per_pixel == 1) {
                // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
                // A set bit becomes white, a clear one black.
                out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
            } else {
                const uint8_t* p = row + static_cast<size_t>(x) * (bits_per_pixel / 8);
                // Source bytes run blue, green, red, and are packed with red on top. The fourth
                // byte of a 32-bit pixel is ignored.
                out[x] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
            }
        }
    }
    return handle;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    // Every surface here holds 24-bit colour, so a compatible bitmap is a colour bitmap.
    if (!find_dc(hdc) || width < 0 || height < 0) return nullptr;
    // A zero size yields a 1 x 1 monochrome bitmap instead of a failure.
    if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    return create_bitmap(width, height, nullptr);
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = find_object(handle.value);
    // Device contexts and icons share the handle table with drawing objects but cannot be deleted
    // through this call.
    if (!object || std::holds_alternative<DeviceContext>(object->data) ||
        std::holds_alternative<IconObject>(object->data)) {
        return FALSE;
    }
    // Tested before the selection count, so deleting a stock object reports success even while it
    // is selected.
    if (object->stock) return TRUE;           // stock objects live for ever
    if (object->selections > 0) return FALSE;  // still selected into a DC, or held by a saved state
    destroy_object(handle.value);
    return TRUE;
}

HPEN SelectObject(HDC hdc, HPEN pen) {
    DeviceContext* dc = find_dc(hdc);
    // The typed lookup turns away a handle of another kind, so the pen slot can only receive a
    // pen. The brush and font overloads do the same.
    if (!dc || !find<PenObject>(pen.value)) return nullptr;
    return swap_selection(dc->state.pen, pen);
}

HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !find<BrushObject>(brush.value)) return nullptr;
    return swap_selection(dc->state.brush, brush);
}

HFONT SelectObject(HDC hdc, HFONT font) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !find<FontObject>(font.value)) return nullptr;
    return swap_selection(dc->state.font, font);
}

HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) {
    // Only a memory DC takes a bitmap, and a bitmap lives in one DC at a time.
    DeviceContext* dc = find_dc(hdc);
    BitmapObject* incoming = find<BitmapObject>(bitmap.value);
    if (!dc || !dc->memory || !incoming) return nullptr;
    // Reselecting the current bitmap must return before the next test, which would refuse it as
    // already in use.
    if (bitmap == dc->state.bitmap) return bitmap;
    if (incoming->selected_into > 0) return nullptr;
    // Looked up before the swap, because the slot is overwritten there. Bitmaps carry
    // selected_into besides the general selection count, and both must move together.
    BitmapObject* outgoing = find<BitmapObject>(dc->state.bitmap.value);
    HBITMAP previous = swap_selection(dc->state.bitmap, bitmap);
    if (outgoing) --outgoing->selected_into;
    ++incoming->selected_into;
    // The DC now draws straight into the bitmap's own surface. This pointer relies on the raised
    // selection count, which makes DeleteObject refuse the bitmap while it is selected.
    dc->surface = &incoming->surface;
    dc->bounds = incoming->surface.bounds();
    return previous;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    GdiObject* target = find_object(object.value);
    if (!target) return nullptr;
    // The object's actual type picks the overload, so a bitmap passed as a plain handle still
    // meets the memory DC and single-use checks. Other kinds, such as icons, give null.
    if (std::holds_alternative<PenObject>(target->data)) return SelectObject(hdc, HPEN(object.value));
    if (std::holds_alternative<BrushObject>(target->data)) return SelectObject(hdc, HBRUSH(object.value));
    if (std::holds_alternative<FontObject>(target->data)) return SelectObject(hdc, HFONT(object.value));
    if (std::holds_alternative<BitmapObject>(target->data)) return SelectObject(hdc, HBITMAP(object.value));
    return nullptr;
}
