// A plain top-level window on the headless host for the desktop tests: it records the
// commands and queries it gets, and the test drives it with host events.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime.h"
#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace desktop_test {

using platform::Rect;
using platform::host::Event;
using platform::host::EventKind;
using platform::host::MouseButton;

struct Seen {
    std::vector<WPARAM> commands;         // WM_COMMAND ids
    std::vector<WPARAM> system_commands;  // WM_SYSCOMMAND values
    int query_opens = 0;
    bool refuse_open = false;
    HWND hwnd;
};
inline Seen seen;

inline LRESULT SeenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: seen.commands.push_back(wParam); return 0;
    case WM_SYSCOMMAND: seen.system_commands.push_back(wParam); break;
    case WM_QUERYOPEN:
        ++seen.query_opens;
        if (seen.refuse_open) return FALSE;
        break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    // No class icon: the window names its icon when asked, as a program that paints its
    // own minimised face does.
    case WM_QUERYDRAGICON: return LoadIcon(nullptr, IDI_ASTERISK).value;
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Creates the window (style as given, at 100, 100, 300 x 200), shows it and runs its loop.
inline int RunSeenWindow(DWORD style) {
    seen = Seen{};
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SeenProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Seen";
    RegisterClass(&wc);
    seen.hwnd = CreateWindow("Seen", "Seen", style, 100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(seen.hwnd, SW_SHOWNORMAL);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

class DesktopFixture : public ::testing::Test {
protected:
    // Runs the window on a host with or without a window manager.
    void start(DWORD style = WS_OVERLAPPEDWINDOW, bool window_manager = true) {
        run_ = std::make_unique<testing_support::PlatformRun>(
            [style] { return RunSeenWindow(style); }, testing_support::june_noon_us);
        host().set_window_manager(window_manager);
    }
    void TearDown() override { run_.reset(); }

    testing_support::PlatformRun& run() { return *run_; }
    platform::host::HeadlessHost& host() { return run_->host(); }
    platform::host::WindowId host_window() { return run_->main_host_window(); }
    Rect outer() {
        RECT r;
        GetWindowRect(seen.hwnd, &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    // A pointer event at a screen point, reported in a host window's own frame.
    void mouse(EventKind kind, MouseButton button, int x, int y, platform::host::WindowId window = 0) {
        if (!window) window = host_window();
        const Rect r = host().window_info(window).rect;
        Event e;
        e.kind = kind;
        e.window = window;
        e.button = button;
        e.x = x - r.left;
        e.y = y - r.top;
        host().inject(e);
        run().settle();
    }
    void click(int x, int y, MouseButton button = MouseButton::left, platform::host::WindowId window = 0) {
        mouse(EventKind::button_down, button, x, y, window);
        mouse(EventKind::button_up, button, x, y, window);
    }
    void key(EventKind kind, int virtual_key, bool alt = false) {
        Event e;
        e.kind = kind;
        e.window = host_window();
        e.virtual_key = virtual_key;
        e.alt = alt;
        host().inject(e);
        run().settle();
    }
    void tap(int virtual_key, bool alt = false) {
        key(EventKind::key_down, virtual_key, alt);
        key(EventKind::key_up, virtual_key, alt);
    }
    // The open menu's window (in front of the window that opened it), null when none is open.
    HWND menu_window() {
        const auto windows = platform::top_level_windows();
        return windows.size() > 1 && windows.front() != seen.hwnd ? windows.front() : HWND();
    }
    Rect menu_rect() {
        RECT r;
        GetWindowRect(menu_window(), &r);
        return {r.left, r.top, r.right, r.bottom};
    }

    testing_support::PrivateEnvironment environment_;
    std::unique_ptr<testing_support::PlatformRun> run_;
};

}  // namespace desktop_test
