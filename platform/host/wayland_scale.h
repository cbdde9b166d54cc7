// How a Wayland window is drawn at the scale the compositor prefers for it: the runtime's
// pixels are the surface's logical pixels, enlarged by the host to a whole scale, so that
// the compositor only ever reduces them (at a fractional scale) or shows them as they are.
#pragma once

namespace platform::host {

struct WaylandScale {
    int draw = 1;          // device pixels on a side of one runtime pixel in the buffer
    int buffer_scale = 1;  // wl_surface.set_buffer_scale
    bool viewport = false;  // the buffer's destination set to the logical size (wp_viewport)
};

// preferred_120ths: the compositor's preferred scale in 120ths (120 is 1x); viewporter:
// whether a wp_viewporter is offered. A whole scale goes as the buffer scale; a fraction is
// drawn at the next whole scale (at most max_scale) and reduced through the viewport, or
// through the buffer scale where no viewport is offered.
WaylandScale choose_wayland_scale(int preferred_120ths, bool viewporter);

}  // namespace platform::host
