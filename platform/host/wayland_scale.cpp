/*
 * Rounds the preferred scale up to a whole one, then lets either the viewport or the buffer scale
 * undo the enlargement.
 */
#include "platform/host/wayland_scale.h"

#include <algorithm>

#include "platform/host/scale.h"

namespace platform::host {

WaylandScale choose_wayland_scale(int preferred_120ths, bool viewporter) {
    const int preferred = std::max(preferred_120ths, 120);
    WaylandScale scale;
    // Before the clamp, 150 gives 269 / 120 = 2, while 240 gives 359 / 120 = 2 and stays exact.
    scale.draw = std::clamp((preferred + 119) / 120, min_scale, max_scale);
    const bool whole = preferred % 120 == 0;
    scale.viewport = !whole && viewporter;
    scale.buffer_scale = scale.viewport ? 1 : scale.draw;
    return scale;
}

}  // namespace platform::host
