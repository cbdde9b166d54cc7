// The colour dialog, the clock's one modeless dialog: a slot chosen with a radio button, its
// red, green and blue mixed on three bars, the clock repainting with every change. OK keeps
// and writes the colours; Cancel puts all five slots back.
#include <cstring>

#include "clock/state.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "res/ids.h"
#include "settings/settings.h"

namespace {

using namespace color_ids;
constexpr int COMPONENTS = 3;
constexpr int16_t MOST = 255;
constexpr int16_t PAGE = 15;  // and a line more: a page of 16
constexpr COLORREF COMPONENT_COLORS[COMPONENTS] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

int16_t& Component(int k) {
    ColorValue& c = clockState.colors[clockState.colorSlot];
    return k == 0 ? c.red : k == 1 ? c.green : c.blue;
}

void ShowComponent(HWND dialog, int k, BOOL redraw) {
    SetScrollPos(GetDlgItem(dialog, FIRST_BAR + k), SB_CTL, Component(k), redraw);
    SetDlgItemInt(dialog, FIRST_VALUE + k, static_cast<UINT>(Component(k)), FALSE);
}

void OpenColors(HWND dialog, ColorRecord& d) {
    PlaceDialog(dialog);
    clockState.colorDialogOpen = 1;
    for (int k = 0; k < COMPONENTS; ++k) {
        SetScrollRange(GetDlgItem(dialog, FIRST_BAR + k), SB_CTL, 0, MOST, FALSE);
        ShowComponent(dialog, k, FALSE);
    }
    std::memcpy(d.savedColors, clockState.colors, sizeof d.savedColors);
    CheckRadioButton(dialog, FIRST_SLOT, LAST_SLOT, FIRST_SLOT + clockState.colorSlot);
}

int16_t LineUp(int v) { return static_cast<int16_t>(v - 1 < 0 ? 0 : v - 1); }
int16_t LineDown(int v) { return static_cast<int16_t>(v + 1 > MOST ? MOST : v + 1); }

// The up arrow and the top of a bar mean less of the colour; a page up from 255 lands on 240
// so that page steps down meet the multiples of 16.
BOOL MixComponent(HWND dialog, WPARAM code, LPARAM lParam) {
    const int k = GetDlgCtrlID(HWND(HIWORD(static_cast<DWORD>(lParam)))) - FIRST_BAR;
    if (k < 0 || k >= COMPONENTS) return FALSE;
    int v = Component(k);
    switch (code) {
    case SB_LINEUP: v = LineUp(v); break;
    case SB_LINEDOWN: v = LineDown(v); break;
    case SB_PAGEUP: v = LineUp(v - PAGE + (v == MOST ? 1 : 0)); break;
    case SB_PAGEDOWN: v = LineDown(v + PAGE); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: v = SignedLowWord(lParam); break;
    case SB_TOP: v = 0; break;
    case SB_BOTTOM: v = MOST; break;
    default: return FALSE;
    }
    Component(k) = static_cast<int16_t>(v);
    ShowComponent(dialog, k, TRUE);
    RefreshClockWindow(dialog, TRUE);
    return TRUE;
}

// No colour changes, so the clock is not repainted.
void ChooseSlot(HWND dialog, int id) {
    clockState.colorSlot = static_cast<int16_t>(id - FIRST_SLOT);
    CheckRadioButton(dialog, FIRST_SLOT, LAST_SLOT, id);
    for (int k = 0; k < COMPONENTS; ++k) ShowComponent(dialog, k, TRUE);
}

void CloseColors(HWND dialog) {
    RefreshClockWindow(dialog, TRUE);
    // The keys go back to the clock, as after a modal dialog; the runtime activates no other
    // window when the active one goes.
    const HWND owner = GetParent(dialog);
    const bool active = GetActiveWindow() == dialog;
    DestroyWindow(dialog);
    if (active && IsWindow(owner)) SetActiveWindow(owner);
    clockState.colorDialog = HWND();
    clockState.colorDialogOpen = 0;
}

void CancelColors(HWND dialog, const ColorRecord& d) {
    std::memcpy(clockState.colors, d.savedColors, sizeof d.savedColors);
    CloseColors(dialog);
}

BOOL ColorLabels(WPARAM wParam, LPARAM lParam) {
    const BOOL brush = AnswerDialogColor(wParam, lParam);
    if (!brush) return 0;
    const int id = GetDlgCtrlID(HWND(LOWORD(static_cast<DWORD>(lParam))));
    for (int k = 0; k < COMPONENTS; ++k) {
        if (id == FIRST_LABEL + k || id == FIRST_VALUE + k) SetTextColor(HDC(wParam), COMPONENT_COLORS[k]);
    }
    return brush;
}

}  // namespace

BOOL ColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ColorRecord* const d = DialogRecord<ColorRecord>(dialog, message, lParam);
    if (!d) return FALSE;
    const int id = wParam;
    switch (message) {
    case WM_INITDIALOG:
        OpenColors(dialog, *d);
        return TRUE;
    case WM_CTLCOLOR:
        return ColorLabels(wParam, lParam);
    case WM_VSCROLL:
        return MixComponent(dialog, wParam, lParam);
    case WM_COMMAND:
        if (id >= FIRST_SLOT && id <= LAST_SLOT) {
            ChooseSlot(dialog, id);
        } else if (id == IDOK) {
            CloseColors(dialog);
            SaveWindowSettings();
        } else if (id == IDCANCEL) {
            CancelColors(dialog, *d);
        } else {
            return FALSE;
        }
        return TRUE;
    case WM_CLOSE:
        CancelColors(dialog, *d);
        return TRUE;
    case WM_DESTROY:
        DeleteDialogRecord<ColorRecord>(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}
