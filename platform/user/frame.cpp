// The non-client frame the layer draws itself: border, sizing frame and caption.
#include <algorithm>

#include "platform/gdi/objects.h"
#include "platform/user/frame_text.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

constexpr COLORREF frame_black = RGB(0, 0, 0);
constexpr COLORREF frame_grey = RGB(192, 192, 192);
constexpr COLORREF active_caption = RGB(0, 0, 128);
constexpr COLORREF inactive_caption = RGB(255, 255, 255);
constexpr COLORREF active_caption_text = RGB(255, 255, 255);
constexpr COLORREF inactive_caption_text = RGB(0, 0, 0);
constexpr int caption_button = 18;  // the square boxes at both ends of the caption

void fill(HDC hdc, Rect r, COLORREF color) {
    if (r.empty()) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT rect{r.left, r.top, r.right, r.bottom};
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

void frame(HDC hdc, Rect r, COLORREF color) {
    fill(hdc, {r.left, r.top, r.right, r.top + 1}, color);
    fill(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    fill(hdc, {r.left, r.top, r.left + 1, r.bottom}, color);
    fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

// A raised grey box with a glyph: the system-menu bar, a triangle up or down, or the
// restore button's arrow up over arrow down.
enum class Glyph { system_bar, triangle_up, triangle_down, restore };

// A triangle four rows high, its apex at (cx, apex_y), pointing up or down.
void triangle(HDC hdc, int cx, int apex_y, bool up) {
    for (int row = 0; row < 4; ++row) {
        const int y = up ? apex_y + row : apex_y - row;
        fill(hdc, {cx - row, y, cx + row + 1, y + 1}, frame_black);
    }
}

// Pressed, the light and dark edges change places and the glyph moves a pixel down-right.
void caption_box(HDC hdc, Rect r, Glyph glyph, bool pressed = false) {
    const COLORREF light = pressed ? RGB(128, 128, 128) : RGB(255, 255, 255);
    const COLORREF dark = pressed ? RGB(255, 255, 255) : RGB(128, 128, 128);
    fill(hdc, r, frame_grey);
    fill(hdc, {r.left, r.top, r.right - 1, r.top + 1}, light);
    fill(hdc, {r.left, r.top, r.left + 1, r.bottom - 1}, light);
    fill(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
    fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, dark);
    const int shift = pressed ? 1 : 0;
    const int cx = (r.left + r.right) / 2 + shift;
    const int cy = (r.top + r.bottom) / 2 + shift;
    switch (glyph) {
    case Glyph::system_bar:
        fill(hdc, {r.left + 3, cy - 1, r.right - 3, cy + 2}, frame_black);
        break;
    case Glyph::triangle_up: triangle(hdc, cx, cy - 2, true); break;
    case Glyph::triangle_down: triangle(hdc, cx, cy + 1, false); break;
    case Glyph::restore:
        triangle(hdc, cx, cy - 5, true);
        triangle(hdc, cx, cy + 4, false);
        break;
    }
}

// The short lines across a sizing frame where its corner zones end, two on each side.
void corner_marks(HDC hdc, Rect outer, int f) {
    const int reach = sizing_corner_reach;
    if (outer.width() <= 2 * reach || outer.height() <= 2 * reach) return;
    for (int x : {reach, outer.right - reach - 1}) {
        fill(hdc, {x, 1, x + 1, f - 1}, frame_black);
        fill(hdc, {x, outer.bottom - f + 1, x + 1, outer.bottom - 1}, frame_black);
    }
    for (int y : {reach, outer.bottom - reach - 1}) {
        fill(hdc, {1, y, f - 1, y + 1}, frame_black);
        fill(hdc, {outer.right - f + 1, y, outer.right - 1, y + 1}, frame_black);
    }
}

}  // namespace

namespace platform::user {

// The frame, the system-menu box, the caption buttons and one box's width of title left to
// grab the caption by: a smaller window would draw them over each other.
Point min_track_size(DWORD style) {
    Point size{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    if ((style & WS_CHILD) || (style & WS_CAPTION) != WS_CAPTION) return size;
    const Rect insets = frame_insets(style);
    int boxes = 1;
    for (DWORD box : {DWORD(WS_SYSMENU), DWORD(WS_MINIMIZEBOX), DWORD(WS_MAXIMIZEBOX)}) {
        if (style & box) ++boxes;
    }
    size.x = std::max(size.x, insets.left + insets.right + boxes * caption_button);
    size.y = std::max(size.y, insets.top + insets.bottom);
    return size;
}

void paint_frame(Window& w) {
    w.frame_dirty = false;
    if ((w.style & WS_CHILD) || w.placement == Placement::minimized) return;
    const Rect insets = frame_insets(w.style);
    if (insets == Rect{}) return;
    HDC hdc = gdi::create_window_dc(&w.surface, {0, 0}, w.surface.bounds());
    if (!hdc) return;
    const Rect outer = w.surface.bounds();
    const int f = insets.left;
    const bool active = state().active == w.handle;
    frame(hdc, outer, frame_black);
    if (f > 1) {
        // A sizing frame is grey; a dialog's modal frame takes the caption's colour.
        const bool sizing = (w.style & WS_THICKFRAME) != 0;
        const COLORREF band = sizing ? frame_grey : active ? active_caption : inactive_caption;
        for (int i = 1; i < f - 1; ++i) frame(hdc, {i, i, outer.right - i, outer.bottom - i}, band);
        frame(hdc, {f - 1, f - 1, outer.right - f + 1, outer.bottom - f + 1}, frame_black);
        if (sizing) corner_marks(hdc, outer, f);
    }
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        const Rect caption{f, f, outer.right - f, insets.top - 1};
        fill(hdc, caption, active ? active_caption : inactive_caption);
        fill(hdc, {f, insets.top - 1, outer.right - f, insets.top}, frame_black);
        Rect title_area = caption;
        if (w.style & WS_SYSMENU) {
            caption_box(hdc, {caption.left, caption.top, caption.left + caption_button, caption.bottom},
                        Glyph::system_bar);
            title_area.left += caption_button;
        }
        if (w.style & WS_MAXIMIZEBOX) {
            Rect box{title_area.right - caption_button, caption.top, title_area.right, caption.bottom};
            caption_box(hdc, box, w.placement == Placement::maximized ? Glyph::restore : Glyph::triangle_up,
                        w.pressed_button == HTMAXBUTTON);
            title_area.right -= caption_button;
        }
        if (w.style & WS_MINIMIZEBOX) {
            Rect box{title_area.right - caption_button, caption.top, title_area.right, caption.bottom};
            caption_box(hdc, box, Glyph::triangle_down, w.pressed_button == HTMINBUTTON);
            title_area.right -= caption_button;
        }
        draw_caption_text(hdc, title_area, w.text, active ? active_caption_text : inactive_caption_text);
    }
    gdi::delete_dc(hdc);
}

}  // namespace platform::user
