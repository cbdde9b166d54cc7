// Where the focus goes in a dialog: back to the control that had it when a box opened over
// the dialog closes (however that control got it), away with the activation and back with
// it, and onto the checked button of a radio group that Tab enters.
#include <gtest/gtest.h>

#include "platform/user/dialog.h"
#include "tests/platform/user/dialog_test_support.h"

namespace {

using namespace dialog_test;
using platform::host::EventKind;
using testing_support::PlatformRun;
using testing_support::PrivateEnvironment;

// Opens a dialog on the headless host and checks which control holds the focus after a box above
// it closes, after the host takes activation away and returns it, and after Tab or an arrow in a
// radio group. The Open button's command makes FocusDlgProc run the box chosen in
// focus_record.opener, so a second modal loop runs nested inside the first one's WM_COMMAND. Both
// records are globals that SetUp clears; the table tests call it again for each row, and the
// opener has to be set after that and before the button is pressed.
constexpr int ID_FIELD = 20;
constexpr int ID_OPEN = 21;   // opens a box over the dialog
constexpr int ID_OTHER = 22;
// The ids must stay consecutive, because CheckRadioButton takes a first and last id and the tests
// reach a button as ID_RADIO plus its index.
constexpr int ID_RADIO = 30;  // three radio buttons, 30..32, after OK
constexpr int RADIOS = 3;

enum class Opener { dialog, message_box, open_dialog };

struct FocusRecord {
    Opener opener = Opener::dialog;
    int opened = 0;      // boxes the Open button opened and that closed again
    int kill_focus = 0;  // WM_KILLFOCUS heard by the field
};
FocusRecord focus_record;

// A field that takes the focus when clicked, as an edit does.
LRESULT FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS;
    // DefWindowProc doesn't move the focus on a click, so the field has to take it itself.
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_KILLFOCUS: ++focus_record.kill_focus; return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Returning TRUE for WM_INITDIALOG lets the dialog manager focus the first tab stop, here Cancel.
// The box ends on IDCANCEL, which Esc sends too.
BOOL InnerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && wParam == IDCANCEL) EndDialog(dialog, IDCANCEL);
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

// Each of the three calls blocks until its box has closed, so the count at the end rises on
// closing and not on opening.
void OpenBoxOver(HWND dialog) {
    switch (focus_record.opener) {
    case Opener::dialog: DialogBox(platform::program_instance(), "InnerBox", dialog, InnerDlgProc); break;
    case Opener::message_box: MessageBox(dialog, "Over the dialog", "Box", MB_OKCANCEL); break;
    case Opener::open_dialog: {
        char file[256] = "";
        OPENFILENAME ofn;
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = dialog;
        // The filter is a list ended by two nulls: the one written at the end and the one the
        // literal adds.
        ofn.lpstrFilter = "All\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        // The tests leave this dialog with Esc, so the result is not needed; what matters is that
        // the call has returned.
        GetOpenFileName(&ofn);
        break;
    }
    }
    ++focus_record.opened;
}

BOOL FocusDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    // The handle is stored before the modal loop starts, since the test finds the controls through
    // it. TRUE leaves the initial focus to the dialog manager.
    case WM_INITDIALOG: record.dialog = dialog; return TRUE;
    case WM_COMMAND:
        if (wParam == ID_OPEN) OpenBoxOver(dialog);
        if (wParam == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return TRUE;
    default: return FALSE;
    }
}

platform::DialogResource FocusBox() {
    WNDCLASS wc;
    wc.lpfnWndProc = FieldProc;
    wc.lpszClassName = "FIELD";
    RegisterClass(&wc);
    platform::DialogResource d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    d.x = 10;
    d.y = 10;
    d.width = 160;
    d.height = 90;
    d.caption = "Focus box";
    // There are five groups: the field; Open and Other; OK; the three radio buttons; Cancel.
    // Cancel's WS_GROUP is what ends the radio group, and without it the arrows would run on into
    // Cancel. Of the radio buttons only One is a tab stop in the template, and OK and Cancel sit
    // directly before and after the group, so one Tab from either side enters it.
    d.items = {
        {"FIELD", "", ID_FIELD, 4, 4, 40, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
        {"BUTTON", "&Open", ID_OPEN, 50, 4, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
        {"BUTTON", "Ot&her", ID_OTHER, 96, 4, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        {"BUTTON", "OK", IDOK, 4, 24, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {"BUTTON", "One", ID_RADIO, 4, 42, 60, 10, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
        {"BUTTON", "Two", ID_RADIO + 1, 4, 54, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
        {"BUTTON", "Three", ID_RADIO + 2, 4, 66, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 100, 70, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
    };
    return d;
}

platform::DialogResource InnerBox() {
    platform::DialogResource d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    d.width = 80;
    d.height = 40;
    d.caption = "Inner box";
    d.items = {{"BUTTON", "Cancel", IDCANCEL, 4, 4, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON}};
    return d;
}

class DialogFocus : public ::testing::Test {
protected:
    void SetUp() override {
        record = Record{};
        focus_record = FocusRecord{};
    }
    // Works only once the dialog has had WM_INITDIALOG, as the lookup goes through the recorded
    // handle.
    HWND item(int id) const { return GetDlgItem(record.dialog, id); }
    std::unique_ptr<PlatformRun> OpenFocusBox() {
        return std::make_unique<PlatformRun>([] {
            platform::register_dialog("FocusBox", FocusBox());
            platform::register_dialog("InnerBox", InnerBox());
            DialogBox(platform::program_instance(), "FocusBox", CreateOwner(), FocusDlgProc);
            return 0;
        });
    }
    // Injects the event without settling, so a caller that examines the dialog after a release has
    // to settle first.
    void Shift(PlatformRun& run, bool down) {
        run.host().inject(Key(down ? EventKind::key_down : EventKind::key_up, VK_SHIFT));
    }
    PrivateEnvironment environment_;
};

TEST_F(DialogFocus, ABoxClosingGivesTheFocusBackToTheControlThatHadIt) {
    struct Case {
        const char* situation;
        Opener opener;
        bool by_mouse;  // the Open button gets the focus by a click, else by its mnemonic
    };
    const Case cases[] = {
        {"a dialog, opened by a click", Opener::dialog, true},
        {"a dialog, opened by the keyboard", Opener::dialog, false},
        {"a message box, opened by a click", Opener::message_box, true},
        {"a message box, opened by the keyboard", Opener::message_box, false},
        {"the Open dialog, opened by a click", Opener::open_dialog, true},
        {"the Open dialog, opened by the keyboard", Opener::open_dialog, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Clears what the row before left in the records. The opener is set after it, because the
        // reset puts it back to Opener::dialog.
        SetUp();
        focus_record.opener = c.opener;
        auto run = OpenFocusBox();
        // The keyboard first leaves the focus on another button, which a click must replace.
        PressKey(*run, 'H', true);
        // FocusDlgProc does nothing on Other's command, so the mnemonic's one lasting effect is
        // the focus.
        ASSERT_EQ(GetFocus(), item(ID_OTHER));
        if (c.by_mouse) {
            Click(*run, record.dialog, item(ID_OPEN));
        } else {
            PressKey(*run, 'O', true);
        }
        ASSERT_NE(GetActiveWindow(), record.dialog) << "the box is open over the dialog";
        PressKey(*run, VK_ESCAPE);
        // Already 1 here means the first box has closed and its call has returned.
        ASSERT_EQ(focus_record.opened, 1);
        EXPECT_EQ(GetActiveWindow(), record.dialog);
        EXPECT_EQ(GetFocus(), item(ID_OPEN));
        // Goes beyond GetFocus and shows that keys really arrive at Open. The count stays at 1
        // while the second box is open and becomes 2 when the next Esc closes it.
        PressKey(*run, VK_SPACE);
        EXPECT_EQ(focus_record.opened, 1) << "Space opened the box again";
        EXPECT_NE(GetActiveWindow(), record.dialog);
        PressKey(*run, VK_ESCAPE);
        EXPECT_EQ(focus_record.opened, 2);
    }
}

TEST_F(DialogFocus, DeactivationTakesTheFocusAwayAndActivationGivesTheSameControlBack) {
    auto run = OpenFocusBox();
    // Two clicks, so that the control focused last differs from the one before it and a restore to
    // the wrong one would show.
    Click(*run, record.dialog, item(ID_OTHER));
    Click(*run, record.dialog, item(ID_FIELD));
    ASSERT_EQ(GetFocus(), item(ID_FIELD));
    // The field had the focus when the dialog opened and lost it to the click on Other, so the
    // count starts again to cover the deactivation alone.
    focus_record.kill_focus = 0;
    platform::host::Event e;
    e.window = HostWindowOf(*run, record.dialog);
    e.kind = EventKind::focus_lost;
    run->host().inject(e);
    run->settle();
    EXPECT_EQ(GetFocus(), nullptr) << "another program is active";
    EXPECT_EQ(focus_record.kill_focus, 1) << "the field heard it lose the focus";
    e.kind = EventKind::focus_gained;
    run->host().inject(e);
    run->settle();
    EXPECT_EQ(GetActiveWindow(), record.dialog);
    EXPECT_EQ(GetFocus(), item(ID_FIELD)) << "the field clicked last, not the button before it";
}

TEST_F(DialogFocus, TabIntoARadioGroupLandsOnItsCheckedButton) {
    struct Case {
        const char* situation;
        int checked;  // index of the checked button, -1 for none
        bool back;    // Shift+Tab from Cancel, else Tab from OK
        int expected; // index of the button that gets the focus
    };
    const Case cases[] = {
        {"Tab, the last checked", 2, false, 2},
        {"Shift+Tab, the last checked", 2, true, 2},
        {"Tab, the first checked", 0, false, 0},
        {"Tab, the middle checked", 1, false, 1},
        {"Shift+Tab, the middle checked", 1, true, 1},
        {"Tab, none checked: the group's tab stop", -1, false, 0},
        {"Shift+Tab, none checked: the group's tab stop", -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        SetUp();
        auto run = OpenFocusBox();
        // Checks one button and clears the rest of the range: index 1 checks id 31 among 30 to 32.
        // With -1 the call is skipped and all three stay unchecked.
        if (c.checked >= 0) CheckRadioButton(record.dialog, ID_RADIO, ID_RADIO + RADIOS - 1, ID_RADIO + c.checked);
        // Starts next to the group, on Cancel for Shift+Tab and on OK for Tab, so a single press
        // enters it.
        SetFocus(item(c.back ? IDCANCEL : IDOK));
        if (c.back) Shift(*run, true);
        PressKey(*run, VK_TAB);
        if (c.back) Shift(*run, false);
        run->settle();  // the release wakes the program: let it stand again before looking
        EXPECT_EQ(GetFocus(), item(ID_RADIO + c.expected));
        for (int i = 0; i < RADIOS; ++i) {
            // With checked at -1 no index matches, so all three must read 0 although the first
            // button has the focus.
            EXPECT_EQ(IsDlgButtonChecked(record.dialog, ID_RADIO + i), i == c.checked ? 1u : 0u)
                << "Tab checks nothing";
        }
    }
}

TEST_F(DialogFocus, TheArrowsStillMoveWithinTheRadioGroupFromTheCheckedButton) {
    auto run = OpenFocusBox();
    // Checks the middle button, id 31, so Tab lands there and not on the group's first button.
    CheckRadioButton(record.dialog, ID_RADIO, ID_RADIO + RADIOS - 1, ID_RADIO + 1);
    SetFocus(item(IDOK));
    PressKey(*run, VK_TAB);
    // Down goes from 31 to 32 and checks it, unlike Tab, which moves the focus alone. The next
    // Down finds no further button in the group and returns to 30.
    PressKey(*run, VK_DOWN);
    EXPECT_EQ(GetFocus(), item(ID_RADIO + 2));
    EXPECT_EQ(IsDlgButtonChecked(record.dialog, ID_RADIO + 2), 1u);
    PressKey(*run, VK_DOWN);
    EXPECT_EQ(GetFocus(), item(ID_RADIO)) << "round within the group";
    PressKey(*run, VK_TAB);
    EXPECT_EQ(GetFocus(), item(IDCANCEL)) << "Tab leaves the group";
}

}  // namespace
