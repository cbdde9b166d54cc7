// What every drawing entry point starts from: the DC, its canvas and its clip.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/transform.h"

namespace platform::gdi {

struct DrawTarget {
    DeviceContext* dc = nullptr;
    Canvas canvas;
    Rect clip;  // surface coordinates

    // Records what a primitive touched, so that only that part reaches the screen.
    void touched(const Rect& rect) const {
        if (!rect.empty()) dc->surface->mark_dirty(rect);
    }
};

// Null dc when the handle is bad or the DC has nothing to draw on.
inline DrawTarget draw_target(HDC hdc) {
    DrawTarget target;
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !dc->surface) return target;
    target.dc = dc;
    dc->surface->prepare_draw();
    target.canvas = dc->surface->canvas();
    target.clip = dc->clip();
    return target;
}

}  // namespace platform::gdi
