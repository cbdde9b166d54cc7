#include "platform/gdi/surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform::gdi {

namespace {

// A surface this large (a maximised window's framebuffer at 2x and 3x) asks for transparent
// huge pages where the system gives them on request: a steep line on a wide surface is on a
// new page at every row, and each page walk can cost more than the pixel it finds.
constexpr size_t huge_surface_bytes = size_t{4} << 20;
constexpr uintptr_t huge_page_bytes = uintptr_t{2} << 20;

// Storage of count pixels of fill, the advice given before the first touch. The program's
// start has blocks this large come from their own mappings (see run_program()), so the advice
// goes with the storage.
std::vector<uint32_t> make_storage(size_t count, uint32_t fill) {
    std::vector<uint32_t> storage;
    if (count * sizeof(uint32_t) >= huge_surface_bytes) {
        storage.reserve(count);
        const auto begin = reinterpret_cast<uintptr_t>(storage.data());
        const uintptr_t first = (begin + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
        const uintptr_t last = (begin + count * sizeof(uint32_t)) & ~(huge_page_bytes - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    storage.assign(count, fill);
    return storage;
}

int64_t area(const Rect& r) { return static_cast<int64_t>(r.width()) * r.height(); }

// Two rectangles are presented as one when their union costs no more pixels than the two
// apart: neighbours in a row or column, or mostly overlapping. The strips along a slanted
// line stay apart.
bool worth_merging(const Rect& a, const Rect& b) {
    const bool touch = a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    return touch && area(a.unite(b)) <= area(a) + area(b);
}

}  // namespace

void DirtyRegion::add(const Rect& rect) {
    if (rect.empty()) return;
    Rect merged = rect;
    // Absorb every rectangle the new one touches; repeat since the union may reach others.
    bool grew = true;
    while (grew) {
        grew = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            if (worth_merging(rects_[i], merged)) {
                merged = merged.unite(rects_[i]);
                rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(i));
                grew = true;
                break;
            }
        }
    }
    rects_.push_back(merged);
    if (rects_.size() > max_rects) {
        Rect all;
        for (const Rect& r : rects_) all = all.unite(r);
        rects_.assign(1, all);
    }
}

void Surface::resize(int new_width, int new_height, uint32_t fill) {
    new_width = std::max(new_width, 0);
    new_height = std::max(new_height, 0);
    std::vector<uint32_t> next = make_storage(static_cast<size_t>(new_width) * static_cast<size_t>(new_height), fill);
    const int keep_w = std::min(width, new_width);
    const int keep_h = std::min(height, new_height);
    const uint32_t* old = data();
    for (int y = 0; y < keep_h; ++y) {
        std::copy_n(old + static_cast<ptrdiff_t>(y) * width, keep_w, next.begin() + static_cast<ptrdiff_t>(y) * new_width);
    }
    pixels = std::move(next);
    lent = nullptr;
    before_draw = nullptr;
    width = new_width;
    height = new_height;
    dirty.clear();
    mark_dirty(bounds());
}

void Surface::move_into(uint32_t* storage, std::function<void()> wait_for_screen) {
    std::copy(pixels.begin(), pixels.end(), storage);
    lent = storage;
    std::vector<uint32_t>().swap(pixels);
    before_draw = std::move(wait_for_screen);
}

}  // namespace platform::gdi
