// The clock window's procedure.
#include <algorithm>

#include "app/app.h"
#include "app/commands.h"
#include "clock/state.h"
#include "events/alarm_time.h"
#include "tick/local_time.h"
#include "tick/tick.h"
#include "face/geometry.h"
#include "settings/intl.h"
#include "settings/settings.h"

namespace {

// The shell's resources; whether they loaded is not tested, as what the platform returned
// serves either way.
void OnCreate(LPARAM lParam) {
    // WinMain has loaded the settings and stored appInstance before CreateWindow sends WM_CREATE,
    // so the menu and icon below can already be loaded by instance.
    ReadIntlSettings();
    clockState.popupMenu = GetSubMenu(LoadMenu(clockState.appInstance, "PopMenu"), 0);
    clockState.appIcon = LoadIcon(clockState.appInstance, "rurudoro");
    const CREATESTRUCT* cs = PointerFromLParam<const CREATESTRUCT>(lParam);
    if (cs) clockState.appInstance = cs->hInstance;
    clockState.tileBitmap = LoadBitmap(clockState.appInstance, "wexbmp");
    clockState.dialogBrush = CreatePatternBrush(clockState.tileBitmap);
}

void OnDestroy(HWND hwnd) {
    // The brush was made from tileBitmap, so it is deleted before the bitmap.
    DeleteObject(clockState.dialogBrush);
    DeleteObject(clockState.tileBitmap);
    KillTimer(hwnd, CLOCK_TIMER_ID);
    // This only posts WM_QUIT; the saves below still finish before the message loop can see it and
    // return.
    PostQuitMessage(0);
    RefreshShowState(hwnd);
    SaveWindowSettings();
    SaveAlarmSettings();
}

void OnSize(HWND hwnd, LPARAM lParam) {
    clockState.clientWidth = SignedLowWord(lParam);
    clockState.clientHeight = SignedHighWord(lParam);
    // The shorter side sets the scale, so the face fits either way: a 300 by 200 client area gives
    // 200 times FACE_SCALE_PER_PIXEL.
    const int16_t smaller = std::min(clockState.clientWidth, clockState.clientHeight);
    faceGeometry.scale = static_cast<float>(smaller) * FACE_SCALE_PER_PIXEL;
    BuildFacePoints();
    KeepSavedRectangle(hwnd);
}

void OnPaint(HWND hwnd) {
    // Widens the update region to the whole client area, background erased, before the tick draws.
    // While adjustMode is ADJUST_CHANGED the region stays as it arrived.
    if (clockState.adjustMode != ADJUST_CHANGED) InvalidateRect(hwnd, nullptr, TRUE);
    ClockTick(hwnd, clockState.clientWidth, clockState.clientHeight, true);
}

}  // namespace

void RefreshShowState(HWND hwnd) {
    clockState.showState = IsIconic(hwnd)   ? SHOW_STATE_MINIMIZED
                           : IsZoomed(hwnd) ? SHOW_STATE_MAXIMIZED
                                            : SHOW_STATE_NORMAL;
}

bool FitsSizeTest(const RECT& outer) {
    // Both comparisons are strict: with a full-screen client area of 1024 by 740, a window 1024
    // wide fails and one of 1023 by 739 passes.
    return outer.right - outer.left < GetSystemMetrics(SM_CXFULLSCREEN) &&
           outer.bottom - outer.top < GetSystemMetrics(SM_CYFULLSCREEN);
}

void KeepSavedRectangle(HWND hwnd) {
    // An iconic or zoomed rectangle must not replace the normal one, which SC_RESTORE moves the
    // window back to.
    if (IsIconic(hwnd) || IsZoomed(hwnd)) return;
    RECT outer;
    GetWindowRect(hwnd, &outer);
    if (!FitsSizeTest(outer)) return;
    clockState.xPosi = static_cast<int16_t>(outer.left);
    clockState.yPosi = static_cast<int16_t>(outer.top);
    clockState.xSize = static_cast<int16_t>(outer.right - outer.left);
    clockState.ySize = static_cast<int16_t>(outer.bottom - outer.top);
}

LRESULT ClockWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(lParam);
        return 0;
    case WM_DESTROY:
        OnDestroy(hwnd);
        return 0;
    case WM_MOVE:
        KeepSavedRectangle(hwnd);
        return 0;
    case WM_SIZE:
        OnSize(hwnd, lParam);
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        // A session can end without WM_DESTROY arriving, so the settings are saved here too, with
        // showState brought up to date first.
        RefreshShowState(hwnd);
        SaveWindowSettings();
        SaveAlarmSettings();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_QUERYOPEN:
        SetWindowText(hwnd, CLOCK_TITLE);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_WININICHANGE:
        ReadIntlSettings();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SYSCOLORCHANGE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_TIMECHANGE:
        // Both are dropped before the repaint is asked for, so the next paint does not start from
        // the old ones.
        ForgetAlarmTimes();  // the zone's rules may be new
        ForgetZoneOffset();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_QUERYDRAGICON:
        // The window class is registered without an icon, so the system asks for one when the
        // minimised window is dragged.
        return clockState.appIcon.value;
    case WM_TIMER:
        ClockTick(hwnd, clockState.clientWidth, clockState.clientHeight, false);
        return 0;
    case WM_KEYDOWN:
        if (TranslateCommandKey(hwnd, wParam)) return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND:
    case WM_SYSCOMMAND:
        // Taken before the command runs, so showState is the state the command found, not the one
        // it leaves.
        RefreshShowState(hwnd);
        return RunCommand(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        StartDrag(hwnd, lParam);
        return 0;
    // Sent only because the class style has CS_DBLCLKS; the first press of the pair has already
    // gone to StartDrag.
    case WM_LBUTTONDBLCLK:
        CycleFrameStyle(hwnd);
        return 0;
    case WM_RBUTTONDOWN:
        OpenPopupMenu(hwnd, lParam);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
