// What the control tests share: a test template with every control kind the dialogs use,
// a procedure that writes down each notification in order, and the mouse through the host.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime.h"
#include "platform/user/dialog_resources.h"
#include "platform/user/resources.h"
#include "platform/win16.h"
#include "tests/platform/user/dialog_test_support.h"

namespace controls_test {

constexpr int ID_STYLE_GROUP = 300;
constexpr int ID_LEFT = 21;     // automatic radio buttons 21-23, a plain one 24
constexpr int ID_CENTRE = 22;
constexpr int ID_RIGHT = 23;
constexpr int ID_OTHER = 24;
constexpr int ID_BOLD = 11;     // automatic check box
constexpr int ID_ITALIC = 12;   // plain check box: only notifies
constexpr int ID_VALUE_LABEL = 13;
constexpr int ID_VBAR = 31;     // 20 x 120 pixels
constexpr int ID_HBAR = 32;     // 120 x 20 pixels
constexpr int ID_SPIN = 33;     // 18 x 32 pixels: arrows only
constexpr int ID_CAPTION = 14;  // centred static
constexpr int ID_NOTE = 15;     // right-aligned static
constexpr int ID_FRAME = 16;
constexpr int ID_LINE = 17;
constexpr int ID_OFF = 18;      // disabled automatic check box
constexpr int ID_ICON = 19;

// A 32 x 32 icon: a blue ring with a red bar across, the rest transparent.
inline const char* const TEST_ICON[32] = {
    "..........cccccccccccc..........", "........cccccccccccccccc........", "......cccc............cccc......",
    ".....ccc................ccc.....", "....ccc..................ccc....", "...cc......................cc...",
    "..ccc......................ccc..", "..cc........................cc..", ".cc..........................cc.",
    ".cc..........................cc.", "cc............................cc", "cc............................cc",
    "cc............................cc", "cc9999999999999999999999999999cc", "cc9999999999999999999999999999cc",
    "cc9999999999999999999999999999cc", "cc9999999999999999999999999999cc", "cc9999999999999999999999999999cc",
    "cc............................cc", "cc............................cc", "cc............................cc",
    "cc............................cc", ".cc..........................cc.", ".cc..........................cc.",
    "..cc........................cc..", "..ccc......................ccc..", "...cc......................cc...",
    "....ccc..................ccc....", ".....ccc................ccc.....", "......cccc............cccc......",
    "........cccccccccccccccc........", "..........cccccccccccc..........",
};
inline constexpr uint32_t TEST_ICON_PALETTE[16] = {0x000000, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0xFF0000, 0, 0, 0x0000FF, 0, 0, 0xFFFFFF};

inline platform::DialogResource ControlBox() {
    platform::DialogResource d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.x = 10;
    d.y = 10;
    d.width = 204;
    d.height = 112;
    d.caption = "Controls";
    d.font_name = "System";
    d.font_size = 10;
    const DWORD V = WS_VISIBLE;
    const DWORD T = WS_TABSTOP;
    const DWORD G = WS_GROUP;
    d.items = {
        {"BUTTON", "&Style", ID_STYLE_GROUP, 4, 2, 80, 64, V | G | BS_GROUPBOX},
        {"BUTTON", "&Left", ID_LEFT, 10, 12, 60, 12, V | G | T | BS_AUTORADIOBUTTON},
        {"BUTTON", "&Centre", ID_CENTRE, 10, 24, 60, 12, V | BS_AUTORADIOBUTTON},
        {"BUTTON", "&Right", ID_RIGHT, 10, 36, 60, 12, V | BS_AUTORADIOBUTTON},
        {"BUTTON", "&Other", ID_OTHER, 10, 48, 60, 12, V | BS_RADIOBUTTON},
        {"BUTTON", "&Bold", ID_BOLD, 90, 2, 50, 12, V | G | T | BS_AUTOCHECKBOX},
        {"BUTTON", "&Italic", ID_ITALIC, 90, 14, 50, 12, V | T | BS_CHECKBOX},
        {"BUTTON", "O&ff", ID_OFF, 145, 2, 50, 12, V | T | WS_DISABLED | BS_AUTOCHECKBOX},
        {"STATIC", "&Value:", ID_VALUE_LABEL, 90, 28, 30, 8, V | G | SS_LEFT},
        {"SCROLLBAR", "", ID_VBAR, 124, 28, 10, 60, V | G | T | SBS_VERT},
        {"SCROLLBAR", "", ID_SPIN, 140, 28, 9, 16, V | G | T | SBS_VERT},
        {"SCROLLBAR", "", ID_HBAR, 140, 76, 60, 10, V | G | T | SBS_HORZ},
        {"STATIC", "Mid", ID_CAPTION, 154, 28, 40, 8, V | G | SS_CENTER},
        {"STATIC", "End", ID_NOTE, 154, 40, 40, 8, V | G | SS_RIGHT},
        {"STATIC", "", ID_FRAME, 154, 52, 40, 20, V | SS_BLACKFRAME},
        {"STATIC", "", ID_LINE, 4, 90, 192, 1, V | SS_BLACKRECT},
        {"STATIC", "TestIcon", ID_ICON, 96, 52, 18, 20, V | SS_ICON},
        {"BUTTON", "OK", IDOK, 4, 94, 40, 14, V | G | T | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 48, 94, 40, 14, V | T | BS_PUSHBUTTON},
    };
    return d;
}

// The template and its icon, for the program's thread before the dialog opens.
inline void RegisterControlBox() {
    platform::register_dialog("ControlBox", ControlBox());
    platform::register_icon("TestIcon", TEST_ICON, TEST_ICON_PALETTE);
}

// Every notification the dialog procedure heard, in order: "C21:0" is WM_COMMAND from 21
// with BN_CLICKED, "V31:1" WM_VSCROLL from 31 with SB_LINEDOWN, "H32:5@7" a thumb code with
// its position.
struct Heard {
    std::vector<std::string> events;
    HWND dialog;
    HBRUSH tile;           // answered for CTLCOLOR_BTN, _DLG and _STATIC when set
    bool transparent = true;
    bool follow = false;   // scroll bars: set the position each code asks for, range 0-20
};
inline Heard heard;

inline std::string Describe(char kind, int id, int code, int position = -1) {
    std::string s = std::string(1, kind) + std::to_string(id) + ":" + std::to_string(code);
    if (position >= 0) s += "@" + std::to_string(position);
    return s;
}

// What a procedure that moves its bars does with the codes (Home/End go to the ends).
inline void Follow(HWND bar, WPARAM code, int position) {
    int p = GetScrollPos(bar, SB_CTL);
    switch (code) {
    case SB_LINEUP: p -= 1; break;
    case SB_LINEDOWN: p += 1; break;
    case SB_PAGEUP: p -= 5; break;
    case SB_PAGEDOWN: p += 5; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: p = position; break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = 20; break;
    default: return;
    }
    SetScrollPos(bar, SB_CTL, p, TRUE);
}

inline BOOL HearingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        heard.dialog = dialog;
        if (heard.follow) {
            for (int id : {ID_VBAR, ID_HBAR}) SetScrollRange(GetDlgItem(dialog, id), SB_CTL, 0, 20, FALSE);
        }
        return TRUE;
    case WM_COMMAND:
        heard.events.push_back(Describe('C', wParam, HIWORD(static_cast<DWORD>(lParam))));
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam);
        return TRUE;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const HWND bar(HIWORD(static_cast<DWORD>(lParam)));
        const int position = wParam == SB_THUMBTRACK || wParam == SB_THUMBPOSITION
                                 ? LOWORD(static_cast<DWORD>(lParam))
                                 : -1;
        heard.events.push_back(Describe(message == WM_VSCROLL ? 'V' : 'H', GetDlgCtrlID(bar), wParam, position));
        if (heard.follow) Follow(bar, wParam, position);
        return TRUE;
    }
    case WM_CTLCOLOR: {
        const WORD type = HIWORD(static_cast<DWORD>(lParam));
        if (!heard.tile || (type != CTLCOLOR_BTN && type != CTLCOLOR_DLG && type != CTLCOLOR_STATIC)) return FALSE;
        if (heard.transparent) SetBkMode(HDC(wParam), TRANSPARENT);
        if (LOWORD(static_cast<DWORD>(lParam)) == GetDlgItem(dialog, ID_BOLD).value) {
            SetTextColor(HDC(wParam), RGB(255, 0, 0));
        }
        return static_cast<BOOL>(heard.tile.value);
    }
    default: return FALSE;
    }
}

// A pointer event at a point of a control (its client coordinates), through the host.
inline void Mouse(testing_support::PlatformRun& run, HWND control, platform::host::EventKind kind, int x, int y) {
    const HWND top = GetParent(control);
    RECT outer;
    GetWindowRect(top, &outer);
    POINT p{x, y};
    ClientToScreen(control, &p);
    platform::host::Event e;
    e.window = dialog_test::HostWindowOf(run, top);
    e.kind = kind;
    e.x = p.x - outer.left;
    e.y = p.y - outer.top;
    run.host().inject(e);
    run.settle();
}

inline void Press(testing_support::PlatformRun& run, HWND c, int x, int y) {
    Mouse(run, c, platform::host::EventKind::button_down, x, y);
}
inline void Release(testing_support::PlatformRun& run, HWND c, int x, int y) {
    Mouse(run, c, platform::host::EventKind::button_up, x, y);
}
inline void MoveTo(testing_support::PlatformRun& run, HWND c, int x, int y) {
    Mouse(run, c, platform::host::EventKind::mouse_move, x, y);
}
inline void ClickAt(testing_support::PlatformRun& run, HWND c, int x, int y) {
    Press(run, c, x, y);
    Release(run, c, x, y);
}

// Opens the test template modally over an owner; what the procedure heard is in heard.
class ControlBoxTest : public ::testing::Test {
protected:
    using Events = std::vector<std::string>;
    void SetUp() override { heard = Heard{}; }

    std::unique_ptr<testing_support::PlatformRun> Open() {
        return std::make_unique<testing_support::PlatformRun>([] {
            RegisterControlBox();
            HWND owner = dialog_test::CreateOwner();
            DialogBox(platform::program_instance(), "ControlBox", owner, HearingDlgProc);
            return 0;
        });
    }
    HWND Item(int id) { return GetDlgItem(heard.dialog, id); }
    Events Take() { return std::exchange(heard.events, {}); }

    testing_support::PrivateEnvironment environment_;
};

}  // namespace controls_test
