// What the dialog and message-box tests share: an owner window with a one-second timer, a
// record of what the dialog procedure heard, and keys and clicks sent through the host.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/user/dialog_resources.h"
#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace dialog_test {

struct Record {
    std::vector<int> commands;  // WM_COMMAND ids the dialog procedure got, in order
    int owner_ticks = 0;
    HWND dialog;
    int end_on = IDCANCEL;      // the command that ends the dialog
};
inline Record record;

inline LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++record.owner_ticks;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// An ordinary shown window at (100, 100), 400 x 300, ticking once a second.
inline HWND CreateOwner(bool show = true) {
    WNDCLASS wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "Owner";
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    HWND owner = CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                              platform::program_instance(), nullptr);
    if (show) ShowWindow(owner, SW_SHOWNORMAL);
    SetTimer(owner, 1, 1000, nullptr);
    return owner;
}

inline BOOL RecordingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: record.dialog = dialog; return TRUE;
    case WM_COMMAND:
        record.commands.push_back(wParam);
        if (wParam == record.end_on) EndDialog(dialog, wParam);
        return TRUE;
    default: return FALSE;
    }
}

inline platform::host::Event Key(platform::host::EventKind kind, int vk, bool alt = false) {
    platform::host::Event e;
    e.kind = kind;
    e.virtual_key = vk;
    e.alt = alt;
    return e;
}

// Presses and releases a key, then lets the program handle it.
inline void PressKey(testing_support::PlatformRun& run, int vk, bool alt = false) {
    run.host().inject(Key(platform::host::EventKind::key_down, vk, alt));
    run.host().inject(Key(platform::host::EventKind::key_up, vk, alt));
    run.settle();
}

// The host window showing a top-level window.
inline platform::host::WindowId HostWindowOf(testing_support::PlatformRun& run, HWND hwnd) {
    char title[256];
    GetWindowText(hwnd, title, sizeof title);
    RECT r;
    GetWindowRect(hwnd, &r);
    for (auto id : run.host().window_ids()) {
        auto info = run.host().window_info(id);
        if (info.title == title && info.rect.left == r.left && info.rect.top == r.top) return id;
    }
    return 0;
}

// A left click at a point of a control, through the host.
inline void Click(testing_support::PlatformRun& run, HWND top, HWND control) {
    RECT outer, c;
    GetWindowRect(top, &outer);
    GetWindowRect(control, &c);
    platform::host::Event e;
    e.window = HostWindowOf(run, top);
    e.x = (c.left + c.right) / 2 - outer.left;
    e.y = (c.top + c.bottom) / 2 - outer.top;
    e.kind = platform::host::EventKind::button_down;
    run.host().inject(e);
    e.kind = platform::host::EventKind::button_up;
    run.host().inject(e);
    run.settle();
}

}  // namespace dialog_test
