// Logical to surface coordinates, and the paint of pens and brushes in a DC.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {

// Maps a logical point through the DC's window and viewport, then onto the surface.
Point to_surface(const DeviceContext& dc, int x, int y);
// A logical rectangle as a normalised surface rectangle (right and bottom exclusive).
Rect to_surface(const DeviceContext& dc, const RECT& rect);

// A logical length along x or y in device pixels (magnitude, rounded), and back.
int device_length_x(const DeviceContext& dc, int logical);
int device_length_y(const DeviceContext& dc, int logical);
int logical_length_x(const DeviceContext& dc, int device);
int logical_length_y(const DeviceContext& dc, int device);

// The device width of a pen: width 0 is one pixel whatever the mapping, wider pens scale
// with the mapping's x scale.
int pen_device_width(const DeviceContext& dc, const PenObject& pen);

// MM_ISOTROPIC: shrinks the viewport extent whose axis has the larger scale so that a
// logical unit is as long on both axes. Signs are kept.
void correct_isotropic(DcState& state);

// The brush as paint in this DC; patterns align to the DC's device origin, and monochrome
// patterns draw in the text and background colours.
Paint brush_paint(const DeviceContext& dc, const BrushObject& brush);

}  // namespace platform::gdi
