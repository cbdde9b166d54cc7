// Filling rectangles, pattern blits and single pixels.
#include "platform/gdi/draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// FillRect and FrameRect take the rectangle as given: an inverted one is empty.
bool logically_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A ternary raster operation that ignores the source, as the equivalent binary one.
int rop2_from_rop3(DWORD rop) {
    const unsigned index = (rop >> 16) & 0xFF;
    // With the source ignored, bits 0 and 1 hold the results for a clear pattern bit and bits 4
    // and 5 those for a set one. Packed into four bits plus 1 they are the R2 code: PATCOPY's 0xF0
    // gives 12 + 1, R2_COPYPEN, and PATINVERT's 0x5A gives 6 + 1, R2_XORPEN.
    return 1 + static_cast<int>((index & 0x3) | ((index >> 2) & 0xC));
}

bool uses_source(DWORD rop) {
    const unsigned index = (rop >> 16) & 0xFF;
    return ((index >> 2) & 0x33) != (index & 0x33);
}

bool uses_pattern(DWORD rop) {
    const unsigned index = (rop >> 16) & 0xFF;
    // The high half holds the results with the pattern bit set, the low half those with it clear;
    // 0x55 has equal halves and needs no brush.
    return ((index >> 4) & 0x0F) != (index & 0x0F);
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    // A pattern fill: no pen and no raster operation.
    DrawTarget target = draw_target(hdc);
    BrushObject* b = find<BrushObject>(brush.value);
    if (!target.dc || !rect || !b) return 0;
    // Nothing to paint still counts as success; 0 is kept for a bad DC, rectangle or brush.
    if (logically_empty(*rect) || b->kind == BrushObject::Kind::null) return 1;
    SpanList spans;
    add_box_spans(to_surface(*target.dc, *rect), target.clip, spans);
    target.touched(paint_spans(target.canvas, spans, brush_paint(*target.dc, *b), R2_COPYPEN));
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    // A border one logical unit wide, drawn with the brush.
    DrawTarget target = draw_target(hdc);
    BrushObject* b = find<BrushObject>(brush.value);
    if (!target.dc || !rect || !b) return 0;
    if (logically_empty(*rect) || b->kind == BrushObject::Kind::null) return 1;
    const Rect outer = to_surface(*target.dc, *rect);
    Rect inner;
    // At 2 units or less the borders already cover the whole rectangle, so inner is left unset. At
    // 3 units a hole one unit wide remains.
    if (rect->right - rect->left > 2 && rect->bottom - rect->top > 2) {
        // The inset is made before mapping, so the border's thickness in pixels follows the DC's
        // scale.
        inner = to_surface(*target.dc, RECT{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1});
    }
    SpanList spans;
    add_ring_spans(outer, inner, target.clip, spans);
    target.touched(paint_spans(target.canvas, spans, brush_paint(*target.dc, *b), R2_COPYPEN));
    return 1;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DrawTarget target = draw_target(hdc);
    // BitBlt sends just the operations that pass this test.
    if (!target.dc || uses_source(rop)) return FALSE;
    Paint paint;
    // The brush is looked up only when the operation uses it, so BLACKNESS or DSTINVERT works
    // whatever is selected.
    if (uses_pattern(rop)) {
        const BrushObject* b = find<BrushObject>(target.dc->state.brush.value);
        if (!b) return FALSE;
        // A null brush draws nothing, yet the call succeeds.
        if (b->kind == BrushObject::Kind::null) return TRUE;
        paint = brush_paint(*target.dc, *b);
    }
    SpanList spans;
    add_box_spans(to_surface(*target.dc, RECT{x, y, x + width, y + height}), target.clip, spans);
    target.touched(paint_spans(target.canvas, spans, paint, rop2_from_rop3(rop)));
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DrawTarget target = draw_target(hdc);
    if (!target.dc) return 0xFFFFFFFFu;
    const Point p = to_surface(*target.dc, x, y);
    // Outside the clip the answer is the same as for a bad DC. A successful call returns 24 bits,
    // so it cannot equal this value.
    if (!target.clip.contains(p)) return 0xFFFFFFFFu;
    target.canvas.row(p.y)[p.x] = pixel_from_colorref(color);
    target.touched(Rect::from_size(p.x, p.y, 1, 1));
    // The colour asked for is returned, not one read back from the surface.
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DrawTarget target = draw_target(hdc);
    if (!target.dc) return 0xFFFFFFFFu;
    const Point p = to_surface(*target.dc, x, y);
    // The clip limits reading too, so a pixel hidden by it is not reported.
    if (!target.clip.contains(p)) return 0xFFFFFFFFu;
    return colorref_from_pixel(target.canvas.row(p.y)[p.x]);
}
