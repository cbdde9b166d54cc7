// Block transfers between device contexts, and icons.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/draw.h"
#include "platform/gdi/rop.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Copies pixel rectangles between device contexts and draws icons straight onto a surface. BitBlt
// hands operations that ignore the source to PatBlt; otherwise it clips the destination box by
// both DCs, then takes each row through a buffer, convert_row and the raster operation. DrawIcon
// combines two masks with the pixels already there. Both finish with touched(), which marks the
// changed area of the surface dirty.
bool is_monochrome(const DeviceContext& dc) {
    const BitmapObject* bitmap = dc.memory ? find<BitmapObject>(dc.state.bitmap.value) : nullptr;
    return bitmap && bitmap->monochrome;
}

// Rows of source pixels as the destination sees them: monochrome into colour turns white
// into the destination's background colour and black into its text colour; colour into
// monochrome turns the source's background colour white and everything else black.
void convert_row(uint32_t* row, int count, const DeviceContext& source, const DeviceContext& dest) {
    const bool from_mono = is_monochrome(source);
    const bool to_mono = is_monochrome(dest);
    // Two monochrome or two colour DCs need no conversion, so the row passes through unchanged.
    if (from_mono == to_mono) return;
    if (from_mono) {
        const uint32_t back = pixel_from_colorref(dest.state.bk_color);
        const uint32_t fore = pixel_from_colorref(dest.state.text_color);
        for (int i = 0; i < count; ++i) row[i] = row[i] ? back : fore;
    } else {
        const uint32_t back = pixel_from_colorref(source.state.bk_color);
        // The match is exact: a pixel one step away from the background colour turns black.
        for (int i = 0; i < count; ++i) row[i] = row[i] == back ? 0xFFFFFF : 0;
    }
}

// The weights add up to 100, so the threshold is scaled by 100 too: grey 0x808080 gives 12800 and
// turns white, 0x7F7F7F gives 12700 and turns black.
uint32_t to_monochrome(uint32_t p) {
    const unsigned luma = ((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11;
    return luma >= 128 * 100 ? 0xFFFFFF : 0;
}

}  // namespace

BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC source_dc, int source_x, int source_y, DWORD rop) {
    const unsigned index = (rop >> 16) & 0xFF;
    // Bit n of index is the result for pattern, source and destination bits read as a number,
    // source worth 2. If the halves with source set and clear agree, the source has no effect:
    // 0xCC compares 0x33 with 0, 0xF0 compares 0x30 with 0x30.
    const bool uses_source = ((index >> 2) & 0x33) != (index & 0x33);
    // This comes before source_dc is looked up, so such an operation works with a null source.
    if (!uses_source) return PatBlt(hdc, x, y, width, height, rop);
    DrawTarget target = draw_target(hdc);
    DrawTarget source = draw_target(source_dc);
    if (!target.dc || !source.dc) return FALSE;

    // Device sizes follow the destination's mapping; the source supplies as many pixels.
    const Rect dest_box = to_surface(*target.dc, RECT{x, y, x + width, y + height});
    const Point source_origin = to_surface(*source.dc, source_x, source_y);
    // Adding the shift to a destination coordinate gives the source one: with source 30 and
    // destination 10 it is 20.
    const int shift_x = source_origin.x - dest_box.left;
    const int shift_y = source_origin.y - dest_box.top;
    Rect dest = dest_box.intersect(target.clip);
    // The source clip is moved into destination coordinates, so pixels with no source behind them
    // are left alone and the row reads below stay inside it.
    dest = dest.intersect(source.clip.offset(-shift_x, -shift_y));
    if (dest.empty()) return TRUE;

    Paint paint;
    const bool uses_pattern = ((index >> 4) & 0x0F) != (index & 0x0F);
    if (uses_pattern) {
        const BrushObject* b = find<BrushObject>(target.dc->state.brush.value);
        if (b && b->kind != BrushObject::Kind::null) paint = brush_paint(*target.dc, *b);
    }
    const bool dest_mono = is_monochrome(*target.dc);
    const int count = dest.width();
    std::vector<uint32_t> row_buffer(static_cast<size_t>(count));
    // Rows in the order that never overwrites a source row before it is read.
    const bool same = target.dc->surface == source.dc->surface;
    // With shift_y -1, row 5 reads row 4, so row 5 must be written first. Sideways overlap is
    // harmless because the whole row is buffered before writing.
    const bool upward = same && shift_y < 0;
    for (int i = 0; i < dest.height(); ++i) {
        const int dy = upward ? dest.bottom - 1 - i : dest.top + i;
        const uint32_t* from = source.canvas.row(dy + shift_y) + dest.left + shift_x;
        std::memcpy(row_buffer.data(), from, static_cast<size_t>(count) * sizeof(uint32_t));
        convert_row(row_buffer.data(), count, *source.dc, *target.dc);
        uint32_t* to = target.canvas.row(dy) + dest.left;
        // 0xCC is a plain source copy, so neither the brush nor the old destination matters.
        if (index == 0xCC) {
            std::memcpy(to, row_buffer.data(), static_cast<size_t>(count) * sizeof(uint32_t));
            continue;
        }
        const uint32_t* pattern_row = paint.pattern_row(dy);
        for (int k = 0; k < count; ++k) {
            const int px = dest.left + k;
            // Masking with 7 repeats the pattern every 8 pixels, also left of its origin: -1
            // becomes 7.
            const uint32_t p = paint.patterned ? pattern_row[(px - paint.origin.x) & 7] : paint.color;
            uint32_t r = rop3_value(index, p, row_buffer[static_cast<size_t>(k)], to[k]);
            // Combining pixels can give colours a monochrome bitmap cannot hold, so the result is
            // reduced to black or white.
            to[k] = dest_mono ? to_monochrome(r) : r;
        }
    }
    target.touched(dest);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    DrawTarget target = draw_target(hdc);
    const IconObject* image = find<IconObject>(icon.value);
    if (!target.dc || !image) return FALSE;
    const Point at = to_surface(*target.dc, x, y);
    // The size is in surface pixels: the mapping moves an icon but does not scale it.
    const Rect box = Rect::from_size(at.x, at.y, IconObject::size, IconObject::size);
    const Rect visible = box.intersect(target.clip);
    if (visible.empty()) return TRUE;
    for (int py = visible.top; py < visible.bottom; ++py) {
        uint32_t* row = target.canvas.row(py);
        // Mask positions count from the unclipped box, so an icon cut off by 5 pixels on the left
        // starts at mask column 5.
        const size_t base = static_cast<size_t>(py - box.top) * IconObject::size;
        for (int px = visible.left; px < visible.right; ++px) {
            const size_t i = base + static_cast<size_t>(px - box.left);
            // AND with ones and XOR with 0 keeps the pixel, AND with 0 replaces it by the image,
            // and ones in both invert it.
            row[px] = (row[px] & image->and_mask[i]) ^ image->image[i];
        }
    }
    target.touched(visible);
    return TRUE;
}
