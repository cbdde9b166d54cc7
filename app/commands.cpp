// The user's side of the clock window: the frame styles and how they cycle, dragging a
// frameless window, the popup menu and its two hidden items, the two command keys, and the
// command table that the popup and the system menu feed.
#include "app/commands.h"

#include "app/app.h"
#include "clock/state.h"
#include "clock/time_scale.h"
#include "dialogs/dialogs.h"
#include "settings/settings.h"

namespace {

constexpr WPARAM DRAG_COMMAND = SC_MOVE | 0x000F;  // with its low four bits set, as a drag asks
constexpr UINT SWP_TOPMOST_SHOW = SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW;

// The modal dialogs of the table: command, template, procedure.
struct ModalCommand {
    UINT id;
    LPCSTR templateName;
    DLGPROC procedure;
};
constexpr ModalCommand MODAL_COMMANDS[] = {
    {CMD_ABOUT, "AboutBox", AboutDlgProc},  {CMD_CHARACTERS, "SettingBox", CharactersDlgProc},
    {CMD_SIGNAL, "SignalBox", SignalDlgProc}, {CMD_ALARM, "AlarmBox", AlarmDlgProc},
    {CMD_TIMER, "TimerBox", TimerDlgProc},    {CMD_WIND, "NejiBox", WindDlgProc},
    {CMD_ADJUST, "TimeAdj", AdjustTimeDlgProc},
};

bool KeyIsDown(int virtualKey) { return HIBYTE(static_cast<WORD>(GetAsyncKeyState(virtualKey))) != 0; }

UINT Checked(bool on) { return MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED); }
UINT Enabled(bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); }

// Before the popup opens: whether the hidden items may open now, and every item's state.
void PreparePopupMenu() {
    ClockState& c = clockState;
    c.weekItemEnabled = c.hiddenGate != HIDDEN_GATE_SHUT && KeyIsDown(VK_SHIFT) ? 1 : 0;
    c.yearItemEnabled =
        c.hiddenGate == HIDDEN_GATE_WEEK_AND_YEAR && KeyIsDown(VK_CONTROL) && c.aboutCount == ABOUT_COUNT_FOR_YEAR_ITEM ? 1 : 0;
    if (c.yearItemEnabled) c.aboutCount = 0;
    EnableMenuItem(c.popupMenu, CMD_COLOR, Enabled(c.colorDialogOpen == 0));
    CheckMenuItem(c.popupMenu, CMD_TOPMOST, Checked(c.topMost != 0));
    // Where the desktop keeps no window above the others the item is grey; the setting stays.
    EnableMenuItem(c.popupMenu, CMD_TOPMOST, Enabled(GetSystemMetrics(SM_KEEPABOVE) != 0));
    EnableMenuItem(c.popupMenu, CMD_WEEK_SPRING, Enabled(c.weekItemEnabled == 1));
    CheckMenuItem(c.popupMenu, CMD_WEEK_SPRING, Checked(c.windMode == WIND_WEEK));
    EnableMenuItem(c.popupMenu, CMD_YEAR_SPRING, Enabled(c.yearItemEnabled == 1));
    CheckMenuItem(c.popupMenu, CMD_YEAR_SPRING, Checked(c.windMode == WIND_YEAR));
}

// Client coordinates of the clock window; the left edge of the menu goes there, and the
// left button chooses.
void TrackPopupAt(HWND hwnd, int clientX, int clientY) {
    POINT p{clientX, clientY};
    ClientToScreen(hwnd, &p);
    TrackPopupMenu(clockState.popupMenu, 0, p.x, p.y, 0, hwnd, nullptr);
}

void ToggleTopMost(HWND hwnd) {
    clockState.topMost = clockState.topMost ? 0 : 1;  // any non-zero value is on
    SetWindowPos(hwnd, clockState.topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_TOPMOST_SHOW);
    CheckMenuItem(clockState.systemMenu, CMD_TOPMOST, Checked(clockState.topMost != 0));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void OpenColorDialog(HWND hwnd) {
    if (clockState.colorDialogOpen != 0) return;
    clockState.colorDialog = CreateDialog(clockState.appInstance, "ColorDlg", hwnd, ColorDlgProc);
}

void WipeFace(HWND hwnd) {
    clockState.gomi = 0;
    clockState.clsTime = ComputerTimeOnScale();
    SaveWindowSettings();
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Commands 31 and 32: each switches its own mode on, or off when it is the one running.
void ToggleSpring(int16_t modeBit, int32_t capacity) {
    clockState.windMode = static_cast<int16_t>((clockState.windMode & modeBit) ^ modeBit);
    clockState.nejiCapacity = clockState.windMode == modeBit ? capacity : NEJI_CAPACITY_NORMAL;
}

LRESULT RestoreToSavedRectangle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsIconic(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
    DefWindowProc(hwnd, message, wParam, lParam);
    MoveWindow(hwnd, clockState.xPosi, clockState.yPosi, clockState.xSize, clockState.ySize, TRUE);
    return 0;
}

}  // namespace

DWORD StyleOfFrame(int16_t frameStyle) {
    switch (frameStyle) {
    case FRAME_STANDARD: return FRAME_STYLE_STANDARD;
    case FRAME_SIZING_BORDER: return FRAME_STYLE_BORDER;
    default: return FRAME_STYLE_NONE;
    }
}

bool TranslateCommandKey(HWND hwnd, WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_ESCAPE: CycleFrameStyle(hwnd); return true;
    case VK_INSERT: OpenPopupMenuFromKey(hwnd); return true;
    default: return false;
    }
}

void StartDrag(HWND hwnd, LPARAM lParam) {
    if (clockState.frameStyle == FRAME_STANDARD) return;
    RECT outer;
    GetWindowRect(hwnd, &outer);
    if (!FitsSizeTest(outer)) return;
    DefWindowProc(hwnd, WM_SYSCOMMAND, DRAG_COMMAND, lParam);
}

void CycleFrameStyle(HWND hwnd) {
    clockState.frameStyle = static_cast<int16_t>((clockState.frameStyle + 1) % FRAME_KIND_COUNT);
    const bool maximized = IsZoomed(hwnd);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(StyleOfFrame(clockState.frameStyle)));
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RECOMPUTE_FRAME);
    ShowWindow(hwnd, maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
}

void OpenPopupMenu(HWND hwnd, LPARAM lParam) {
    PreparePopupMenu();
    TrackPopupAt(hwnd, SignedLowWord(lParam), SignedHighWord(lParam));
}

// A key message's lParam holds the repeat count and the scan code, not a point: the menu
// opens at the client area's top-left corner instead, over the clock whatever its frame.
void OpenPopupMenuFromKey(HWND hwnd) {
    PreparePopupMenu();
    TrackPopupAt(hwnd, 0, 0);
}

LRESULT RunCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    for (const ModalCommand& modal : MODAL_COMMANDS) {
        if (wParam == modal.id) {
            DialogBox(clockState.appInstance, modal.templateName, hwnd, modal.procedure);
            return 0;
        }
    }
    switch (wParam) {
    case CMD_EXIT: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
    case CMD_COLOR: OpenColorDialog(hwnd); return 0;
    case CMD_TOPMOST: ToggleTopMost(hwnd); return 0;
    case CMD_WIPE: WipeFace(hwnd); return 0;
    case CMD_WEEK_SPRING: ToggleSpring(WIND_WEEK, NEJI_CAPACITY_WEEK); return 0;
    case CMD_YEAR_SPRING: ToggleSpring(WIND_YEAR, NEJI_CAPACITY_YEAR); return 0;
    case SC_RESTORE: return RestoreToSavedRectangle(hwnd, message, wParam, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void ExtendSystemMenu(HWND hwnd) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    clockState.systemMenu = menu;
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, CMD_WIND, "Wind ...");
    AppendMenu(menu, MF_STRING, CMD_ADJUST, "Adjust time ...");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, CMD_ALARM, "Set A&larm...");
    AppendMenu(menu, MF_STRING, CMD_TIMER, "Set &Timer...");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | (clockState.topMost ? MF_CHECKED : MF_UNCHECKED), CMD_TOPMOST, "Alway on &top");
    if (!GetSystemMetrics(SM_KEEPABOVE)) EnableMenuItem(menu, CMD_TOPMOST, MF_BYCOMMAND | MF_GRAYED);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, CMD_ABOUT, "&About Horovane ...");
}
