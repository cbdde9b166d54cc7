/*
 * Converts between a DC's logical units and surface pixels, and turns its pens and brushes into
 * device widths and paints. A point loses the window origin, is scaled by viewport extent over
 * window extent, then gains the viewport origin and the DC's own origin; MM_TEXT skips the
 * scaling. Lengths use only the magnitudes of the extents, so they carry no sign or origin.
 * correct_isotropic rewrites the viewport extents in the state, which later conversions then read.
 */
#include "platform/gdi/transform.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gdi {

namespace {

// a * b / c rounded to nearest, halves away from zero, so that a mapping and its mirror
// image land on mirrored pixels.
long long mul_div_round(long long a, long long b, long long c) {
    const long long num = a * b;
    long long q = num / c;
    const long long r = num % c;
    // Division truncates toward zero, so q is pushed outward when the remainder is at least half
    // of c. The sign comes from the operands because q may be 0: 7 / 2 gives 4, -7 / 2 gives -4
    // and -1 / 2 gives -1.
    if (r != 0 && 2 * std::llabs(r) >= std::llabs(c)) q += ((num < 0) != (c < 0)) ? -1 : 1;
    return q;
}

// Logical 30 with window origin 10 and extent 100, viewport origin 5 and extent 200, maps to 20 *
// 200 / 100 + 5 = 45. Extents of opposite sign mirror the axis. A zero window extent puts every
// point on the viewport origin instead of dividing by zero.
int map_axis(int logical, int window_org, int window_ext, int viewport_org, int viewport_ext) {
    if (window_ext == 0) return viewport_org;
    const long long mapped = mul_div_round(static_cast<long long>(logical) - window_org, viewport_ext, window_ext);
    return static_cast<int>(std::clamp<long long>(mapped + viewport_org, -(1LL << 28), 1LL << 28));
}

// The same ratio serves both directions, with numerator and denominator swapped. A short length
// can round to 0, so callers that need something visible apply their own minimum of 1.
int scale_length(const DcState& s, int length, bool x_axis, bool to_device) {
    if (s.map_mode == MM_TEXT) return std::abs(length);
    const int window = std::abs(x_axis ? s.window_ext.x : s.window_ext.y);
    const int viewport = std::abs(x_axis ? s.viewport_ext.x : s.viewport_ext.y);
    const int num = to_device ? viewport : window;
    const int den = to_device ? window : viewport;
    if (den == 0) return 0;
    return static_cast<int>(mul_div_round(std::abs(length), num, den));
}

}  // namespace

Point to_surface(const DeviceContext& dc, int x, int y) {
    const DcState& s = dc.state;
    int dx;
    int dy;
    if (s.map_mode == MM_TEXT) {
        // Widened before subtracting, since the difference of two ints may not fit in one.
        dx = static_cast<int>(std::clamp<long long>(static_cast<long long>(x) - s.window_org.x + s.viewport_org.x, -(1LL << 28), 1LL << 28));
        dy = static_cast<int>(std::clamp<long long>(static_cast<long long>(y) - s.window_org.y + s.viewport_org.y, -(1LL << 28), 1LL << 28));
    } else {
        dx = map_axis(x, s.window_org.x, s.window_ext.x, s.viewport_org.x, s.viewport_ext.x);
        dy = map_axis(y, s.window_org.y, s.window_ext.y, s.viewport_org.y, s.viewport_ext.y);
    }
    // Far beyond any surface; keeps the rasterizer's integer arithmetic from overflowing.
    constexpr int limit = 1 << 26;
    return {std::clamp(dx + dc.origin.x, -limit, limit), std::clamp(dy + dc.origin.y, -limit, limit)};
}

// A mirrored axis swaps the mapped corners, so they are sorted again: 10..50 under extents 1 and
// -1 with zero origins becomes -50..-10.
Rect to_surface(const DeviceContext& dc, const RECT& rect) {
    Point a = to_surface(dc, rect.left, rect.top);
    Point b = to_surface(dc, rect.right, rect.bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int device_length_x(const DeviceContext& dc, int logical) { return scale_length(dc.state, logical, true, true); }
int device_length_y(const DeviceContext& dc, int logical) { return scale_length(dc.state, logical, false, true); }
int logical_length_x(const DeviceContext& dc, int device) { return scale_length(dc.state, device, true, false); }
int logical_length_y(const DeviceContext& dc, int device) { return scale_length(dc.state, device, false, false); }

// Width 0 is one pixel in every mapping mode. Width 1 is one pixel only in MM_TEXT; elsewhere it
// scales, to 3 pixels at a threefold mapping.
int pen_device_width(const DeviceContext& dc, const PenObject& pen) {
    if (pen.width <= 1 && dc.state.map_mode == MM_TEXT) return 1;
    if (pen.width == 0) return 1;
    return std::max(1, device_length_x(dc, pen.width));
}

// Shrinks the viewport extent of the more enlarged axis until both scales agree, keeping its sign.
// Window 100 x 100 with viewport 400 x 200 becomes 200 x 200. A zero extent has no usable ratio
// and leaves the state unchanged.
void correct_isotropic(DcState& s) {
    const long long wx = std::abs(s.window_ext.x);
    const long long wy = std::abs(s.window_ext.y);
    const long long vx = std::abs(s.viewport_ext.x);
    const long long vy = std::abs(s.viewport_ext.y);
    if (wx == 0 || wy == 0 || vx == 0 || vy == 0) return;
    // Compare vx / wx with vy / wy without division.
    if (vx * wy > vy * wx) {
        const int shrunk = static_cast<int>(std::max(1LL, mul_div_round(wx, vy, wy)));
        s.viewport_ext.x = s.viewport_ext.x < 0 ? -shrunk : shrunk;
    } else if (vx * wy < vy * wx) {
        const int shrunk = static_cast<int>(std::max(1LL, mul_div_round(wy, vx, wx)));
        s.viewport_ext.y = s.viewport_ext.y < 0 ? -shrunk : shrunk;
    }
}

Paint brush_paint(const DeviceContext& dc, const BrushObject& brush) {
    if (brush.kind != BrushObject::Kind::pattern) return Paint::solid(pixel_from_colorref(brush.color));
    Paint paint;
    paint.patterned = true;
    paint.pattern = brush.pattern;
    // The pattern is anchored to the DC's origin, so it moves with the DC on the surface.
    paint.origin = dc.origin;
    if (brush.monochrome) {
        const uint32_t fore = pixel_from_colorref(dc.state.text_color);
        const uint32_t back = pixel_from_colorref(dc.state.bk_color);
        // Recolours the paint's own copy with the DC's colours at this moment: zero cells take the
        // text colour, others the background. The brush stays as it was.
        for (uint32_t& p : paint.pattern) p = p ? back : fore;
    }
    return paint;
}

}  // namespace platform::gdi
