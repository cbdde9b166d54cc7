// The mouse while a window holds the capture: a quick second press on a window whose class
// takes double-clicks arrives as a double-click, as it does without the capture.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime.h"
#include "platform/win16.h"
#include "tests/platform/user/dialog_test_support.h"

namespace {

using platform::host::EventKind;
using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

std::vector<UINT> presses;  // the button messages the window got, in order

// Takes the capture at its first press and keeps it, as a window would whose button-up has
// not been handled yet when the second press comes.
LRESULT CapturingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        presses.push_back(message);
        SetCapture(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(CaptureClicks, ASecondQuickPressOnTheCaptureIsADoubleClick) {
    PrivateEnvironment environment;
    presses.clear();
    HWND window;
    PlatformRun run([&] {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = CapturingProc;
        wc.lpszClassName = "Capturing";
        RegisterClass(&wc);
        window = CreateWindow("Capturing", "Capturing", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr, nullptr,
                              platform::program_instance(), nullptr);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        return 0;
    });
    platform::host::Event e;
    e.window = dialog_test::HostWindowOf(run, window);
    e.x = 20;
    e.y = 20;
    for (EventKind kind : {EventKind::button_down, EventKind::button_up, EventKind::button_down}) {
        e.kind = kind;
        run.host().inject(e);
        run.settle();
    }
    run.advance_seconds(1);
    e.kind = EventKind::button_down;
    run.host().inject(e);
    run.settle();
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}))
        << "a press after the double-click time is a press again";
}

}  // namespace
