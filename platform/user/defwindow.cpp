// Default processing of window messages, with the frame's hit-testing and the mouse loops
// that move and size a window.
#include <algorithm>
#include <cstring>

#include "platform/gdi/objects.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

constexpr int caption_button = 18;
constexpr int corner_reach = 16;  // how far along an edge a press counts as the corner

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

// Runs a modal mouse loop until the left button is released; step gets the pointer's
// offset from where it started. Esc puts the window back. Timers and paints go on.
template <class Step>
void track_mouse(HWND hwnd, Step step) {
    State& s = state();
    if (!s.buttons[0]) return;  // started from the keyboard: nothing to follow
    Window* w = find_window(hwnd);
    if (!w) return;
    const Point start = s.cursor;
    const Rect original = w->rect;
    SetCapture(hwnd);
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(msg.wParam);
            break;
        }
        if (!find_window(hwnd)) return;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            step(original, s.cursor.x - start.x, s.cursor.y - start.y);
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN)) {
            if (msg.wParam == VK_ESCAPE) step(original, 0, 0);
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        DispatchMessage(&msg);
    }
    if (s.capture == hwnd) ReleaseCapture();
}

void move_loop(HWND hwnd) {
    track_mouse(hwnd, [hwnd](const Rect& original, int dx, int dy) {
        RECT now;
        GetWindowRect(hwnd, &now);
        if (now.left == original.left + dx && now.top == original.top + dy) return;
        SetWindowPos(hwnd, nullptr, original.left + dx, original.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    });
}

void size_loop(HWND hwnd, int edge) {
    // edge: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right
    const bool left = edge == 1 || edge == 4 || edge == 7;
    const bool right = edge == 2 || edge == 5 || edge == 8;
    const bool top = edge == 3 || edge == 4 || edge == 5;
    const bool bottom = edge == 6 || edge == 7 || edge == 8;
    track_mouse(hwnd, [=](const Rect& original, int dx, int dy) {
        constexpr int min_size = 32;
        Rect r = original;
        if (left) r.left = std::min(original.left + dx, original.right - min_size);
        if (right) r.right = std::max(original.right + dx, original.left + min_size);
        if (top) r.top = std::min(original.top + dy, original.bottom - min_size);
        if (bottom) r.bottom = std::max(original.bottom + dy, original.top + min_size);
        MoveWindow(hwnd, r.left, r.top, r.width(), r.height(), TRUE);
    });
}

LRESULT system_command(HWND hwnd, WPARAM command) {
    Window* w = find_window(hwnd);
    if (!w) return 0;
    switch (command & 0xFFF0) {
    case SC_MOVE: move_loop(hwnd); break;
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
    default: break;
    }
    return 0;
}

LRESULT nc_button_down(HWND hwnd, WPARAM hit) {
    switch (static_cast<int>(static_cast<int16_t>(hit))) {
    case HTCAPTION: return system_command(hwnd, SC_MOVE + HTCAPTION);
    case HTMINBUTTON: return SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    case HTMAXBUTTON:
        return SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT:
    case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
        return system_command(hwnd, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1));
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
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = PointerFromLParam<char>(lParam);
        if (!buffer || wParam == 0) return 0;
        const size_t n = std::min<size_t>(w->text.size(), wParam - 1u);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_ACTIVATE:
        if (wParam != 0 && !IsIconic(hwnd)) SetFocus(hwnd);
        return 0;
    case WM_NCHITTEST:
        return hit_test(*w, {static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                             static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))});
    case WM_NCLBUTTONDOWN: return nc_button_down(hwnd, wParam);
    case WM_NCLBUTTONDBLCLK:
        if (static_cast<int16_t>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
            return SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
        }
        return 0;
    case WM_SYSCOMMAND: return system_command(hwnd, wParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (static_cast<DWORD>(lParam) & (1u << 29))) {
            return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_QUERYDRAGICON: return 0;
    default: return 0;
    }
}
