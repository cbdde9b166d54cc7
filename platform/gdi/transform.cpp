#include "platform/gdi/transform.h"

#include <algorithm>

namespace platform::gdi {

namespace {

// Device offset of one logical coordinate along one axis. Rounds to nearest, away from zero
// on ties, so that a mapping and its mirror image land on mirrored pixels.
int map_axis(int logical, int window_org, int window_ext, int viewport_org, int viewport_ext) {
    if (window_ext == 0) return viewport_org;
    const long long num = static_cast<long long>(logical - window_org) * viewport_ext;
    const long long den = window_ext;
    long long q = num / den;
    const long long r = num % den;
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return static_cast<int>(q) + viewport_org;
}

}  // namespace

Point to_surface(const DeviceContext& dc, int x, int y) {
    const DcState& s = dc.state;
    int dx;
    int dy;
    if (s.map_mode == MM_TEXT) {
        dx = x - s.window_org.x + s.viewport_org.x;
        dy = y - s.window_org.y + s.viewport_org.y;
    } else {
        dx = map_axis(x, s.window_org.x, s.window_ext.x, s.viewport_org.x, s.viewport_ext.x);
        dy = map_axis(y, s.window_org.y, s.window_ext.y, s.viewport_org.y, s.viewport_ext.y);
    }
    return {dx + dc.origin.x, dy + dc.origin.y};
}

Rect to_surface(const DeviceContext& dc, const RECT& rect) {
    Point a = to_surface(dc, rect.left, rect.top);
    Point b = to_surface(dc, rect.right, rect.bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace platform::gdi
