// The current position and lines from it.
#include <algorithm>

#include "platform/gdi/draw.h"
#include "platform/gdi/rop.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Whether painting twice gives the same as painting once (R2_COPYPEN and the like); such
// operations need no bookkeeping of what a path covered already.
bool rop2_idempotent(int code) {
    for (uint32_t p : {0u, 0xFFFFFFu}) {
        for (uint32_t d : {0u, 0xFFFFFFu}) {
            const uint32_t once = rop2_value(code, p, d);
            if (rop2_value(code, p, once) != once) return false;
        }
    }
    return true;
}

// The parts of spans the path has not covered yet; records spans as covered.
SpanList exclude_and_record(const SpanList& spans, StrokePath& path) {
    SpanList fresh;
    for (const Span& s : spans) {
        auto& covered = path.rows[static_cast<size_t>(s.y - path.clip.top)];
        // Walk the covered runs in order and keep what falls between them.
        std::sort(covered.begin(), covered.end());
        int x = s.x0;
        for (const auto& [c0, c1] : covered) {
            if (c1 <= x) continue;
            if (c0 >= s.x1) break;
            if (c0 > x) fresh.push_back({s.y, x, c0});
            x = std::max(x, c1);
        }
        if (x < s.x1) fresh.push_back({s.y, x, s.x1});
        covered.push_back({s.x0, s.x1});
    }
    return fresh;
}

DWORD pack(Point p) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0;
    dc->path.active = false;
    const DWORD previous = pack(dc->state.current_position);
    dc->state.current_position = {x, y};
    return previous;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return FALSE;
    dc->path.active = false;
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
        const LineDamage damage = draw_thin_line(target.canvas, target.clip, from, to, pixel, dc.state.rop2);
        for (int i = 0; i < damage.count; ++i) target.touched(damage.strips[i]);
        return TRUE;
    }
    if (from.x == to.x && from.y == to.y) return TRUE;
    // A wide stroke is covered first and painted once, so that no pixel is hit twice.
    SpanList spans;
    add_stroke_spans(from, to, width, target.clip, spans);
    if (!rop2_idempotent(dc.state.rop2)) {
        StrokePath& path = dc.path;
        const bool continues = path.active && path.pen == dc.state.pen && path.width == width &&
                               path.rop2 == dc.state.rop2 && path.end.x == from.x && path.end.y == from.y &&
                               path.clip == target.clip;
        if (!continues) {
            path = StrokePath{true, dc.state.pen, width, dc.state.rop2, from, target.clip, {}};
            path.rows.resize(static_cast<size_t>(std::max(0, target.clip.height())));
        }
        path.end = to;
        spans = exclude_and_record(spans, path);
    }
    if (paint_spans(target.canvas, spans, Paint::solid(pixel), dc.state.rop2).empty()) return TRUE;
    // A few bands, each at least twice the pen's width down: a long slanted stroke (an old
    // hand painted over) is a fraction of its box, and a minute's redraw stays a few dozen
    // rectangles.
    const LineDamage damage = stroke_strips(spans, 2 * width, 4);
    for (int i = 0; i < damage.count; ++i) target.touched(damage.strips[i]);
    return TRUE;
}
