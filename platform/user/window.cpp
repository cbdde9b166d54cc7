// Window classes and windows: creation, destruction, placement, text and styles.
#include <algorithm>
#include <cstring>
#include <utility>
#include <strings.h>

#include "platform/gdi/objects.h"
#include "platform/user/dialog.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace platform::user {

namespace {

// Window classes are matched without regard to case, so "CLOCK" and "Clock" name the same class.
// Null finds nothing, which makes CreateWindow fail for a null class name.
WindowClass* find_class(LPCSTR name) {
    if (!name) return nullptr;
    for (auto& wc : state().classes) {
        if (strcasecmp(wc->name.c_str(), name) == 0) return wc.get();
    }
    return nullptr;
}

// Hands out numbers in turn from next_window, wrapping from 0xFFF0 to 1, so a number just freed is
// not reused until the count comes round again. The wrap skips 0, which callers take as failure.
// The loop runs longer than one full round, so 0 comes back only when every number tried is in
// use.
uint16_t allocate_handle() {
    State& s = state();
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        const uint16_t candidate = s.next_window;
        s.next_window = static_cast<uint16_t>(s.next_window == 0xFFF0 ? 1 : s.next_window + 1);
        // Leave room below so that handles never read as HWND_TOPMOST or HWND_NOTOPMOST.
        if (!s.windows.count(candidate)) return candidate;
    }
    return 0;
}

bool is_top_level(const Window& w) { return !(w.style & WS_CHILD); }

// Derives the WM_SIZE wParam from placement, so placement has to be up to date before
// send_move_and_size runs.
WPARAM size_type(const Window& w) {
    switch (w.placement) {
    case Placement::minimized: return SIZE_MINIMIZED;
    case Placement::maximized: return SIZE_MAXIMIZED;
    case Placement::normal: break;
    }
    return SIZE_RESTORED;
}

// Tells the window where it is and how big its client area is, as Windows does after a change.
void send_move_and_size(Window& w, bool moved, bool sized) {
    const HWND hwnd = w.handle;
    if (sized) {
        Rect client = client_rect(w);
        SendMessage(hwnd, WM_SIZE, size_type(w),
                    MAKELPARAM(static_cast<WORD>(client.width()), static_cast<WORD>(client.height())));
    }
    // The WM_SIZE handler may have destroyed the window, and w would then dangle. From here on
    // only the handle is used, looked up afresh.
    Window* again = find_window(hwnd);
    if (moved && again) {
        // A top-level window reports its client origin on the screen, a child the corner of its
        // rectangle within its parent. The cast to WORD keeps the low 16 bits, so an x of -4
        // travels as 0xFFFC.
        Point origin = is_top_level(*again) ? client_origin_on_screen(*again)
                                            : Point{again->rect.left, again->rect.top};
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
}

// The framebuffer and the host window of a new top-level window; false when the host refuses.
bool open_host_window(Window& w) {
    // The framebuffer is sized before the host window exists, so resize_surface cannot place it on
    // that window. The place_framebuffer call below does so once host_window is set.
    resize_surface(w);
    host::WindowDesc desc;
    desc.rect = w.rect;
    desc.title = w.text;
    desc.popup = w.window_class->menu;
    // The owner is passed on only for windows that are not menus, and only while it still exists.
    if (const Window* owner = find_window(w.owner); owner && !desc.popup) desc.owner = owner->host_window;
    w.host_window = state().host->create_window(desc);
    place_framebuffer(w);
    return w.host_window != 0;
}

}  // namespace

// A desktop icon is a normal host window.
host::ShowState host_show_state(const Window& w) {
    // Hidden wins over placement: a maximised window without WS_VISIBLE stays hidden at the host,
    // and its placement takes effect when it is shown.
    if (!(w.style & WS_VISIBLE)) return host::ShowState::hidden;
    switch (w.placement) {
    case Placement::minimized: return w.desktop_icon ? host::ShowState::normal : host::ShowState::minimized;
    case Placement::maximized: return host::ShowState::maximized;
    case Placement::normal: break;
    }
    return host::ShowState::normal;
}

void resize_surface(Window& w) {
    // Children have no framebuffer of their own; they lie on their root's, at the offset
    // client_origin_on_surface works out.
    if (!is_top_level(w)) return;
    const int width = w.placement == Placement::minimized ? icon_size : w.rect.width();
    const int height = w.placement == Placement::minimized ? icon_size : w.rect.height();
    // An unchanged size keeps the surface as it is, so a plain move neither resets the pixels nor
    // marks the frame dirty.
    if (width == w.surface.width && height == w.surface.height) return;
    w.surface.resize(width, height, 0x00FFFFFF);
    place_framebuffer(w);
    w.frame_dirty = true;
}

}  // namespace platform::user

namespace {

// Applies a new outer rectangle (and placement already set) and tells everybody.
void apply_rect(Window& w, const Rect& next, bool force_size_message = false) {
    const bool moved = next.left != w.rect.left || next.top != w.rect.top;
    // The old client size has to be read before w.rect changes. It is measured with the placement
    // already set, so when a window is minimised both sizes come out as icon_size and only
    // force_size_message gets WM_SIZE sent.
    const Rect old_client = client_rect(w);
    w.rect = next;
    resize_surface(w);
    const Rect new_client = client_rect(w);
    const bool sized = force_size_message || old_client.width() != new_client.width() ||
                       old_client.height() != new_client.height();
    // An iconified host window keeps its size: the window manager shows the icon.
    if (is_top_level(w) && w.host_window) {
        if (w.placement != Placement::minimized) {
            state().host->set_window_rect(w.host_window, w.rect);
        } else if (w.desktop_icon) {
            state().host->set_window_rect(w.host_window, Rect::from_size(w.rect.left, w.rect.top, 32, 32));
            update_desktop_icon(w);
        }
    }
    if (sized) {
        const UINT cls = w.window_class ? w.window_class->wc.style : 0;
        if (cls & (CS_HREDRAW | CS_VREDRAW)) InvalidateRect(w.handle, nullptr, TRUE);
        w.frame_dirty = true;
    }
    // This comes last because the handlers it runs may destroy the window, after which w must not
    // be touched. Callers look the handle up again for the same reason.
    send_move_and_size(w, moved || force_size_message, sized);
}

// A maximised window fills the work area with its client and caption; the sizing frame
// lies just outside the screen, as on Windows.
Rect maximized_rect(const Window& w) {
    const Rect work = state().host->work_area();
    const Rect insets = frame_insets(w.style);
    // The left inset is the bare frame thickness, while the top one includes the caption. With a
    // sizing frame of 4 and an 800 by 600 work area at (0, 0), the result is (-4, -4, 804, 604).
    // The caption then fills y 0 to 19, and the client is 800 by 581 below it.
    const int f = insets.left;
    return {work.left - f, work.top - f, work.right + f, work.bottom + f};
}

void set_visible(Window& w, bool visible) {
    const bool was = (w.style & WS_VISIBLE) != 0;
    if (was == visible) return;
    // Cancels a hide that SetWindowLong put off: when a window loses WS_VISIBLE there and is shown
    // again before the next update, the host never hides it.
    w.host_hide_pending = false;
    if (visible) {
        w.style |= WS_VISIBLE;
    } else {
        w.style &= ~WS_VISIBLE;
    }
    SendMessage(w.handle, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    // WM_SHOWWINDOW can run code that destroys the window, so the host is told only if the handle
    // still finds one.
    Window* again = find_window(w.handle);
    if (!again) return;
    if (is_top_level(*again) && again->host_window) {
        state().host->set_show_state(again->host_window, host_show_state(*again));
        if (again->desktop_icon && visible) show_desktop_icon(*again);
        if (visible && again->placement != Placement::minimized) send_still_icon(*again);
        if (!visible) hide_desktop_icon(*again);
    }
    if (visible) {
        again->frame_dirty = true;
        again->surface.mark_dirty(again->surface.bounds());
        InvalidateRect(again->handle, nullptr, TRUE);
    } else if (Window* root = root_of(again); root && root != again) {
        InvalidateRect(root->handle, nullptr, TRUE);
    }
}

// Moves a window between normal, minimised and maximised: it works out the target rectangle, sets
// placement and style bits, then tells the host and lets apply_rect send the messages. Asking for
// the present placement does nothing.
void change_placement(Window& w, Placement next) {
    if (w.placement == next) return;
    const bool was_minimized = w.placement == Placement::minimized;
    // normal_rect is saved only on leaving the normal state. A window that is maximised and then
    // minimised therefore still returns to the rectangle it had before both.
    if (w.placement == Placement::normal) w.normal_rect = w.rect;
    if (next == Placement::minimized) w.restore_maximized = w.placement == Placement::maximized;
    if (w.placement == Placement::minimized) {
        hide_desktop_icon(w);
        w.desktop_icon = false;
    }
    Rect target = w.normal_rect;
    if (next == Placement::maximized) target = maximized_rect(w);
    if (next == Placement::minimized) {
        // Where no window manager shows icons, the window becomes a desktop icon itself.
        w.desktop_icon = is_top_level(w) && !host_manages_windows();
        target = w.desktop_icon ? desktop_icon_rect(w)
                                : Rect::from_size(w.normal_rect.left, w.normal_rect.top, 32, 32);
        w.icon_sent_us = 0;
        w.icon_pending = false;
    }
    // Placement changes before the host and apply_rect are called, since host_show_state,
    // resize_surface, client_rect and size_type all read it.
    w.placement = next;
    w.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (next == Placement::minimized) w.style |= WS_MINIMIZE;
    if (next == Placement::maximized) w.style |= WS_MAXIMIZE;
    if (is_top_level(w) && w.host_window) {
        state().host->set_show_state(w.host_window, host_show_state(w));
    }
    // The size message is forced because apply_rect measures the old client with the new placement
    // and could miss the change.
    apply_rect(w, target, true);
    if (Window* again = find_window(w.handle); again && again->desktop_icon && (again->style & WS_VISIBLE)) {
        show_desktop_icon(*again);
    }
    if (Window* again = find_window(w.handle); again && was_minimized && next != Placement::minimized) {
        send_still_icon(*again);
    }
}

}  // namespace

BOOL RegisterClass(const WNDCLASS* wc) { return wc ? register_class(*wc) : FALSE; }

namespace platform::user {

BOOL register_class(const WNDCLASS& wc, ClassDataMaker make_data) {
    if (!wc.lpszClassName || !wc.lpfnWndProc) return FALSE;
    // A second registration under the same name fails and leaves the first untouched, so windows
    // already made from it keep their class.
    if (find_class(wc.lpszClassName)) return FALSE;
    auto entry = std::make_unique<WindowClass>();
    entry->name = wc.lpszClassName;
    entry->wc = wc;
    entry->wc.lpszClassName = nullptr;  // the name lives in entry->name
    entry->make_data = make_data;
    // Each class sits in its own allocation, so the window_class pointers that windows hold stay
    // valid while the container grows.
    state().classes.push_back(std::move(entry));
    return TRUE;
}

DWORD style_of(HWND hwnd) {
    Window* w = find_window(hwnd);
    return w ? w->style : 0;
}

}  // namespace platform::user

// Builds the window, enters it in the state, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and
// WM_MOVE in that order, and shows it last if asked. A handler may destroy the window at any of
// these steps, so the handle is looked up again before it is used or returned.
HWND CreateWindow(LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    State& s = state();
    WindowClass* wc = find_class(class_name);
    if (!wc) return nullptr;
    Window* parent_window = find_window(parent);
    if ((style & WS_CHILD) && !parent_window) return nullptr;
    const uint16_t handle = allocate_handle();
    if (!handle) return nullptr;

    auto owned = std::make_unique<Window>();
    // The reference stays good after owned is moved into the map, because the move passes on the
    // pointer and leaves the Window where it is.
    Window& w = *owned;
    w.handle = HWND(handle);
    w.window_class = wc;
    w.proc = wc->wc.lpfnWndProc;
    w.text = window_name ? window_name : "";
    // WS_VISIBLE is held back until ShowWindow at the end. Were it set here, set_visible would see
    // no change and send no WM_SHOWWINDOW.
    w.style = style & ~WS_VISIBLE;
    if (x == CW_USEDEFAULT) x = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (width == CW_USEDEFAULT) width = 300;
    if (height == CW_USEDEFAULT) height = 240;
    w.rect = Rect::from_size(x, y, std::max(width, 0), std::max(height, 0));
    w.normal_rect = w.rect;
    w.instance = instance;
    if (style & WS_CHILD) {
        w.parent = parent;
        // For a child the menu argument carries the control's id instead of a menu handle.
        w.id = menu.value;
    } else {
        // An owner is always a top-level window: when a child is given as parent, its root becomes
        // the owner.
        w.owner = parent_window ? root_of(parent_window)->handle : HWND();
    }
    // A top-level window the host cannot make is no window: CreateWindow fails before any message.
    if (!(style & WS_CHILD) && !open_host_window(w)) return nullptr;
    s.windows[handle] = std::move(owned);
    if (s.found_handle == handle) s.found_handle = 0;
    if (!(style & WS_CHILD)) s.top_level.insert(s.top_level.begin(), w.handle);

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    // The handler sees sizes with CW_USEDEFAULT already replaced, for instance 300 by 240, but not
    // the clamping of negative values to 0 that w.rect gets. The style below still includes
    // WS_VISIBLE if the caller asked for it.
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = window_name;
    cs.lpszClass = class_name;
    const HWND hwnd = w.handle;
    {
        ScopedFarPointer create_data(&cs);
        // A zero answer to WM_NCCREATE, or -1 to WM_CREATE, refuses the window. It is already in
        // the map by then, so DestroyWindow has to undo it, and the window procedure also gets the
        // destroy messages.
        if (!SendMessage(hwnd, WM_NCCREATE, 0, create_data.token())) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        if (SendMessage(hwnd, WM_CREATE, 0, create_data.token()) == -1) {
            DestroyWindow(hwnd);
            return nullptr;
        }
    }
    Window* created = find_window(hwnd);
    if (!created) return nullptr;
    created->size_sent = true;
    send_move_and_size(*created, true, true);
    created = find_window(hwnd);
    if (created && (style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
    return find_window(hwnd) ? hwnd : HWND();
}

// Hides the window, sends WM_DESTROY, destroys children and then owned windows, sends
// WM_NCDESTROY, and only then drops every reference the state holds. The Window lives until the
// erase near the end, so handlers can still use the handle.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    State& s = state();
    if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        if (w->host_window) s.host->set_show_state(w->host_window, host::ShowState::hidden);
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Children go after their parent has heard of its end, as on Windows.
    std::vector<HWND> children;
    for (auto& [handle, window] : s.windows) {
        if (!window->destroyed && window->parent == hwnd && (window->style & WS_CHILD)) {
            children.push_back(window->handle);
        }
    }
    for (HWND child : children) DestroyWindow(child);
    // Windows owned by this one go too.
    std::vector<HWND> owned;
    for (auto& [handle, window] : s.windows) {
        if (!window->destroyed && window->owner == hwnd) owned.push_back(window->handle);
    }
    for (HWND o : owned) DestroyWindow(o);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);

    // A handler may itself have finished destroying this window during the messages above; then
    // nothing is left to do.
    w = find_window(hwnd);
    if (!w) return TRUE;
    w->destroyed = true;
    retire_timers_of(hwnd);
    // Removes the window's waiting messages from both queues. Handle numbers are reused, so a
    // leftover message could otherwise reach a later window with the same number.
    auto drop = [hwnd](auto& queue, auto window_of) {
        queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const auto& m) { return window_of(m) == hwnd; }),
                    queue.end());
    };
    drop(s.posted, [](const MSG& m) { return m.hwnd; });
    drop(s.input, [](const InputMessage& m) { return m.msg.hwnd; });
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.active == hwnd) s.active = nullptr;
    if (s.capture == hwnd) s.capture = nullptr;
    s.top_level.erase(std::remove(s.top_level.begin(), s.top_level.end(), hwnd), s.top_level.end());
    hide_desktop_icon(*w);
    if (w->host_window) s.host->destroy_window(w->host_window);
    DestroyMenu(w->system_menu);
    if (Window* root = root_of(find_window(w->parent)); root && (w->style & WS_CHILD)) {
        InvalidateRect(root->handle, nullptr, TRUE);
    }
    // This frees the Window, so w is invalid from here and the next line goes by the handle.
    s.windows.erase(hwnd.value);
    if (s.found_handle == hwnd.value) s.found_handle = 0;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find_window(hwnd) ? TRUE : FALSE; }

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    // The standard arrow is the only cursor; its handle is its resource number.
    if (reinterpret_cast<uintptr_t>(name) == IDC_ARROW_ID) return HCURSOR(IDC_ARROW_ID);
    return nullptr;
}

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    // Read before anything changes, since the result is the earlier visibility and not success:
    // showing a hidden window returns FALSE.
    const BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        set_visible(*w, false);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        change_placement(*w, Placement::minimized);
        if ((w = find_window(hwnd))) set_visible(*w, true);
        // Of the three minimising commands only SW_SHOWMINIMIZED activates the window.
        if (command == SW_SHOWMINIMIZED) SetActiveWindow(hwnd);
        break;
    case SW_SHOWMAXIMIZED:
        change_placement(*w, Placement::maximized);
        if ((w = find_window(hwnd))) set_visible(*w, true);
        SetActiveWindow(hwnd);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        change_placement(*w, Placement::normal);
        if ((w = find_window(hwnd))) set_visible(*w, true);
        SetActiveWindow(hwnd);
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        set_visible(*w, true);
        break;
    case SW_SHOW:
    default:
        set_visible(*w, true);
        if (!(w->style & WS_CHILD)) SetActiveWindow(hwnd);
        break;
    }
    return was_visible;
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    State& s = state();
    if (!(flags & SWP_NOZORDER) && is_top_level(*w)) {
        if (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
            w->topmost = insert_after == HWND_TOPMOST;
            if (w->host_window) s.host->set_topmost(w->host_window, w->topmost);
            // Nobody keeps it above where no window manager runs: it goes to the top now.
            if (w->topmost && w->host_window && (w->style & WS_VISIBLE) && !host_manages_windows()) {
                s.host->raise_window(w->host_window);
            }
        }
        if (insert_after != HWND_BOTTOM && insert_after != HWND_NOTOPMOST) {
            // The list runs from front to back. Taking the handle out before putting it in front
            // keeps it there just once.
            s.top_level.erase(std::remove(s.top_level.begin(), s.top_level.end(), hwnd), s.top_level.end());
            s.top_level.insert(s.top_level.begin(), hwnd);
            if (w->host_window && (w->style & WS_VISIBLE)) s.host->raise_window(w->host_window);
        }
    }
    Rect next = w->rect;
    // Offsetting moves all four edges, so the size is kept: a 100 by 50 window at (10, 20) sent to
    // (30, 20) shifts by (20, 0).
    if (!(flags & SWP_NOMOVE)) next = next.offset(x - next.left, y - next.top);
    if (!(flags & SWP_NOSIZE)) next = Rect::from_size(next.left, next.top, std::max(cx, 0), std::max(cy, 0));
    // SWP_FRAMECHANGED forces WM_SIZE and WM_MOVE even when the rectangle stays the same.
    apply_rect(*w, next, (flags & SWP_FRAMECHANGED) != 0);
    if ((w = find_window(hwnd)) && (flags & SWP_FRAMECHANGED)) {
        w->frame_dirty = true;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if ((w = find_window(hwnd)) && (flags & SWP_SHOWWINDOW)) set_visible(*w, true);
    if ((w = find_window(hwnd)) && (flags & SWP_HIDEWINDOW)) set_visible(*w, false);
    return TRUE;
}

void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = find_window(hwnd);
    if (!w) return;
    apply_rect(*w, Rect::from_size(x, y, std::max(width, 0), std::max(height, 0)));
    if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = find_window(hwnd);
    if (!w || !rect) return;
    Rect r = w->placement == Placement::minimized ? Rect::from_size(w->rect.left, w->rect.top, 32, 32) : w->rect;
    if (w->style & WS_CHILD) {
        // A child's rectangle counts from its parent's client area. With that area at (104, 73) on
        // the screen, a child at (10, 5) is reported at (114, 78).
        Point origin = client_origin_on_screen(*find_window(w->parent));
        r = r.offset(origin.x, origin.y);
    }
    *rect = {r.left, r.top, r.right, r.bottom};
}

void GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = find_window(hwnd);
    if (!w || !rect) return;
    Rect r = client_rect(*w);
    *rect = {r.left, r.top, r.right, r.bottom};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = find_window(hwnd);
    if (!w || !point) return;
    // For a top-level window at (100, 50) with a sizing frame and caption, the client origin is
    // (104, 73), so the client point (10, 10) becomes (114, 83). ScreenToClient subtracts the same
    // origin.
    Point origin = client_origin_on_screen(*w);
    point->x += origin.x;
    point->y += origin.y;
}

void ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = find_window(hwnd);
    if (!w || !point) return;
    Point origin = client_origin_on_screen(*w);
    point->x -= origin.x;
    point->y -= origin.y;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = find_window(hwnd);
    return w && w->placement == Placement::minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = find_window(hwnd);
    return w && w->placement == Placement::maximized ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    // Climbs from the window to its top-level ancestor; one hidden window on the way makes the
    // answer FALSE, even if this window's own WS_VISIBLE is set. A child whose parent cannot be
    // found counts as hidden too.
    for (Window* w = find_window(hwnd); w; w = find_window(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD)) return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = find_window(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    const BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        // The bit is set before focus and capture are given up, so a WM_KILLFOCUS handler already
        // sees the window as disabled.
        w->style |= WS_DISABLED;
        State& s = state();
        if (s.focus == hwnd) SetFocus(nullptr);
        if (s.capture == hwnd) ReleaseCapture();
    }
    // WM_ENABLE goes out only on a real change: was_disabled equals the wanted enabled state just
    // when the two differ. Enabling an enabled window compares FALSE with TRUE and sends nothing.
    if (was_disabled == (enable ? TRUE : FALSE)) SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

HWND GetParent(HWND hwnd) {
    Window* w = find_window(hwnd);
    if (!w) return nullptr;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetActiveWindow() { return state().active; }

HWND SetActiveWindow(HWND hwnd) {
    State& s = state();
    Window* w = find_window(hwnd);
    const HWND previous = s.active;
    if (!w || (w->style & WS_CHILD) || is_menu_window(*w) || previous == hwnd) return previous;
    // Set before the messages go out, so handlers that ask for the active window get the new one,
    // and a nested call for the same window returns at once.
    s.active = hwnd;
    if (Window* old = find_window(previous)) {
        old->frame_dirty = true;
        update_desktop_icon(*old);
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, 0, MAKELPARAM(hwnd.value, 0));
    }
    if ((w = find_window(hwnd))) {
        w->frame_dirty = true;
        update_desktop_icon(*w);
        // Where no window manager runs, nobody else gives the window the host's focus: the
        // keys would stay with the window before, and so would the deactivation it hears.
        if (!host_manages_windows() && w->host_window) s.host->focus_window(w->host_window);
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        // The low word names the window losing activation, and the high word is 1 when the window
        // being activated is minimised.
        SendMessage(hwnd, WM_ACTIVATE, 1, MAKELPARAM(previous.value, IsIconic(hwnd) ? 1 : 0));
    }
    return previous;
}

HWND GetFocus() { return state().focus; }

HWND SetFocus(HWND hwnd) {
    State& s = state();
    const HWND previous = s.focus;
    // An unknown handle leaves the focus where it is, while a null one is allowed and takes the
    // focus from everybody.
    if (hwnd && !find_window(hwnd)) return nullptr;
    if (previous == hwnd) return previous;
    s.focus = hwnd;
    if (Window* w = find_window(hwnd); w && (w->style & WS_CHILD)) {
        // The root remembers which of its children last had the focus.
        if (Window* root = root_of(w)) root->last_focus = hwnd;
    }
    if (find_window(previous)) SendMessage(previous, WM_KILLFOCUS, hwnd.value, 0);
    if (find_window(hwnd)) SendMessage(hwnd, WM_SETFOCUS, previous.value, 0);
    return previous;
}

HWND SetCapture(HWND hwnd) {
    State& s = state();
    const HWND previous = s.capture;
    // An unknown handle clears the capture instead of leaving the previous one in place.
    s.capture = find_window(hwnd) ? hwnd : HWND();
    return previous;
}

void ReleaseCapture() { state().capture = nullptr; }
HWND GetCapture() { return state().capture; }

void SetWindowText(HWND hwnd, LPCSTR text) {
    if (!find_window(hwnd)) return;
    ScopedFarPointer pointer(text ? text : "");
    // The text goes through the window procedure, so a window can handle WM_SETTEXT in its own
    // way. Reading the text and its length works by message too.
    SendMessage(hwnd, WM_SETTEXT, 0, pointer.token());
}

int GetWindowText(HWND hwnd, LPSTR buffer, int max_count) {
    if (!find_window(hwnd) || !buffer || max_count <= 0) return 0;
    ScopedFarPointer pointer(buffer);
    // The count is held to 16 bits: a max_count of 70000 is passed on as 65535.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(max_count, 0xFFFF)),
                                        pointer.token()));
}

int GetWindowTextLength(HWND hwnd) {
    return find_window(hwnd) ? static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

LONG GetWindowLong(HWND hwnd, int index) {
    // DWL_USER lives in the dialog's own data, so it is handled before the window lookup and gives
    // 0 for a window without such data.
    if (index == DWL_USER) {
        const auto dialog = class_data<DialogData>(hwnd);
        return dialog ? dialog->user : 0;
    }
    Window* w = find_window(hwnd);
    if (!w || index != GWL_STYLE) return 0;
    return static_cast<LONG>(w->style);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    if (index == DWL_USER) {
        const auto dialog = class_data<DialogData>(hwnd);
        return dialog ? std::exchange(dialog->user, value) : 0;
    }
    Window* w = find_window(hwnd);
    if (!w || index != GWL_STYLE) return 0;
    const LONG previous = static_cast<LONG>(w->style);
    const DWORD next = static_cast<DWORD>(value);
    // The new style replaces every bit; the window hides until it is shown again.
    const bool was_visible = (w->style & WS_VISIBLE) != 0;
    // The minimise and maximise bits follow placement, not the caller's value: passing WS_MAXIMIZE
    // for a normal window does not maximise it.
    w->style = next & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    if (w->placement == Placement::minimized) w->style |= WS_MINIMIZE;
    if (w->placement == Placement::maximized) w->style |= WS_MAXIMIZE;
    if (next & WS_VISIBLE) w->style |= WS_VISIBLE;
    // A style change is mostly followed at once by showing the window again: the host
    // hides it only if it is still hidden when the screen is next brought up to date.
    if (was_visible && !(w->style & WS_VISIBLE) && w->host_window) w->host_hide_pending = true;
    w->frame_dirty = true;
    return previous;
}

WORD GetClassWord(HWND hwnd, int index) {
    Window* w = find_window(hwnd);
    if (!w || !w->window_class) return 0;
    WNDCLASS& wc = w->window_class->wc;
    switch (index) {
    case GCW_HBRBACKGROUND: return wc.hbrBackground.value;
    case GCW_HCURSOR: return wc.hCursor.value;
    case GCW_HICON: return wc.hIcon.value;
    default: return 0;
    }
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Window* w = find_window(hwnd);
    if (!w || !w->window_class) return 0;
    // These words belong to the class, so a change is seen by all windows made from it. An unknown
    // index changes nothing and returns 0, which a caller cannot tell from an earlier value of 0.
    WNDCLASS& wc = w->window_class->wc;
    WORD previous = 0;
    switch (index) {
    case GCW_HBRBACKGROUND:
        previous = wc.hbrBackground.value;
        wc.hbrBackground = HBRUSH(value);
        break;
    case GCW_HCURSOR:
        previous = wc.hCursor.value;
        wc.hCursor = HCURSOR(value);
        break;
    case GCW_HICON:
        previous = wc.hIcon.value;
        wc.hIcon = HICON(value);
        break;
    default: break;
    }
    return previous;
}
