// The wind dialog: each press of "&Wind" adds a hundredth of the spring's capacity to the
// reserve and turns the drawn winding key; the gauge beside it shows the reserve.
#include <cmath>
#include <cstdint>

#include "clock/state.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "res/ids.h"
#include "settings/settings.h"

namespace {

using namespace wind_ids;

constexpr int32_t PRESSES_TO_FILL = 100;
constexpr int KEY_TURN_FRAMES = 15;
constexpr int16_t KEY_TURN_STEP = 7;     // degrees a frame; a press turns the key 105
constexpr double RADIANS_PER_DEGREE = 0.0174532925;

// The key in logical units: -100..100 spans the control's smaller side, y upwards.
constexpr int KEY_EXTENT = 100;
constexpr int BLADE_HALF_LENGTH = 77;
constexpr int BLADE_WIDTH = 28;
constexpr int HUB_RADIUS = 28;
constexpr int OUTER_RING_RADIUS = 53;
constexpr int INNER_RING_RADIUS = 45;
constexpr int HUB_RIM_WIDTH = 2;
constexpr COLORREF KEY_FACE_COLOR = RGB(192, 192, 192);
constexpr COLORREF BLADE_COLOR = RGB(64, 128, 128);
constexpr COLORREF DARK_RED = RGB(64, 0, 0);  // hub rim, rings and the gauge's column

// One end of the blade at this angle (degrees clockwise from upright); the other end is
// the same point through the centre.
POINT BladeEnd(int16_t angle) {
    const double a = angle * RADIANS_PER_DEGREE;
    return {static_cast<int>(BLADE_HALF_LENGTH * std::sin(a)), static_cast<int>(BLADE_HALF_LENGTH * std::cos(a))};
}

void DrawBlade(HDC hdc, POINT end) {
    MoveTo(hdc, end.x, end.y);
    LineTo(hdc, -end.x, -end.y);
}

void WindOnce(WindRecord& windDialog) {
    ClockState& c = clockState;
    // A hundredth of the capacity, never past it (formed wide: a reserve read from an
    // edited settings file may stand anywhere until the next tick caps it).
    const int64_t wound = static_cast<int64_t>(c.neji) + c.nejiCapacity / PRESSES_TO_FILL;
    if (wound > c.nejiCapacity) {
        c.neji = c.nejiCapacity;
    } else {
        c.neji = static_cast<int32_t>(wound);
        // The key turns and the gauge rises only while the spring takes more.
        RedrawWindControls(windDialog.key, windDialog.gauge, true);
    }
    // Remembered, so that closing the dialog saves the wound reserve.
    windDialog.wound = true;
}

void OpenWindDialog(HWND dialog, WindRecord& windDialog) {
    PlaceDialog(dialog);
    windDialog.key = GetDlgItem(dialog, KEY_CONTROL);
    windDialog.gauge = GetDlgItem(dialog, GAUGE_CONTROL);
    windDialog.wound = false;
}

void CloseWindDialog(HWND dialog, const WindRecord& windDialog) {
    if (windDialog.wound) SaveWindowSettings();
    EndDialog(dialog, DIALOG_RESULT);
}

}  // namespace

void RedrawWindControls(HWND key, HWND gauge, bool animate) {
    InvalidateRect(key, nullptr, TRUE);
    UpdateWindow(key);
    DrawWindKey(key, animate);
    InvalidateRect(gauge, nullptr, TRUE);
    UpdateWindow(gauge);
    DrawWindGauge(gauge);
}

void DrawWindKey(HWND key, bool animate) {
    ClockState& c = clockState;
    // Isotropic units centred on the key, y upward, KEY_EXTENT to each edge.
    RECT r;
    GetClientRect(key, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC hdc = GetDC(key);
    SetMapMode(hdc, MM_ISOTROPIC);
    SetWindowExt(hdc, KEY_EXTENT, KEY_EXTENT);
    SetViewportExt(hdc, width / 2, -height / 2);
    SetViewportOrg(hdc, width / 2, height / 2);
    // The face.
    HBRUSH faceBrush = CreateSolidBrush(KEY_FACE_COLOR);
    HBRUSH previousBrush = SelectObject(hdc, faceBrush);
    Ellipse(hdc, -KEY_EXTENT, -KEY_EXTENT, KEY_EXTENT, KEY_EXTENT);
    // The blade, inverted in so that drawing it again takes it away.
    HPEN bladePen = CreatePen(PS_INSIDEFRAME, BLADE_WIDTH, BLADE_COLOR);
    HPEN previousPen = SelectObject(hdc, bladePen);
    SetROP2(hdc, R2_NOTXORPEN);
    POINT end = BladeEnd(c.windAngle);
    DrawBlade(hdc, end);
    // The turn, each frame on the screen one display refresh after the last.
    if (c.neji != c.nejiCapacity && animate) {
        for (int frame = 0; frame < KEY_TURN_FRAMES; ++frame) {
            c.windAngle = static_cast<int16_t>((c.windAngle + KEY_TURN_STEP) % 360);
            const POINT next = BladeEnd(c.windAngle);
            DrawBlade(hdc, end);
            DrawBlade(hdc, next);
            end = next;
            DwmFlush();
        }
    }
    // The hub.
    HBRUSH hubBrush = CreateSolidBrush(RGB(0, 0, 0));
    HPEN rimPen = CreatePen(PS_INSIDEFRAME, HUB_RIM_WIDTH, DARK_RED);
    SelectObject(hdc, hubBrush);
    SelectObject(hdc, rimPen);
    SetROP2(hdc, R2_COPYPEN);
    Ellipse(hdc, -HUB_RADIUS, -HUB_RADIUS, HUB_RADIUS, HUB_RADIUS);
    // The two rings.
    SelectObject(hdc, HBRUSH(GetStockObject(NULL_BRUSH)));
    Ellipse(hdc, -OUTER_RING_RADIUS, -OUTER_RING_RADIUS, OUTER_RING_RADIUS, OUTER_RING_RADIUS);
    Ellipse(hdc, -INNER_RING_RADIUS, -INNER_RING_RADIUS, INNER_RING_RADIUS, INNER_RING_RADIUS);
    // The context's own pen and brush back, ours deleted.
    SelectObject(hdc, previousPen);
    SelectObject(hdc, previousBrush);
    DeleteObject(bladePen);
    DeleteObject(rimPen);
    DeleteObject(faceBrush);
    DeleteObject(hubBrush);
    ReleaseDC(key, hdc);
}

void DrawWindGauge(HWND gauge) {
    const ClockState& c = clockState;
    // The outline.
    RECT r;
    GetClientRect(gauge, &r);
    HDC hdc = GetDC(gauge);
    HBRUSH previousBrush = SelectObject(hdc, HBRUSH(GetStockObject(NULL_BRUSH)));
    Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    // The column: the reserve's share of the height, the product formed at 64 bits.
    HBRUSH columnBrush = CreateSolidBrush(DARK_RED);
    SelectObject(hdc, columnBrush);
    const int fill = static_cast<int>(static_cast<int64_t>(r.bottom - r.top) * c.neji / c.nejiCapacity);
    Rectangle(hdc, r.left, r.bottom, r.right, r.bottom - fill);
    // The context's own brush back, ours deleted.
    SelectObject(hdc, previousBrush);
    DeleteObject(columnBrush);
    ReleaseDC(gauge, hdc);
}

BOOL WindDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    WindRecord* const d = DialogRecord<WindRecord>(dialog, message, lParam);
    if (!d) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        OpenWindDialog(dialog, *d);
        return TRUE;
    case WM_PAINT:
        // The dialog's background is erased first, as when it is shown, so that the default
        // painting that follows leaves the two drawings alone.
        GetUpdateRect(dialog, nullptr, TRUE);
        RedrawWindControls(d->key, d->gauge, false);
        return FALSE;
    case WM_CTLCOLOR:
        return AnswerDialogBrush(lParam);
    case WM_COMMAND:
        switch (wParam) {
        case WIND_BUTTON:
            WindOnce(*d);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            CloseWindDialog(dialog, *d);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        CloseWindDialog(dialog, *d);
        return TRUE;
    default:
        return FALSE;
    }
}
