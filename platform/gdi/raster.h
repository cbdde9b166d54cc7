// The rasterizer: coverage of lines and figures as spans, and the raster operation applied
// once to each covered pixel. Coordinates are surface pixels; pixel (x, y) is the unit
// square whose centre is the point (x, y). Every function clips to the clip rectangle it
// is given and touches nothing outside it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/geometry.h"

namespace platform::gdi {

// What a pen or brush puts down: one colour, or an 8 x 8 pattern whose cell (0, 0) lies
// on every surface pixel (origin.x + 8i, origin.y + 8j).
struct Paint {
    uint32_t color = 0;
    bool patterned = false;
    std::array<uint32_t, 64> pattern{};
    Point origin;

    static Paint solid(uint32_t pixel) { return Paint{pixel, false, {}, {}}; }
    const uint32_t* pattern_row(int y) const { return pattern.data() + ((y - origin.y) & 7) * 8; }
};

// Half-open run of pixels [x0, x1) on row y.
struct Span {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

// A coverage set: spans on distinct pixels, each pixel at most once.
using SpanList = std::vector<Span>;

// Applies the raster operation of paint to every pixel of the spans and returns the
// rectangle of those it changed: a plain colour copied over itself (a face's marks drawn
// again each minute) is no damage. The spans must already lie inside the canvas.
Rect paint_spans(const Canvas& canvas, const SpanList& spans, const Paint& paint, int rop2);

// What a line touched: its box, or a few strips along a long slanted line, which cover
// its pixels exactly and a small part of its box.
struct LineDamage {
    static constexpr int max_strips = 32;
    // Only the first count strips are set: zeroing all 32 cost a speck of dust more than
    // drawing it.
    LineDamage() {}
    union {
        std::array<Rect, max_strips> strips;
    };
    int count = 0;
};

// The damage of a stroke's spans, given row by row from the top: at most max_bands bands of
// rows, each no shorter than min_side across or down, each the box of its spans, so that a
// long slanted stroke is not its whole box.
LineDamage stroke_strips(const SpanList& spans, int min_side, int max_bands);

// A one-pixel line, Bresenham stepping along the major axis: lights |major delta| pixels
// from `from`, `to` itself excluded. Returns the rectangles touched.
LineDamage draw_thin_line(const Canvas& canvas, const Rect& clip, Point from, Point to, uint32_t pixel,
                          int rop2);

// The sweep of a disc of diameter `width` (device pixels, >= 2) from `from` to `to`, centred
// on the pixel centres: one convex run per row, round ends. A pixel whose centre lies on the
// outline counts on the top and left sides only, so that the stroke covers exactly `width`
// rows or columns across; it covers every pixel of the thin line between the same ends.
void add_stroke_spans(Point from, Point to, int width, const Rect& clip, SpanList& out);

// The pixels of box.
void add_box_spans(const Rect& box, const Rect& clip, SpanList& out);
// The pixels of outer that are not in inner (inner inside outer, or empty).
void add_ring_spans(const Rect& outer, const Rect& inner, const Rect& clip, SpanList& out);

// The pixels of the ellipse inscribed in box, one run per row (x1 <= x0 when the row is
// empty). Pixel centres inside or on the ellipse are covered. Only the rows of the box
// within one row of the clip are computed, so a huge ellipse costs no more than the clip.
struct EllipseRows {
    int top = 0;
    std::vector<std::pair<int, int>> runs;  // [x0, x1) for rows top, top + 1, ...
};
EllipseRows ellipse_rows(const Rect& box, const Rect& clip);
// The pixels of region that have all four neighbours in region.
EllipseRows interior_rows(const EllipseRows& region);
// The pixels of outer not in inner, then the pixels of inner; inner must lie inside outer.
void add_rows_difference(const EllipseRows& outer, const EllipseRows& inner, const Rect& clip,
                         SpanList& out);
void add_rows(const EllipseRows& region, const Rect& clip, SpanList& out);

// Bounding rectangle of spans.
Rect spans_bounds(const SpanList& spans);

}  // namespace platform::gdi
