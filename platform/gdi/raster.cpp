/*
 * Turns lines, wide strokes, boxes, rings and ellipses into pixels on a canvas under a raster
 * operation, and reports the rectangles it painted. Thin lines are plotted directly by
 * draw_thin_line. The other shapes take two stages: the add_ functions append clipped horizontal
 * spans to a SpanList, then paint_spans paints them and returns the damage. Ellipses pass through
 * EllipseRows first, so that interior_rows can peel off an outline before the rows become spans.
 * Spans are half-open, x0 up to but not including x1, and must not overlap under an operation that
 * reads the destination, or those pixels change twice.
 */
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "platform/check.h"
#include "platform/gdi/rop.h"
#include "platform/win16/gdi.h"

namespace platform::gdi {

namespace {

// Division in C++ rounds towards zero, so a quotient with a remainder and unlike signs is lowered
// by one: -7 / 2 gives -3, and this gives -4. Clipping needs that for coordinates left of or above
// the start.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// A line's damage is split into strips no shorter than this on either side.
constexpr int64_t min_strip_side = 16;

// The pixel of each step of a thin line: see draw_thin_line.
struct LineSteps {
    bool x_major;
    int major0, minor0, major_step, minor_step;
    // The line's lengths along the major and minor axis, both positive, with dn <= dm.
    int64_t dm, dn;

    // Example: from (0, 0) to (5, 2), dm is 5 and dn is 2. Step 1 gives 9 / 10 = 0, step 2 gives
    // 13 / 10 = 1 and step 4 gives 21 / 10 = 2, so the pixels include (1, 0), (2, 1) and (4, 2).
    Point at(int64_t i) const {
        const int major = major0 + static_cast<int>(i) * major_step;
        const int minor = minor0 + static_cast<int>(floor_div(2 * i * dn + dm, 2 * dm)) * minor_step;
        return x_major ? Point{major, minor} : Point{minor, major};
    }
};

// The steps i_first .. i_first + count - 1 in a few equal runs: each run's pixels lie in the
// box of its two ends, as the minor coordinate never turns back.
LineDamage line_strips(const LineSteps& line, int64_t i_first, int64_t count) {
    const Point first = line.at(i_first);
    const Point last = line.at(i_first + count - 1);
    const int64_t minor_extent = std::abs(line.x_major ? last.y - first.y : last.x - first.x) + 1;
    // Example: 40 steps that cover 35 minor pixels give 35 / 16 = 2 strips, if max_strips allows
    // it. A flat line covering 10 minor pixels gives 0, raised to 1, since splitting it would save
    // little area.
    const int64_t strips = std::clamp<int64_t>(std::min(count, minor_extent) / min_strip_side, 1,
                                               LineDamage::max_strips);
    LineDamage damage;
    for (int64_t s = 0; s < strips; ++s) {
        // The runs meet without gap or overlap: 40 steps in 2 strips are 0 to 19 and 20 to 39. No
        // run is empty, as there are never more strips than steps.
        const Point a = line.at(i_first + count * s / strips);
        const Point b = line.at(i_first + count * (s + 1) / strips - 1);
        damage.strips[damage.count++] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                                         std::max(a.y, b.y) + 1};
    }
    return damage;
}

// One pixel of a thin line. A plain colour copied over a pixel that holds it is no change: a
// dust speck drawn again over itself, as each minute's pass draws most of them, sends nothing.
template <int Code>
void plot(uint32_t* p, uint32_t pixel, bool& changed) {
    if constexpr (Code == R2_COPYPEN) {
        if (*p == pixel) return;
        *p = pixel;
        changed = true;
    } else {
        *p = rop2_value(Code, pixel, *p);
        changed = true;
    }
}

// A plain colour copied never comes here: paint_spans fills only the spans it changes.
template <int Code>
void paint_run(uint32_t* row, int x0, int x1, const Paint& paint, const uint32_t* pattern_row) {
    if (paint.patterned) {
        // The mask repeats the 8-pixel pattern from the paint's origin and also works to the left
        // of it: an offset of -1 picks column 7.
        for (int x = x0; x < x1; ++x) row[x] = rop2_value(Code, pattern_row[(x - paint.origin.x) & 7], row[x]);
    } else {
        const uint32_t p = paint.color;
        for (int x = x0; x < x1; ++x) row[x] = rop2_value(Code, p, row[x]);
    }
}

// The interval of x where lo <= x * a + b <= hi, as [first, last] on the reals.
bool linear_band(double a, double b, double lo, double hi, double& first, double& last) {
    // With no slope, x does not matter: either the whole line satisfies the condition or none of
    // it does.
    if (a == 0) {
        if (b < lo || b > hi) return false;
        first = -std::numeric_limits<double>::infinity();
        last = std::numeric_limits<double>::infinity();
        return true;
    }
    double u = (lo - b) / a;
    double v = (hi - b) / a;
    // A negative slope reverses the ends. For a = -2, b = 10 and the range 0 to 4, u is 5 and v is
    // 3, and the answer is [3, 5].
    if (u > v) std::swap(u, v);
    first = u;
    last = v;
    return true;
}

}  // namespace

Rect paint_spans(const Canvas& canvas, const SpanList& spans, const Paint& paint, int rop2) {
    if (spans.empty()) return {};
    // Each primitive clipped its spans: one outside the canvas is a fault of the rasterizer.
    const Rect touched = spans_bounds(spans);
    PLATFORM_CHECK(touched.left >= 0 && touched.top >= 0 && touched.right <= canvas.width &&
                   touched.bottom <= canvas.height);
    if (rop2 == R2_COPYPEN && !paint.patterned) {
        Rect changed;
        for (const Span& s : spans) {
            uint32_t* row = canvas.row(s.y);
            // A span that already holds the colour throughout is left out of the damage. One
            // differing pixel is enough to fill and report the whole span.
            if (std::all_of(row + s.x0, row + s.x1, [&](uint32_t p) { return p == paint.color; })) continue;
            std::fill(row + s.x0, row + s.x1, paint.color);
            changed = changed.unite({s.x0, s.y, s.x1, s.y + 1});
        }
        return changed;
    }
    // The operation arrives as a compile-time constant, so it is chosen once and not again for
    // every pixel. Here the result is the bounds of all spans, whether or not a pixel changed
    // value.
    with_rop2(rop2, [&](auto code) {
        for (const Span& s : spans) {
            paint_run<decltype(code)::value>(canvas.row(s.y), s.x0, s.x1, paint, paint.pattern_row(s.y));
        }
    });
    return touched;
}

Rect spans_bounds(const SpanList& spans) {
    if (spans.empty()) return {};
    Rect r{spans.front().x0, spans.front().y, spans.front().x1, spans.front().y + 1};
    for (const Span& s : spans) {
        r.left = std::min(r.left, s.x0);
        r.right = std::max(r.right, s.x1);
        r.top = std::min(r.top, s.y);
        r.bottom = std::max(r.bottom, s.y + 1);
    }
    return r;
}

LineDamage stroke_strips(const SpanList& spans, int min_side, int max_bands) {
    LineDamage damage;
    if (spans.empty()) return damage;
    const Rect bounds = spans_bounds(spans);
    const int64_t rows = bounds.height();
    const int64_t side = std::max<int64_t>(min_side, min_strip_side);
    const int64_t most = std::min(max_bands, LineDamage::max_strips);
    // The smaller side of the bounds decides, so a long flat stroke stays in one strip. max_bands
    // must be at least 1, as clamp needs an upper limit no lower than its lower one.
    const int64_t strips = std::clamp<int64_t>(std::min<int64_t>(rows, bounds.width()) / side, 1, most);
    damage.count = static_cast<int>(strips);
    for (int s = 0; s < damage.count; ++s) damage.strips[s] = Rect{};
    for (const Span& span : spans) {
        // Rows are shared out evenly by height: with 100 rows and 2 strips, row offset 49 goes to
        // strip 0 and offset 50 to strip 1. The offset is below rows, so the index stays below
        // strips.
        Rect& strip = damage.strips[(span.y - bounds.top) * strips / rows];
        strip = strip.unite({span.x0, span.y, span.x1, span.y + 1});
    }
    return damage;
}

LineDamage draw_thin_line(const Canvas& canvas, const Rect& clip_rect, Point from, Point to, uint32_t pixel,
                          int rop2) {
    const Rect clip = clip_rect.intersect(canvas.bounds());
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if ((dx == 0 && dy == 0) || clip.empty()) return {};
    auto one_box = [](const Rect& box) {
        LineDamage damage;
        if (!box.empty()) damage.strips[damage.count++] = box;
        return damage;
    };
    if (dy == 0 || dx == 0) {
        // Horizontal and vertical lines: one run, or one column.
        if (dy == 0) {
            if (from.y < clip.top || from.y >= clip.bottom) return {};
            // The start pixel is drawn and the end pixel is not, in either direction. From x = 10
            // to x = 4 the lit pixels are 5 to 10, which is the half-open run [5, 11).
            const int x0 = std::max(dx > 0 ? from.x : to.x + 1, clip.left);
            const int x1 = std::min(dx > 0 ? to.x : from.x + 1, clip.right);
            if (x0 >= x1) return {};
            SpanList one{{from.y, x0, x1}};
            return one_box(paint_spans(canvas, one, Paint::solid(pixel), rop2));
        }
        if (from.x < clip.left || from.x >= clip.right) return {};
        const int y0 = std::max(dy > 0 ? from.y : to.y + 1, clip.top);
        const int y1 = std::min(dy > 0 ? to.y : from.y + 1, clip.bottom);
        if (y0 >= y1) return {};
        bool changed = false;
        with_rop2(rop2, [&](auto code) {
            uint32_t* p = canvas.row(y0) + from.x;
            for (int y = y0; y < y1; ++y, p += canvas.stride) plot<decltype(code)::value>(p, pixel, changed);
        });
        return changed ? one_box({from.x, y0, from.x + 1, y1}) : LineDamage{};
    }

    // Step i = 0 .. n-1 lights (major0 + i * major_step, minor0 + minor_step * k(i)) with
    // k(i) = floor((2 i dn + dm) / (2 dm)): i * dn / dm rounded, halves away from the start.
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int64_t dm = std::abs(x_major ? dx : dy);
    const int64_t dn = std::abs(x_major ? dy : dx);
    const int major0 = x_major ? from.x : from.y;
    const int minor0 = x_major ? from.y : from.x;
    const int major_step = (x_major ? dx : dy) > 0 ? 1 : -1;
    const int minor_step = (x_major ? dy : dx) > 0 ? 1 : -1;
    const int major_lo = x_major ? clip.left : clip.top;
    const int major_hi = x_major ? clip.right : clip.bottom;
    const int minor_lo = x_major ? clip.top : clip.left;
    const int minor_hi = x_major ? clip.bottom : clip.right;

    // Steps whose major coordinate lies inside the clip.
    int64_t i_first = 0;
    int64_t i_last = dm - 1;
    if (major_step > 0) {
        // Example: starting at 5 and moving up through a clip of [10, 20), steps 5 to 14 remain.
        // Starting at 25 and moving down, steps 6 to 15 remain.
        i_first = std::max<int64_t>(i_first, major_lo - major0);
        i_last = std::min<int64_t>(i_last, major_hi - 1 - major0);
    } else {
        i_first = std::max<int64_t>(i_first, major0 - (major_hi - 1));
        i_last = std::min<int64_t>(i_last, major0 - major_lo);
    }
    // Steps whose minor coordinate lies inside: k(i) within [k_lo, k_hi], k non-decreasing.
    const int64_t k_lo = minor_step > 0 ? minor_lo - minor0 : minor0 - (minor_hi - 1);
    const int64_t k_hi = minor_step > 0 ? minor_hi - 1 - minor0 : minor0 - minor_lo;
    // k starts at 0 and only grows, so a negative k_hi means the line begins past the clip and
    // moves away from it.
    if (k_hi < 0 || k_lo > k_hi) return {};
    // Solves k(i) >= k_lo for the first step and k(i) <= k_hi for the last; the -1 turns a strict
    // limit into an inclusive one. With dm = 5 and dn = 2, k_lo = 1 gives ceil(5 / 4) = 2 and k_hi
    // = 1 gives floor(14 / 4) = 3, and steps 2 and 3 are the ones with k = 1. dn is not 0, as flat
    // and upright lines returned above.
    if (k_lo > 0) i_first = std::max(i_first, ceil_div(2 * dm * k_lo - dm, 2 * dn));
    i_last = std::min(i_last, floor_div(2 * dm * (k_hi + 1) - dm - 1, 2 * dn));
    if (i_first > i_last) return {};

    int64_t k = floor_div(2 * i_first * dn + dm, 2 * dm);
    // The remainder of the division for k, from 0 to 2 dm - 1. Starting from the exact remainder
    // makes a clipped line light the same pixels as the whole line would. For dm = 5, dn = 2 and
    // i_first = 2 the sum is 13, so k is 1 and error is 3.
    int64_t error = 2 * i_first * dn + dm - 2 * dm * k;
    const int first_major = major0 + static_cast<int>(i_first) * major_step;
    const int first_minor = minor0 + static_cast<int>(k) * minor_step;
    const int x_start = x_major ? first_major : first_minor;
    const int y_start = x_major ? first_minor : first_major;
    const ptrdiff_t major_delta = x_major ? major_step : static_cast<ptrdiff_t>(major_step) * canvas.stride;
    const ptrdiff_t minor_delta = x_major ? static_cast<ptrdiff_t>(minor_step) * canvas.stride : minor_step;
    const int64_t count = i_last - i_first + 1;
    bool changed = false;
    with_rop2(rop2, [&](auto code) {
        uint32_t* p = canvas.row(y_start) + x_start;
        for (int64_t i = 0; i < count; ++i) {
            plot<decltype(code)::value>(p, pixel, changed);
            p += major_delta;
            error += 2 * dn;
            // One test per step is enough: dn is at most dm, so error never grows past a single
            // minor step.
            if (error >= 2 * dm) {
                error -= 2 * dm;
                p += minor_delta;
            }
        }
    });
    // The strips cover all visible steps once any pixel changed, not just the changed ones.
    if (!changed) return {};
    return line_strips({x_major, major0, minor0, major_step, minor_step, dm, dn}, i_first, count);
}

void add_stroke_spans(Point from, Point to, int width, const Rect& clip, SpanList& out) {
    // Each pixel is sampled a hair below and right of its centre. A centre exactly on the
    // outline then counts on the top and left sides and not on the bottom and right ones, so
    // a stroke of width w is w pixels across at every width, and the choice never depends on
    // rounding.
    constexpr double nudge_x = 1.0 / 4096;
    constexpr double nudge_y = 1.0 / 2048;
    const double r = width / 2.0;
    const double r2 = r * r;
    const double ax = from.x;
    const double ay = from.y;
    const double bx = to.x;
    const double by = to.y;
    const double vx = bx - ax;
    const double vy = by - ay;
    const double length2 = vx * vx + vy * vy;
    const double length = std::sqrt(length2);

    // These rows are a generous range. A row that the shape misses leaves lo above hi and is
    // dropped below.
    const int y_first = std::max(clip.top, static_cast<int>(std::floor(std::min(ay, by) - r)));
    const int y_last = std::min(clip.bottom - 1, static_cast<int>(std::ceil(std::max(ay, by) + r)));
    for (int y = y_first; y <= y_last; ++y) {
        const double sy = y + nudge_y;
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        // The stroke is a disc at each end joined by a band. That shape is convex, so each row
        // meets it in one interval, and taking the lowest lo and highest hi of the three parts
        // gives the full run. Example: width 4 from (0, 0) to (10, 0) samples row -2 at -1.9995,
        // inside the radius of 2, and row 2 at 2.0005, outside, so rows -2 to 1 are drawn: four of
        // them.
        for (auto [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const double d = sy - cy;
            if (d * d >= r2) continue;
            const double h = std::sqrt(r2 - d * d);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        }
        // A stroke of zero length has no direction for the band, and the disc alone draws a round
        // dot.
        if (length2 > 0) {
            // The band: 0 <= (p - a).v <= |v|^2 and |(p - a) x v| <= r |v|.
            const double ry = sy - ay;
            double f0, f1, g0, g1;
            if (linear_band(vx, ry * vy - ax * vx, 0, length2, f0, f1) &&
                linear_band(vy, -ax * vy - ry * vx, -r * length, r * length, g0, g1)) {
                // The first band keeps points between the two ends, the second those within r of
                // the line. Only their common part belongs to the stroke.
                const double b0 = std::max(f0, g0);
                const double b1 = std::min(f1, g1);
                if (b0 <= b1) {
                    lo = std::min(lo, b0);
                    hi = std::max(hi, b1);
                }
            }
        }
        if (lo > hi) continue;
        // Pixels whose sample point x + nudge_x lies in [lo, hi].
        const double left = std::max(std::ceil(lo - nudge_x), static_cast<double>(clip.left));
        const double right = std::min(std::floor(hi - nudge_x) + 1, static_cast<double>(clip.right));
        if (left < right) out.push_back({y, static_cast<int>(left), static_cast<int>(right)});
    }
}

void add_box_spans(const Rect& box, const Rect& clip, SpanList& out) {
    const Rect r = box.intersect(clip);
    for (int y = r.top; y < r.bottom; ++y) out.push_back({y, r.left, r.right});
}

void add_ring_spans(const Rect& outer, const Rect& inner, const Rect& clip, SpanList& out) {
    const Rect o = outer.intersect(clip);
    if (o.empty()) return;
    for (int y = o.top; y < o.bottom; ++y) {
        if (inner.empty() || y < inner.top || y >= inner.bottom) {
            out.push_back({y, o.left, o.right});
            continue;
        }
        // Rows beside the hole give up to two pieces, each kept within the clipped outer box. With
        // outer 0 to 10 and inner 2 to 8 they are [0, 2) and [8, 10); if the clip starts at 5, the
        // left piece comes out empty and is dropped.
        const int left_end = std::min(inner.left, o.right);
        const int right_start = std::max(inner.right, o.left);
        if (o.left < left_end) out.push_back({y, o.left, left_end});
        if (right_start < o.right) out.push_back({y, right_start, o.right});
    }
}

EllipseRows ellipse_rows(const Rect& box, const Rect& clip) {
    EllipseRows rows;
    // One row beyond the clip is kept on each side, because interior_rows compares every row with
    // its neighbours and would otherwise take the clip's edge for the outline. The runs are not
    // clipped sideways; add_rows and add_rows_difference do that.
    const int first = std::max(box.top, clip.top - 1);
    const int last = std::min(box.bottom, clip.bottom + 1);
    rows.top = first;
    if (box.empty() || first >= last) return rows;
    const double cx = (box.left + box.right) / 2.0;  // continuous coordinates: pixel x spans [x, x+1)
    const double cy = (box.top + box.bottom) / 2.0;
    const double a = box.width() / 2.0;
    const double b = box.height() / 2.0;
    rows.runs.reserve(static_cast<size_t>(last - first));
    for (int y = first; y < last; ++y) {
        const double t = (y + 0.5 - cy) / b;
        const double q = 1.0 - t * t;
        if (q < 0) {
            rows.runs.push_back({0, 0});
            continue;
        }
        const double half = a * std::sqrt(q);
        // A pixel belongs to the row when its centre lies within the outline, and the tiny
        // tolerance lets a centre exactly on it count on both sides alike. For a 4 x 4 box at 0,
        // row 0 has half = 1.32 and the run [1, 3); row 1 has half = 1.94 and the run [0, 4).
        int x0 = static_cast<int>(std::ceil(cx - half - 0.5 - 1e-9));
        int x1 = static_cast<int>(std::floor(cx + half - 0.5 + 1e-9)) + 1;
        x0 = std::max(x0, box.left);
        x1 = std::min(x1, box.right);
        rows.runs.push_back({x0, x1});
    }
    return rows;
}

EllipseRows interior_rows(const EllipseRows& region) {
    EllipseRows inner;
    inner.top = region.top;
    const size_t n = region.runs.size();
    inner.runs.resize(n, {0, 0});
    // The first and last rows lack a neighbour and stay empty. The result keeps the region's top
    // and row count, so equal indexes mean equal rows.
    for (size_t i = 1; i + 1 < n; ++i) {
        const auto [l, r] = region.runs[i];
        const auto [la, ra] = region.runs[i - 1];
        const auto [lb, rb] = region.runs[i + 1];
        if (r <= l || ra <= la || rb <= lb) continue;
        // A pixel is interior when the pixels left, right, above and below it are all in the
        // region. For the 4 x 4 ellipse, rows 1 and 2 each shrink from [0, 4) to [1, 3), which
        // leaves a one-pixel outline.
        const int x0 = std::max({l + 1, la, lb});
        const int x1 = std::min({r - 1, ra, rb});
        if (x0 < x1) inner.runs[i] = {x0, x1};
    }
    return inner;
}

void add_rows(const EllipseRows& region, const Rect& clip, SpanList& out) {
    for (size_t i = 0; i < region.runs.size(); ++i) {
        const int y = region.top + static_cast<int>(i);
        // Drops the extra rows that ellipse_rows keeps outside the clip.
        if (y < clip.top || y >= clip.bottom) continue;
        const int x0 = std::max(region.runs[i].first, clip.left);
        const int x1 = std::min(region.runs[i].second, clip.right);
        if (x0 < x1) out.push_back({y, x0, x1});
    }
}

void add_rows_difference(const EllipseRows& outer, const EllipseRows& inner, const Rect& clip,
                         SpanList& out) {
    for (size_t i = 0; i < outer.runs.size(); ++i) {
        const int y = outer.top + static_cast<int>(i);
        if (y < clip.top || y >= clip.bottom) continue;
        const auto [l, r] = outer.runs[i];
        if (r <= l) continue;
        int il = 0;
        int ir = 0;
        // The inner row is found by its y, so the two regions may start at different rows. Where
        // inner has no row, il and ir stay 0 and the whole outer row is emitted.
        const int j = y - inner.top;
        if (j >= 0 && j < static_cast<int>(inner.runs.size())) std::tie(il, ir) = inner.runs[static_cast<size_t>(j)];
        auto emit = [&](int x0, int x1) {
            x0 = std::max(x0, clip.left);
            x1 = std::min(x1, clip.right);
            if (x0 < x1) out.push_back({y, x0, x1});
        };
        if (ir <= il) {
            emit(l, r);
        } else {
            // The limits keep both pieces within the outer row even if the inner run sticks out of
            // it. Outer [0, 4) with inner [1, 3) gives [0, 1) and [3, 4).
            emit(l, std::min(il, r));
            emit(std::max(ir, l), r);
        }
    }
}

}  // namespace platform::gdi
