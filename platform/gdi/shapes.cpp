// Figures in a bounding box: Rectangle and Ellipse, outlined with the pen and filled with
// the brush. Both cover columns left..right-1 and rows top..bottom-1 of the box.
#include <algorithm>

#include "platform/gdi/draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

struct Figure {
    DrawTarget target;
    Rect box;                // normalised, surface coordinates
    int pen_width = 0;       // 0 when the pen draws nothing
    bool inside_frame = false;
    Paint pen;
    bool filled = false;
    Paint brush;
};

Figure make_figure(HDC hdc, int left, int top, int right, int bottom) {
    Figure f;
    f.target = draw_target(hdc);
    if (!f.target.dc) return f;
    const DeviceContext& dc = *f.target.dc;
    f.box = to_surface(dc, RECT{left, top, right, bottom});
    if (const PenObject* pen = find<PenObject>(dc.state.pen.value); pen && pen->style != PS_NULL) {
        f.pen_width = pen_device_width(dc, *pen);
        f.inside_frame = pen->style == PS_INSIDEFRAME;
        f.pen = Paint::solid(pixel_from_colorref(pen->color));
    }
    if (const BrushObject* brush = find<BrushObject>(dc.state.brush.value);
        brush && brush->kind != BrushObject::Kind::null) {
        f.filled = true;
        f.brush = brush_paint(dc, *brush);
    }
    return f;
}

// The box the outline's outer edge follows: the figure's own box for thin and inside-frame
// pens; a wide solid pen centres on the one-pixel outline, so half of it lies outside.
Rect outline_box(const Figure& f) {
    const int w = f.pen_width;
    if (w <= 1 || f.inside_frame) return f.box;
    return {f.box.left - w / 2, f.box.top - w / 2, f.box.right + (w - 1 - w / 2), f.box.bottom + (w - 1 - w / 2)};
}

Rect inset(const Rect& r, int by) {
    Rect inner{r.left + by, r.top + by, r.right - by, r.bottom - by};
    return inner.empty() ? Rect{} : inner;
}

// Pixels of a that are also in b, row by row.
EllipseRows intersect_rows(const EllipseRows& a, const EllipseRows& b) {
    EllipseRows out = a;
    for (size_t i = 0; i < out.runs.size(); ++i) {
        const int j = a.top + static_cast<int>(i) - b.top;
        if (j < 0 || j >= static_cast<int>(b.runs.size())) {
            out.runs[i] = {0, 0};
            continue;
        }
        out.runs[i].first = std::max(out.runs[i].first, b.runs[static_cast<size_t>(j)].first);
        out.runs[i].second = std::min(out.runs[i].second, b.runs[static_cast<size_t>(j)].second);
    }
    return out;
}

void paint(const Figure& f, const SpanList& outline, const SpanList& interior) {
    const int rop2 = f.target.dc->state.rop2;
    Rect touched = paint_spans(f.target.canvas, outline, f.pen, rop2);
    touched = touched.unite(paint_spans(f.target.canvas, interior, f.brush, rop2));
    f.target.touched(touched);
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    const Figure f = make_figure(hdc, left, top, right, bottom);
    if (!f.target.dc) return FALSE;
    if (f.box.empty()) return TRUE;
    SpanList outline;
    SpanList interior;
    if (f.pen_width == 0) {
        // Without a pen the fill is one pixel smaller each way, as on Windows.
        if (f.filled) add_box_spans({f.box.left, f.box.top, f.box.right - 1, f.box.bottom - 1}, f.target.clip, interior);
    } else {
        const Rect outer = outline_box(f);
        const Rect inner = inset(outer, f.pen_width);
        add_ring_spans(outer, inner, f.target.clip, outline);
        if (f.filled) add_box_spans(inner, f.target.clip, interior);
    }
    paint(f, outline, interior);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    const Figure f = make_figure(hdc, left, top, right, bottom);
    if (!f.target.dc) return FALSE;
    if (f.box.empty()) return TRUE;
    SpanList outline;
    SpanList interior;
    if (f.pen_width == 0) {
        if (f.filled) add_rows(ellipse_rows(f.box, f.target.clip), f.target.clip, interior);
    } else {
        const Rect outer_box = outline_box(f);
        const EllipseRows outer = ellipse_rows(outer_box, f.target.clip);
        // The interior keeps the one-pixel outline closed where the edge is steep.
        EllipseRows inner = interior_rows(outer);
        if (f.pen_width > 1) inner = intersect_rows(ellipse_rows(inset(outer_box, f.pen_width), f.target.clip), inner);
        add_rows_difference(outer, inner, f.target.clip, outline);
        if (f.filled) add_rows(inner, f.target.clip, interior);
    }
    paint(f, outline, interior);
    return TRUE;
}
