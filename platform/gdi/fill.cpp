// Filling rectangles and single pixels.
#include "platform/gdi/objects.h"
#include "platform/gdi/transform.h"

using namespace platform;
using namespace platform::gdi;

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = find_dc(hdc);
    BrushObject* b = find<BrushObject>(brush.value);
    if (!dc || !rect || !b) return 0;
    // FillRect works in logical coordinates but ignores the pen and the raster operation.
    Rect target = to_surface(*dc, *rect).intersect(dc->bounds);
    if (target.empty() || b->kind == BrushObject::Kind::null) return 1;
    Canvas canvas = dc->surface->canvas();
    for (int y = target.top; y < target.bottom; ++y) {
        uint32_t* row = canvas.row(y);
        for (int x = target.left; x < target.right; ++x) row[x] = brush_pixel(*b, x - dc->origin.x, y - dc->origin.y);
    }
    dc->surface->mark_dirty(target);
    return 1;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0xFFFFFFFFu;
    Point p = to_surface(*dc, x, y);
    if (!dc->bounds.contains(p)) return 0xFFFFFFFFu;
    dc->surface->canvas().row(p.y)[p.x] = pixel_from_colorref(color);
    dc->surface->mark_dirty(Rect::from_size(p.x, p.y, 1, 1));
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0xFFFFFFFFu;
    Point p = to_surface(*dc, x, y);
    if (!dc->bounds.contains(p)) return 0xFFFFFFFFu;
    return colorref_from_pixel(dc->surface->canvas().row(p.y)[p.x]);
}
