// The dialog keyboard interface: Tab and Shift+Tab over the tab stops, arrows within a
// group, Enter for the default button, Esc for IDCANCEL, and & mnemonics.
#include <strings.h>

#include <algorithm>
#include <cctype>

#include "platform/user/controls.h"
#include "platform/user/dialog.h"

using namespace platform;
using namespace platform::user;

namespace {

// Class names match without regard to case, as in Windows. A handle with no window or no class is
// simply false, so callers need no check first.
bool class_is(HWND hwnd, const char* name) {
    Window* w = find_window(hwnd);
    return w && w->window_class && strcasecmp(w->window_class->name.c_str(), name) == 0;
}

// The control of the dialog that holds the focus, or the focus's ancestor among them.
HWND focused_control(HWND dialog) {
    // The focus may sit in a window nested inside a control, so this climbs until the parent is
    // the dialog. Focus on the dialog itself, or outside it, gives null.
    for (HWND h = GetFocus(); h && h != dialog; h = GetParent(h)) {
        if (GetParent(h) == dialog) return h;
    }
    return nullptr;
}

int index_of(const std::vector<HWND>& controls, HWND control) {
    auto it = std::find(controls.begin(), controls.end(), control);
    return it == controls.end() ? -1 : static_cast<int>(it - controls.begin());
}

// Enter: the focused push button, else the default button, else IDOK.
void press_enter(HWND dialog) {
    const HWND focus = focused_control(dialog);
    const LRESULT code = focus ? SendMessage(focus, WM_GETDLGCODE, 0, 0) : 0;
    int id = IDOK;
    // Either flag marks a push button, and a focused one beats the dialog's default.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        id = GetDlgCtrlID(focus);
    } else if (const DWORD def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0)); HIWORD(def) == DC_HASDEFID) {
        id = LOWORD(def);
    }
    const HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows Enter with a beep. When no control has the id, the command still
    // goes out with a null button, so a dialog without an OK button gets IDOK.
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    send_command(dialog, id, button, BN_CLICKED);
}

// Tab into a group of radio buttons lands on its checked button, not on the tab stop that
// starts the group; a group with none checked keeps the tab stop.
HWND checked_radio_of(HWND dialog, HWND control) {
    if (!control || !(SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) return control;
    for (HWND c : dialog_group(dialog, control)) {
        if (can_focus(c) && (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
            SendMessage(c, BM_GETCHECK, 0, 0) == 1) {
            return c;
        }
    }
    return control;
}

bool handle_key(HWND dialog, const MSG& msg) {
    const LRESULT code = SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, 0);
    // Asked before the switch, so a control that wants every key also keeps Enter and Esc. False
    // sends the key on to the control through IsDialogMessage.
    if (code & DLGC_WANTALLKEYS) return false;
    const HWND focus = focused_control(dialog);
    switch (msg.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        const bool back = GetKeyState(VK_SHIFT) < 0;
        focus_control(dialog, checked_radio_of(dialog, GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE)));
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
        const HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
        // The arrow is used up even when there is nowhere to go, including when no control has the
        // focus.
        if (!next || next == focus) return true;
        focus_control(dialog, next);
        // Among radio buttons the choice follows the focus; other controls are only focused.
        if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) click_button(next);
        return true;
    }
    case VK_RETURN: press_enter(dialog); return true;
    case VK_ESCAPE: send_command(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL), BN_CLICKED); return true;
    default: return false;
    }
}

// A mnemonic: a static's focuses the next tab stop after it; a button's focuses and clicks it.
bool handle_mnemonic(HWND dialog, const MSG& msg, bool alt) {
    // With Alt the letter is a mnemonic whatever has the focus. Without it, a control that takes
    // characters, such as an edit, keeps its typing.
    if (!alt) {
        const LRESULT code = SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, 0);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
    }
    const char wanted = static_cast<char>(std::toupper(msg.wParam & 0xFF));
    // Space and control characters are no mnemonics and go on to the window they were meant for.
    if (wanted <= ' ') return false;
    const std::vector<HWND> controls = dialog_controls(dialog);
    const int n = static_cast<int>(controls.size());
    const int start = index_of(controls, focused_control(dialog));
    for (int step = 1; step <= n; ++step) {
        // The search starts after the focused control and reaches that one last, so controls
        // sharing a letter take turns. With 5 controls and the focus at 2 the order is 3, 4, 0, 1,
        // 2; with no focus, start is -1 and the first index is 0.
        const HWND c = controls[static_cast<size_t>((start + step + n) % n)];
        Window* w = find_window(c);
        if (!w || !IsWindowVisible(c) || mnemonic_of(w->text) != wanted) continue;
        const bool is_static = class_is(c, "STATIC");
        // Such a static shows its & as plain text, so it has no mnemonic.
        if (is_static && (w->style & SS_NOPREFIX)) continue;
        const bool is_group = class_is(c, "BUTTON") && (w->style & BS_TYPEMASK) == BS_GROUPBOX;
        if (is_static || is_group) {
            // The first control after the label that can take the focus.
            const int at = index_of(controls, c);
            // This search doesn't wrap. If nothing after the label can take the focus, the key
            // still counts as handled.
            for (int k = at + 1; k < n; ++k) {
                if ((style_of(controls[k]) & WS_TABSTOP) && can_focus(controls[k])) {
                    focus_control(dialog, controls[k]);
                    break;
                }
            }
            return true;
        }
        // Passing over a disabled control lets a later one with the same letter answer.
        if (!IsWindowEnabled(c)) continue;
        focus_control(dialog, c);
        if (class_is(c, "BUTTON")) click_button(c);
        return true;
    }
    return false;
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !class_data<DialogData>(dialog)) return FALSE;
    // Messages for other windows, such as the owner's, are refused, and the caller must dispatch
    // them itself.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (handle_key(dialog, *msg)) return TRUE;
        break;
    case WM_CHAR:
        if (handle_mnemonic(dialog, *msg, false)) return TRUE;
        break;
    case WM_SYSCHAR:
        if (handle_mnemonic(dialog, *msg, true)) return TRUE;
        break;
    default: break;
    }
    // TRUE means the message is already dispatched, so the caller must not do it again.
    // Translating here turns an unused WM_KEYDOWN into the WM_CHAR that comes back for the
    // mnemonic search.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> controls = dialog_controls(dialog);
    const int n = static_cast<int>(controls.size());
    const int at = index_of(controls, control);
    for (int step = 1; step <= n; ++step) {
        // Adding n * 2 keeps the index from going negative: from 0 of 5, one step back is (0 - 1 +
        // 10) % 5 = 4. An unknown or null control starts at the first control, or at the last when
        // going back.
        const int i = at < 0 ? (previous ? n - step : step - 1) : (at + (previous ? -step : step) + n * 2) % n;
        const HWND c = controls[static_cast<size_t>(i)];
        if ((style_of(c) & WS_TABSTOP) && can_focus(c)) return c;
    }
    return control;
}

namespace platform::user {

std::vector<HWND> dialog_group(HWND dialog, HWND control) {
    const std::vector<HWND> controls = dialog_controls(dialog);
    const int at = index_of(controls, control);
    // GetNextDlgGroupItem relies on this empty result to hand back a control that isn't in the
    // dialog.
    if (at < 0) return {};
    // The group runs from the last WS_GROUP control at or before this one to the next.
    int first = at;
    while (first > 0 && !(style_of(controls[first]) & WS_GROUP)) --first;
    // With WS_GROUP on controls 0 and 3 of 6, control 4 gives first 3 and last 5, and control 1
    // gives 0 and 2.
    int last = at;
    while (last + 1 < static_cast<int>(controls.size()) && !(style_of(controls[last + 1]) & WS_GROUP)) ++last;
    return {controls.begin() + first, controls.begin() + last + 1};
}

}  // namespace platform::user

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> group = dialog_group(dialog, control);
    const int at = index_of(group, control);
    if (at < 0) return control;
    const int size = static_cast<int>(group.size());
    // Stopping short of size leaves out the starting control, which is returned below if no other
    // qualifies. The walk wraps inside the group.
    for (int step = 1; step < size; ++step) {
        const HWND c = group[static_cast<size_t>((at + (previous ? -step : step) + size * 2) % size)];
        // Statics are passed over, so a label inside the group never gets the focus from an arrow
        // key.
        if (can_focus(c) && !(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return c;
    }
    return control;
}
