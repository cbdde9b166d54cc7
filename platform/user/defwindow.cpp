// Default processing of window messages, with the frame's hit-testing and the mouse loops
// that move and size a window.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gdi/objects.h"
#include "platform/text/utf8.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

constexpr int caption_button = 18;
constexpr int corner_reach = sizing_corner_reach;  // how far along an edge a press counts as the corner

LRESULT hit_test(Window& w, Point screen) {
    Rect outer = w.placement == Placement::minimized ? Rect::from_size(w.rect.left, w.rect.top, 32, 32) : w.rect;
    if (w.style & WS_CHILD) {
        RECT r;
        GetWindowRect(w.handle, &r);
        outer = {r.left, r.top, r.right, r.bottom};
    }
    if (!outer.contains(screen)) return HTNOWHERE;
    if (w.placement == Placement::minimized) return HTCAPTION;
    const Rect insets = frame_insets(w.style);
    const Point p{screen.x - outer.left, screen.y - outer.top};
    const int width = outer.width();
    const int height = outer.height();
    const Rect client{insets.left, insets.top, width - insets.right, height - insets.bottom};
    if (client.contains(p)) return HTCLIENT;
    const int f = insets.left;
    if ((w.style & WS_THICKFRAME) && w.placement == Placement::normal &&
        (p.x < f || p.x >= width - f || p.y < f || p.y >= height - f)) {
        const bool left = p.x < corner_reach;
        const bool right = p.x >= width - corner_reach;
        const bool top = p.y < corner_reach;
        const bool bottom = p.y >= height - corner_reach;
        if (p.y < f) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.y >= height - f) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (p.x < f) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if ((w.style & WS_CAPTION) == WS_CAPTION && p.y >= f && p.y < insets.top) {
        if ((w.style & WS_SYSMENU) && p.x < f + caption_button) return HTSYSMENU;
        int right = width - f;
        if (w.style & WS_MAXIMIZEBOX) {
            if (p.x >= right - caption_button) return HTMAXBUTTON;
            right -= caption_button;
        }
        if ((w.style & WS_MINIMIZEBOX) && p.x >= right - caption_button && p.x < right) return HTMINBUTTON;
        return HTCAPTION;
    }
    return HTBORDER;
}

// The pointer's position now: the host's own answer where it has one, since the position
// an event reports lags behind a window that is being moved under it.
Point pointer_now() {
    Point p;
    if (state().host->pointer_position(&p)) return p;
    return state().cursor;
}

constexpr int keyboard_step = 8;  // pixels per arrow key in a move or size from the keyboard
// While the mouse drags, the pointer is also asked this often: a host may drop motion events
// whose position in the window does not change, which is the case when the window follows.
constexpr UINT pointer_poll_ms = 15;
constexpr UINT pointer_poll_timer = 0xFFF1;

void ignore_timer(HWND, UINT, UINT, DWORD) {}

// Hands the move or size to the window manager where it offers that (it alone may move a
// window under some compositors); the button's release then goes to the manager.
bool hand_to_manager(HWND hwnd, host::MoveResize how, Point press) {
    State& s = state();
    Window* w = find_window(hwnd);
    if (!w || !w->host_window || (w->style & WS_CHILD) || w->placement == Placement::minimized) return false;
    if (!s.host->begin_move_resize(w->host_window, how, press)) return false;
    s.buttons[0] = false;
    return true;
}

// Runs a modal loop that moves or sizes a window; step gets the offset from the start.
// From the mouse it follows the pointer until the left button is released; from the
// keyboard (the system menu's Move and Size) the arrows step it until Enter, a click ends
// it too. Esc puts the window back either way. Timers and paints go on meanwhile. Where
// the window manager offers to, it does the moving: from the keyboard at once, from the
// mouse once the pointer moves, so that a click (or a double-click) stays a click.
template <class Step>
void track_mouse(HWND hwnd, bool by_mouse, host::MoveResize how, Step step) {
    State& s = state();
    Window* w = find_window(hwnd);
    if (!w) return;
    bool offered = by_mouse;
    // From the press that started it: the pointer may have moved on since.
    const Point start = by_mouse ? s.press_point : pointer_now();
    if (!by_mouse) {
        const bool move = how == host::MoveResize::move;
        if (hand_to_manager(hwnd, move ? host::MoveResize::move_by_keyboard : host::MoveResize::size_by_keyboard,
                            start)) {
            return;
        }
    }
    const Rect original = w->rect;
    Point offset;
    Point probe;
    const bool host_knows_pointer = s.host->pointer_position(&probe);
    if (by_mouse && host_knows_pointer) SetTimer(hwnd, pointer_poll_timer, pointer_poll_ms, ignore_timer);
    SetCapture(hwnd);
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(msg.wParam);
            break;
        }
        if (!find_window(hwnd)) return;
        const UINT m = msg.message;
        const bool poll = m == WM_TIMER && msg.hwnd == hwnd && msg.wParam == pointer_poll_timer;
        if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE || poll) {
            if (!by_mouse) continue;
            const Point now = pointer_now();
            if (now.x - start.x == offset.x && now.y - start.y == offset.y) continue;
            if (std::exchange(offered, false) && hand_to_manager(hwnd, how, start)) break;
            offset = {now.x - start.x, now.y - start.y};
            step(original, offset.x, offset.y);
            continue;
        }
        if (m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) {
            // Where the button came up: no motion may have told of the last stretch.
            const Point now = pointer_now();
            if (by_mouse && (now.x - start.x != offset.x || now.y - start.y != offset.y)) {
                step(original, now.x - start.x, now.y - start.y);
            }
            break;
        }
        if (!by_mouse && (m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN)) break;
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
            if (msg.wParam == VK_ESCAPE) {
                step(original, 0, 0);
                break;
            }
            if (msg.wParam == VK_RETURN) break;
            if (!by_mouse) {
                if (msg.wParam == VK_LEFT) offset.x -= keyboard_step;
                if (msg.wParam == VK_RIGHT) offset.x += keyboard_step;
                if (msg.wParam == VK_UP) offset.y -= keyboard_step;
                if (msg.wParam == VK_DOWN) offset.y += keyboard_step;
                step(original, offset.x, offset.y);
            }
            continue;
        }
        if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) continue;
        if (m >= WM_NCMOUSEMOVE && m <= WM_NCMOUSEMOVE + 9) continue;
        if (m >= WM_KEYFIRST && m <= WM_KEYLAST) continue;
        DispatchMessage(&msg);
    }
    KillTimer(hwnd, pointer_poll_timer);
    if (s.capture == hwnd) ReleaseCapture();
}

void move_loop(HWND hwnd, bool by_mouse) {
    track_mouse(hwnd, by_mouse, host::MoveResize::move, [hwnd](const Rect& original, int dx, int dy) {
        RECT now;
        GetWindowRect(hwnd, &now);
        if (now.left == original.left + dx && now.top == original.top + dy) return;
        SetWindowPos(hwnd, nullptr, original.left + dx, original.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    });
}

void size_loop(HWND hwnd, int edge) {
    // edge: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right;
    // 0 from the keyboard, which moves the bottom-right corner.
    const bool by_mouse = edge != 0;
    if (edge == 0) edge = 8;
    if (edge > 8) return;
    const bool left = edge == 1 || edge == 4 || edge == 7;
    const bool right = edge == 2 || edge == 5 || edge == 8;
    const bool top = edge == 3 || edge == 4 || edge == 5;
    const bool bottom = edge == 6 || edge == 7 || edge == 8;
    const Window* w = find_window(hwnd);
    if (!w) return;
    const Point min_size = min_track_size(w->style);
    constexpr host::MoveResize by_edge[] = {
        host::MoveResize::size_left,     host::MoveResize::size_right,       host::MoveResize::size_top,
        host::MoveResize::size_top_left, host::MoveResize::size_top_right,   host::MoveResize::size_bottom,
        host::MoveResize::size_bottom_left, host::MoveResize::size_bottom_right};
    track_mouse(hwnd, by_mouse, by_edge[edge - 1], [=](const Rect& original, int dx, int dy) {
        Rect r = original;
        if (left) r.left = std::min(original.left + dx, original.right - min_size.x);
        if (right) r.right = std::max(original.right + dx, original.left + min_size.x);
        if (top) r.top = std::min(original.top + dy, original.bottom - min_size.y);
        if (bottom) r.bottom = std::max(original.bottom + dy, original.top + min_size.y);
        MoveWindow(hwnd, r.left, r.top, r.width(), r.height(), TRUE);
    });
}

LRESULT system_command(HWND hwnd, WPARAM command, LPARAM lParam) {
    Window* w = find_window(hwnd);
    if (!w) return 0;
    switch (command & 0xFFF0) {
    // The low bits say the mouse started it (0xF012 from the caption, 0xF01F from a program);
    // lParam is not read: the pointer is followed from where it is.
    case SC_MOVE:
        if (w->placement != Placement::maximized) move_loop(hwnd, (command & 0x0F) != 0 || state().buttons[0]);
        break;
    case SC_SIZE:
        if (w->placement == Placement::normal) size_loop(hwnd, command & 0x0F);
        break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE:
        if (w->placement == Placement::minimized && !SendMessage(hwnd, WM_QUERYOPEN, 0, 0)) break;
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        if (w->placement == Placement::minimized) {
            if (!SendMessage(hwnd, WM_QUERYOPEN, 0, 0)) break;
            if ((w = find_window(hwnd))) ShowWindow(hwnd, w->restore_maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
        } else {
            ShowWindow(hwnd, SW_RESTORE);
        }
        break;
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MOUSEMENU: open_system_menu(hwnd); break;
    case SC_KEYMENU:
        if (LOWORD(static_cast<DWORD>(lParam)) == VK_SPACE) open_system_menu(hwnd);
        break;
    default: break;
    }
    return 0;
}

// A caption button shows pressed while the button is held over it and acts only when it is
// released there, as on Windows; moving off it and letting go does nothing. Timers and
// paints go on meanwhile.
bool track_caption_button(HWND hwnd, int button) {
    auto show = [hwnd](int pressed) {
        Window* w = find_window(hwnd);
        if (!w || w->pressed_button == pressed) return;
        w->pressed_button = pressed;
        w->frame_dirty = true;
    };
    show(button);
    SetCapture(hwnd);
    bool over = true;
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(msg.wParam);
            over = false;
            break;
        }
        if (!find_window(hwnd)) return false;
        const UINT m = msg.message;
        if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE || m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) {
            const Point at = pointer_now();
            over = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y))) == button;
            show(over ? button : HTNOWHERE);
            if (m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) break;
            continue;
        }
        if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
            over = false;
            break;
        }
        if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) continue;
        if (m >= WM_NCMOUSEMOVE && m <= WM_NCMOUSEMOVE + 9) continue;
        if (m >= WM_KEYFIRST && m <= WM_KEYLAST) continue;
        DispatchMessage(&msg);
    }
    if (state().capture == hwnd) ReleaseCapture();
    show(HTNOWHERE);
    return over;
}

// The press opens the system menu; a second press on the box within the double-click time
// ends the menu and closes the window. The menu's window holds the pointer by then, so the
// second press reaches the menu as a plain press outside it, unless it came before the menu
// opened: then it waits in the queue as the double-click, which closes.
LRESULT system_box_press(HWND hwnd) {
    State& s = state();
    MSG waiting;
    if (PeekMessage(&waiting, hwnd, WM_NCLBUTTONDBLCLK, WM_NCLBUTTONDBLCLK, PM_NOREMOVE) &&
        static_cast<int16_t>(waiting.wParam) == HTSYSMENU) {
        return 0;
    }
    const ButtonClick first = s.last_click;
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
    const ButtonClick& second = s.last_click;
    if (!find_window(hwnd) || first.hwnd != hwnd || first.message != WM_NCLBUTTONDOWN) return 0;
    if (second.message != WM_LBUTTONDOWN || second.time_us - first.time_us > double_click_us) return 0;
    if (std::abs(second.where.x - first.where.x) > GetSystemMetrics(SM_CXDOUBLECLK) ||
        std::abs(second.where.y - first.where.y) > GetSystemMetrics(SM_CYDOUBLECLK)) {
        return 0;
    }
    const LPARAM at = MAKELPARAM(static_cast<WORD>(second.where.x), static_cast<WORD>(second.where.y));
    if (SendMessage(hwnd, WM_NCHITTEST, 0, at) != HTSYSMENU) return 0;
    s.last_click = ButtonClick{};
    return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

LRESULT nc_button_down(HWND hwnd, WPARAM hit) {
    switch (static_cast<int>(static_cast<int16_t>(hit))) {
    case HTCAPTION: return system_command(hwnd, SC_MOVE + HTCAPTION, 0);
    case HTSYSMENU: return system_box_press(hwnd);
    case HTMINBUTTON:
        if (!track_caption_button(hwnd, HTMINBUTTON)) return 0;
        return SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    case HTMAXBUTTON:
        if (!track_caption_button(hwnd, HTMAXBUTTON)) return 0;
        return SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT:
    case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
        return system_command(hwnd, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1), 0);
    default: return 0;
    }
}

LRESULT erase_background(HWND hwnd, HDC hdc) {
    Window* w = find_window(hwnd);
    if (!w || !w->window_class || !w->window_class->wc.hbrBackground) return 0;
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(hdc, &r, w->window_class->wc.hbrBackground);
    return 1;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find_window(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
    case WM_NCACTIVATE: return TRUE;
    case WM_ERASEBKGND: return erase_background(hwnd, HDC(wParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        const char* text = PointerFromLParam<const char>(lParam);
        w->text = text ? text : "";
        w->frame_dirty = true;
        if (w->host_window) state().host->set_title(w->host_window, w->text);
        update_desktop_icon(*w);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = PointerFromLParam<char>(lParam);
        if (!buffer || wParam == 0) return 0;
        const size_t n = text::fit_bytes(w->text, wParam - 1u);  // never half a character
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_ACTIVATE:
        if (wParam != 0 && !IsIconic(hwnd)) SetFocus(hwnd);
        return 0;
    case WM_NCHITTEST:
        return hit_test(*w, {SignedLowWord(lParam),
                             SignedHighWord(lParam)});
    case WM_NCLBUTTONDOWN: return nc_button_down(hwnd, wParam);
    case WM_NCLBUTTONDBLCLK:
        // An icon opens; the caption maximises or restores; the system-menu box closes.
        if (IsIconic(hwnd)) return SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        if (static_cast<int16_t>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
            return SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
        }
        if (static_cast<int16_t>(wParam) == HTSYSMENU) return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return nc_button_down(hwnd, wParam);
    case WM_NCRBUTTONDOWN:
        if (IsIconic(hwnd)) return SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
        return 0;
    case WM_SYSCOMMAND: return system_command(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN: {
        const bool alt = (static_cast<DWORD>(lParam) & (1u << 29)) != 0;
        if (wParam == VK_F4 && alt) return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (wParam == VK_SPACE && alt && ((w->style & WS_SYSMENU) || IsIconic(hwnd))) {
            return SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
        }
        return 0;
    }
    case WM_QUERYDRAGICON: return 0;
    default: return 0;
    }
}
