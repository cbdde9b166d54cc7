#include "dialogs/conventions.h"

#include "clock/state.h"

namespace {

constexpr int SCREEN_MARGIN = 5;  // pixels a dialog keeps from each screen edge

bool IsTiledControlType(WORD type) {
    return type == CTLCOLOR_BTN || type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC;
}

}  // namespace

POINT DialogPlacement(int16_t showState, int16_t xPosi, int16_t xSize, const RECT& dialog, int screenWidth,
                      int screenHeight) {
    const int w = dialog.right - dialog.left;
    const int h = dialog.bottom - dialog.top;
    int x = 0;
    int y = 0;
    // Placed by the clock's show state.
    if (showState == SHOW_STATE_MAXIMIZED) {
        x = screenWidth * 3 / 5;
        y = screenHeight / 2;
    } else if (showState == SHOW_STATE_MINIMIZED) {
        x = dialog.left + 50;
        y = dialog.top - 100;
    } else {
        if (2 * xSize > screenWidth) {
            x = xPosi + xSize * 3 / 5;
        } else {
            const int t = xSize * 4 / 5;
            // Right of the clock unless it would leave the screen; then left of it, its right
            // edge a fifth of the clock's width inside it.
            x = t + w + xPosi >= screenWidth ? xPosi + xSize / 5 - w : xPosi + t;
        }
        y = dialog.top;
    }
    // Not above or left of the margin.
    if (x < SCREEN_MARGIN) x = SCREEN_MARGIN;
    if (y < SCREEN_MARGIN) y = SCREEN_MARGIN;
    // Then not past the far margins, so a dialog larger than the screen keeps its far edge in.
    if (x + w + SCREEN_MARGIN > screenWidth) x = screenWidth - w - SCREEN_MARGIN;
    if (y + h + SCREEN_MARGIN > screenHeight) y = screenHeight - h - SCREEN_MARGIN;
    return {x, y};
}

void PlaceDialog(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const POINT p = DialogPlacement(clockState.showState, clockState.xPosi, clockState.xSize, r,
                                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Moved, its size kept, nothing repainted.
    SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

BOOL AnswerDialogColor(WPARAM wParam, LPARAM lParam) {
    if (!IsTiledControlType(HIWORD(static_cast<DWORD>(lParam)))) return 0;
    SetBkMode(HDC(wParam), TRANSPARENT);
    return clockState.dialogBrush.value;
}

BOOL AnswerDialogBrush(LPARAM lParam) {
    return IsTiledControlType(HIWORD(static_cast<DWORD>(lParam))) ? clockState.dialogBrush.value : 0;
}

void RefreshClockWindow(HWND dialog, BOOL erase) { InvalidateRect(GetParent(dialog), nullptr, erase); }
