// Start-up and the message loop.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/commands.h"
#include "clock/random.h"
#include "clock/state.h"
#include "face/dust.h"
#include "face/geometry.h"
#include "settings/settings.h"

namespace {

// Why start-up ends before the clock runs: said on stderr, ended with a failure.
constexpr int START_FAILED = 1;

int EndStart(const char* why) {
    std::fprintf(stderr, "horovane: %s\n", why);
    return START_FAILED;
}

BOOL RegisterClockClass(HINSTANCE instance) {
    WNDCLASS wc;
    wc.style = CLOCK_CLASS_STYLE;
    wc.lpfnWndProc = ClockWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = nullptr;  // a minimised clock paints its own face
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = CLOCK_CLASS;
    return RegisterClass(&wc);
}

void PrepareReadoutFont() {
    LOGFONT& f = clockState.readoutFont;
    f.lfEscapement = 0;
    f.lfOrientation = 0;
    f.lfCharSet = 0;
    f.lfOutPrecision = 0;
    f.lfClipPrecision = 0;
    f.lfQuality = 0;
}

// Puts the saved rectangle where a user can see and grab the window: no smaller than the
// frame's minimum, no larger than the screen, and with at least that minimum of it on the
// screen each way, its top edge not above the screen; a window cut to the screen's size is
// put wholly on it. The settings then keep this rectangle.
void FitSavedRectangle() {
    ClockState& c = clockState;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int minWidth = std::min(GetSystemMetrics(SM_CXMINTRACK), screenWidth);
    const int minHeight = std::min(GetSystemMetrics(SM_CYMINTRACK), screenHeight);
    const int width = std::clamp<int>(c.xSize, minWidth, screenWidth);
    const int height = std::clamp<int>(c.ySize, minHeight, screenHeight);
    int x = c.xPosi;
    int y = c.yPosi;
    if (c.xSize > screenWidth || x + width < minWidth || x > screenWidth - minWidth) {
        x = std::clamp(x, 0, screenWidth - width);
    }
    if (c.ySize > screenHeight || y < 0 || y > screenHeight - minHeight) y = std::clamp(y, 0, screenHeight - height);
    c.xPosi = static_cast<int16_t>(x);
    c.yPosi = static_cast<int16_t>(y);
    c.xSize = static_cast<int16_t>(width);
    c.ySize = static_cast<int16_t>(height);
}

void ShowClockWindow(HWND hwnd, int show) {
    switch (clockState.showState) {
    case SHOW_STATE_NORMAL: ShowWindow(hwnd, show); break;
    case SHOW_STATE_MAXIMIZED: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    default: ShowWindow(hwnd, SW_SHOWMINIMIZED); break;
    }
    UpdateWindow(hwnd);
}

// Polls; while the queue is empty, draws the dust a speck at a time, and once every speck
// of the pass is down waits for the next message instead of polling on.
int RunMessageLoop(HWND hwnd) {
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return msg.wParam;
            // The modeless colour dialog's keyboard interface comes first.
            if (clockState.colorDialogOpen != 0 && IsDialogMessage(clockState.colorDialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (clockState.specksDrawn <= clockState.gomi) {
            DrawDustSpeck(hwnd);
        } else {
            WaitMessage();
        }
    }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    // The class, registered by the first instance only, and this instance kept.
    if (!previous && !RegisterClockClass(instance)) return EndStart("cannot register the clock's window class");
    clockState.appInstance = instance;
    // Random generator, settings, face points and readout font, before any window needs them.
    SeedRandom(1);
    LoadWindowSettings();
    LoadAlarmSettings();
    BuildFacePoints();
    PrepareReadoutFont();
    // The clock window at the saved rectangle, brought onto this screen.
    FitSavedRectangle();
    HWND hwnd = CreateWindow(CLOCK_CLASS, CLOCK_TITLE, FRAME_STYLE_STANDARD, clockState.xPosi, clockState.yPosi,
                             clockState.xSize, clockState.ySize, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return EndStart("cannot create the clock window");
    // The one-second timer that drives every tick.
    if (!SetTimer(hwnd, CLOCK_TIMER_ID, CLOCK_TIMER_PERIOD, nullptr)) {
        MessageBox(hwnd, "Too many clocks or timers !", CLOCK_TITLE, MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    // The system menu's additions.
    ExtendSystemMenu(hwnd);
    // A minimised start shows the standard frame.
    if (show == SW_SHOWMINNOACTIVE) {
        clockState.showState = SHOW_STATE_MINIMIZED;
        clockState.frameStyle = FRAME_STANDARD;
    }
    // The saved frame style.
    if (clockState.frameStyle == FRAME_SIZING_BORDER) {
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(FRAME_STYLE_BORDER));
    } else if (clockState.frameStyle != FRAME_STANDARD) {
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(FRAME_STYLE_NONE));
    }
    // Always on top or not, with the frame recomputed.
    SetWindowPos(hwnd, clockState.topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_RECOMPUTE_FRAME);
    // Show it as saved, paint at once, and run.
    ShowClockWindow(hwnd, show);
    return RunMessageLoop(hwnd);
}
