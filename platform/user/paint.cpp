// Update regions, paint and erase, device contexts for windows, and presenting to the host.
#include <algorithm>

#include "platform/gdi/objects.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

// A long pass (a face full of dust) shows its progress this often, and its end at once.
constexpr int64_t busy_present_interval_us = 100000;

Rect to_rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT to_win(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The part of the root's framebuffer a window's client area may draw on: its client area,
// whose (0, 0) lies at origin, clipped by every parent's client area.
Rect visible_client_on_surface(const Window& w, Point origin) {
    Rect visible = client_rect(w).offset(origin.x, origin.y);
    for (const Window* parent = find_window(w.parent); parent && (w.style & WS_CHILD);
         parent = (parent->style & WS_CHILD) ? find_window(parent->parent) : nullptr) {
        Point p = client_origin_on_surface(*parent);
        visible = visible.intersect(client_rect(*parent).offset(p.x, p.y));
    }
    return visible;
}

// A DC on the client area, clipped to clip_client too unless it is null.
HDC client_dc(Window& w, const Rect* clip_client) {
    Window* root = root_of(&w);
    if (!root) return nullptr;
    const Point origin = client_origin_on_surface(w);
    Rect bounds = visible_client_on_surface(w, origin);
    if (clip_client) bounds = bounds.intersect(clip_client->offset(origin.x, origin.y));
    return gdi::create_window_dc(&root->surface, origin, bounds);
}

}  // namespace

namespace platform::user {

bool needs_paint(const Window& w) {
    return !w.update.empty() && IsWindowVisible(w.handle);
}

void present_all() {
    State& s = state();
    for (HWND hwnd : s.top_level) {
        Window* w = find_window(hwnd);
        if (w && w->host_hide_pending && w->host_window) {
            w->host_hide_pending = false;
            s.host->set_show_state(w->host_window, host::ShowState::hidden);
        }
        if (!w || !w->host_window || !(w->style & WS_VISIBLE)) continue;
        if (w->frame_dirty) paint_frame(*w);
        if (!w->surface.dirty.empty()) {
            const auto& rects = w->surface.dirty.rects();
            s.host->present(w->host_window, w->surface.data(), w->surface.width, w->surface.height,
                            w->surface.width, rects.data(), static_cast<int>(rects.size()));
            w->surface.dirty.clear();
            w->icon_pending = true;
        }
        send_live_icon(*w);
    }
    s.last_present_us = now_monotonic_us();
}

void place_framebuffer(Window& w) {
    if (!w.host_window) return;
    host::Host* host = state().host.get();
    const host::WindowId id = w.host_window;
    if (uint32_t* lent = host->framebuffer(id, w.surface.width, w.surface.height)) {
        w.surface.move_into(lent, [host, id] { host->before_draw(id); });
    }
}

// While the program is busy without waiting (a dust pass), the screen still follows. What
// a wake-up's messages drew (a new second) goes out at the second poll that finds no
// message: after one piece of the work the program does while it has none, so that a long
// spell of it never makes the second late, and a second with one speck more is one present.
void present_if_due(int64_t now_us) {
    State& s = state();
    if (s.last_present_us < s.woke_us && ++s.empty_polls_since_wake >= 2) {
        present_all();
        return;
    }
    const int64_t since = std::max(s.last_present_us, s.woke_us);
    if (now_us - since >= busy_present_interval_us) present_all();
}

}  // namespace platform::user

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* w = find_window(hwnd);
    if (!w) return;
    Rect area = client_rect(*w);
    if (rect) area = area.intersect(to_rect(*rect));
    if (area.empty()) return;
    w->update = w->update.unite(area);
    if (erase) w->erase_pending = true;
    // A parent's repaint shows through its children: they repaint too.
    if (!rect) {
        for (auto& [handle, child] : state().windows) {
            if (!child->destroyed && (child->style & WS_CHILD) && child->parent == hwnd) {
                InvalidateRect(child->handle, nullptr, erase);
            }
        }
    }
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = find_window(hwnd);
    if (!w) return;
    if (!rect) {
        w->update = {};
        w->erase_pending = false;
        return;
    }
    // A rectangle that covers the whole update area validates it; a part leaves the rest.
    const Rect r = to_rect(*rect);
    if (r.intersect(w->update) == w->update) w->update = {};
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    // Asked to, the background of an update marked for erasing is erased now, not at BeginPaint.
    if (erase && w->erase_pending && !w->update.empty()) {
        if (HDC hdc = client_dc(*w, &w->update)) {
            if (SendMessage(hwnd, WM_ERASEBKGND, hdc.value, 0)) w->erase_pending = false;
            gdi::delete_dc(hdc);
        }
    }
    if (rect) *rect = to_win(w->update);
    return w->update.empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = find_window(hwnd);
    if (!w || !paint) return nullptr;
    const Rect area = w->update.empty() ? Rect{} : w->update;
    const bool erase = w->erase_pending;
    w->update = {};
    w->erase_pending = false;
    HDC hdc = client_dc(*w, &area);
    paint->hdc = hdc;
    paint->rcPaint = to_win(area);
    paint->fErase = FALSE;
    if (erase && hdc) {
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, hdc.value, 0) ? FALSE : TRUE;
    }
    return hdc;
}

void EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint) gdi::delete_dc(paint->hdc);
}

HDC GetDC(HWND hwnd) {
    Window* w = find_window(hwnd);
    if (!w) return nullptr;
    return client_dc(*w, nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
    if (!gdi::find_dc(hdc)) return 0;
    gdi::delete_dc(hdc);
    return 1;
}

void UpdateWindow(HWND hwnd) {
    Window* w = find_window(hwnd);
    if (w && needs_paint(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
}
