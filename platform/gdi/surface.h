// Pixel storage that GDI draws into: a window's framebuffer or a memory bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace platform::gdi {

// Pixels are 0x00RRGGBB.
constexpr uint32_t pixel_from_colorref(uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}
constexpr uint32_t colorref_from_pixel(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

// One view of pixels: a whole surface or a part of one. stride counts pixels.
struct Canvas {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    uint32_t* row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
    Rect bounds() const { return {0, 0, width, height}; }
    // The part of this canvas inside rect; its (0, 0) is rect's top-left.
    Canvas sub(const Rect& rect) const {
        const Rect r = rect.intersect(bounds());
        if (r.empty()) return {pixels, 0, 0, stride};
        return {row(r.top) + r.left, r.width(), r.height(), stride};
    }
};

// The rectangles touched since the host last saw the surface, coalesced so that a burst
// of small primitives reaches the host as a few rectangles.
class DirtyRegion {
public:
    void add(const Rect& rect);
    bool empty() const { return rects_.empty(); }
    const std::vector<Rect>& rects() const { return rects_; }
    void clear() { rects_.clear(); }

private:
    static constexpr size_t max_rects = 8;
    std::vector<Rect> rects_;
};

struct Surface {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    DirtyRegion dirty;

    void resize(int new_width, int new_height, uint32_t fill);
    Canvas canvas() { return {pixels.data(), width, height, width}; }
    Rect bounds() const { return {0, 0, width, height}; }
    void mark_dirty(const Rect& rect) { dirty.add(rect.intersect(bounds())); }
};

}  // namespace platform::gdi
