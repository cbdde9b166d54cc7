// Logical to surface coordinates, and brush colours at a device pixel.
#pragma once

#include "platform/gdi/objects.h"

namespace platform::gdi {

// Maps a logical point through the DC's window and viewport, then onto the surface.
Point to_surface(const DeviceContext& dc, int x, int y);
// A logical rectangle as a normalised surface rectangle (right and bottom exclusive).
Rect to_surface(const DeviceContext& dc, const RECT& rect);

// The brush's colour at a device pixel; patterns align to the DC's device origin.
inline uint32_t brush_pixel(const BrushObject& brush, int device_x, int device_y) {
    if (brush.kind == BrushObject::Kind::pattern) {
        return brush.pattern[static_cast<size_t>((device_y & 7) * 8 + (device_x & 7))];
    }
    return pixel_from_colorref(brush.color);
}

}  // namespace platform::gdi
