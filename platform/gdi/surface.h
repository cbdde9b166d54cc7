// Pixel storage that GDI draws into: a window's framebuffer or a memory bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// of small primitives reaches the host as a few rectangles (and too many as their bounds).
class DirtyRegion {
public:
    void add(const Rect& rect);
    bool empty() const { return rects_.empty(); }
    const std::vector<Rect>& rects() const { return rects_; }
    void clear() { rects_.clear(); }

private:
    static constexpr size_t max_rects = 96;  // room for the strips of a few lines
    std::vector<Rect> rects_;
};

struct Surface {
    std::vector<uint32_t> pixels;  // the surface's own storage; empty while it lives in lent storage
    uint32_t* lent = nullptr;      // width x height pixels the screen lent (shared with it), or null
    // Called before each drawing into lent storage: returns once the screen has done reading it.
    std::function<void()> before_draw;
    int width = 0;
    int height = 0;
    DirtyRegion dirty;

    // Resizing always goes back to the surface's own storage.
    void resize(int new_width, int new_height, uint32_t fill);
    // Moves the pixels into storage of width x height pixels and lets the own storage go.
    void move_into(uint32_t* storage, std::function<void()> wait_for_screen);
    uint32_t* data() { return lent != nullptr ? lent : pixels.data(); }
    void prepare_draw() {
        if (lent != nullptr && before_draw) before_draw();
    }
    Canvas canvas() { return {data(), width, height, width}; }
    Rect bounds() const { return {0, 0, width, height}; }
    void mark_dirty(const Rect& rect) { dirty.add(rect.intersect(bounds())); }
};

}  // namespace platform::gdi
