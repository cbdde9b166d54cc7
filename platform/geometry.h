// Integer rectangles and points for the layer's internals: left/top inclusive,
// right/bottom exclusive.
#pragma once

#include <algorithm>

namespace platform {

// Small value types for box arithmetic: operations return new values and change nothing in place.
// A box without area counts as empty wherever it lies, inverted ones included, and intersect() and
// unite() both lean on that test. Sums and differences are plain int, so coordinates must stay
// well inside its range.
struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect from_size(int x, int y, int width, int height) {
        return {x, y, x + width, y + height};
    }
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr Rect offset(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    // No overlap gives the zero Rect, not an inverted one: x ranges 0 to 10 and 20 to 30 would
    // otherwise leave left 20, right 10.
    constexpr Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        return r.empty() ? Rect{} : r;
    }
    // An empty side is skipped, or its corner, such as 0, 0, would stretch the result.
    constexpr Rect unite(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
