// The current position and lines from it.
#include "platform/gdi/draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

DWORD pack(Point p) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0;
    const DWORD previous = pack(dc->state.current_position);
    dc->state.current_position = {x, y};
    return previous;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = {dc->state.current_position.x, dc->state.current_position.y};
    dc->state.current_position = {x, y};
    return TRUE;
}

DWORD GetCurrentPosition(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc ? pack(dc->state.current_position) : 0;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DrawTarget target = draw_target(hdc);
    if (!target.dc) return FALSE;
    DeviceContext& dc = *target.dc;
    const Point logical_from = dc.state.current_position;
    dc.state.current_position = {x, y};
    const PenObject* pen = find<PenObject>(dc.state.pen.value);
    if (!pen || pen->style == PS_NULL) return TRUE;

    const Point from = to_surface(dc, logical_from.x, logical_from.y);
    const Point to = to_surface(dc, x, y);
    const uint32_t pixel = pixel_from_colorref(pen->color);
    const int width = pen_device_width(dc, *pen);
    if (width <= 1) {
        target.touched(draw_thin_line(target.canvas, target.clip, from, to, pixel, dc.state.rop2));
        return TRUE;
    }
    if (from.x == to.x && from.y == to.y) return TRUE;
    // A wide stroke is covered first and painted once, so that no pixel is hit twice.
    SpanList spans;
    add_stroke_spans(from, to, width, target.clip, spans);
    target.touched(paint_spans(target.canvas, spans, Paint::solid(pixel), dc.state.rop2));
    return TRUE;
}
