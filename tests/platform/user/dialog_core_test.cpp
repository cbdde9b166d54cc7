// The dialog manager's core on the headless host: templates become child windows at their
// pixel rectangles, the keyboard interface, the modal loop and its owner, failures, leaks.
#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "platform/user/dialog.h"
#include "tests/platform/user/dialog_test_support.h"

namespace {

using namespace dialog_test;
using platform::host::EventKind;
using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

// Opens a modal dialog from an in-memory template on a headless host, drives it with injected
// keys, clicks and time, and checks geometry, focus, commands, ownership and GDI object counts.
// OpenTestBox registers the template, creates the owner and enters DialogBox inside the
// PlatformRun callback; the test body then carries on while that modal loop is still running. The
// dialog procedure reports through the global record, which SetUp clears, so a test that needs
// other behaviour sets record.end_on before it opens the box.
constexpr int ID_FIELD = 20;
constexpr int ID_WIND = 14;
constexpr int ID_HELP = 15;
constexpr int ID_LABEL = 100;
constexpr int ID_AREA = 101;

// A control that wants characters, standing in for an edit field.
LRESULT FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Claiming characters alone leaves Tab, Enter and Esc to the dialog manager, and the tests
    // press these while the field has the focus.
    if (message == WM_GETDLGCODE) return DLGC_WANTCHARS;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers the FIELD class along with building the template, because DialogBox can't create the
// field without it. A program that builds two templates registers the class twice, and the result
// is ignored.
platform::DialogResource TestBox(const char* font = "System") {
    WNDCLASS wc;
    wc.lpfnWndProc = FieldProc;
    wc.lpszClassName = "FIELD";
    RegisterClass(&wc);
    platform::DialogResource d;
    // DS_SETFONT marks the template as carrying its own font, which is what makes the font name
    // and size below count.
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    // Position and size are in dialog units, which come out as two pixels each: 120 x 60 becomes a
    // client area of 240 x 120, and 20, 40 becomes an offset of 40, 80 from the owner's client
    // corner.
    d.x = 20;
    d.y = 40;
    d.width = 120;
    d.height = 60;
    d.caption = "Test box";
    d.font_name = font;
    d.font_size = 10;
    // The order of the items is the Tab order, and it also decides which control a static's
    // mnemonic leads to. WS_GROUP starts a group that runs until the next item with that style, so
    // the field is alone in its group while Wind, OK, Help and the last static share one. Moving
    // an item or its WS_GROUP changes what the Tab and arrow tests expect.
    d.items = {
        {"STATIC", "&Name:", ID_LABEL, 4, 4, 30, 8, WS_VISIBLE | SS_LEFT},
        {"FIELD", "", ID_FIELD, 36, 4, 40, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
        {"BUTTON", "&Wind", ID_WIND, 80, 4, 36, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {"BUTTON", "OK", IDOK, 4, 40, 36, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        {"BUTTON", "Help", ID_HELP, 44, 40, 36, 14, WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON},
        {"STATIC", "", ID_AREA, 84, 40, 30, 15, WS_VISIBLE | SS_CENTER},
    };
    return d;
}

class DialogCore : public ::testing::Test {
protected:
    // The record is a global and would otherwise carry commands and the dialog handle over from
    // the test before.
    void SetUp() override { record = Record{}; }
    PrivateEnvironment environment_;
    // Neither a command id used here nor DialogBox's failure value of -1, so a box that has not
    // yet returned can't be mistaken for one that has.
    int result_ = -100;
    HWND owner_;

    // Runs the test box modally over an owner on the program's thread.
    std::unique_ptr<PlatformRun> OpenTestBox() {
        // The callback writes to the fixture through this, so the run must be destroyed before the
        // fixture; the tests hold it in a local. DialogBox blocks here until the dialog ends, and
        // result_ keeps its initial value until then.
        return std::make_unique<PlatformRun>([this] {
            platform::register_dialog("TestBox", TestBox());
            owner_ = CreateOwner();
            result_ = DialogBox(platform::program_instance(), "TestBox", owner_, RecordingDlgProc);
            return 0;
        });
    }
};

TEST_F(DialogCore, ControlsSitAtTheirTemplateRectanglesInTwoPixelUnits) {
    auto run = OpenTestBox();
    const HWND dialog = record.dialog;
    ASSERT_TRUE(IsWindow(dialog));
    POINT owner_client{0, 0};
    ClientToScreen(owner_, &owner_client);
    RECT outer, client;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    EXPECT_EQ(outer.left, owner_client.x + 40) << "placed from the owner's client area";
    EXPECT_EQ(outer.top, owner_client.y + 80);
    EXPECT_EQ(client.right, 240) << "the template gives the client size";
    EXPECT_EQ(client.bottom, 120);
    // Control rectangles come back in screen coordinates. They are measured from the client
    // origin, since the outer corner would add the frame and caption to every offset.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    struct Expect {
        int id;
        RECT rect;  // dialog client coordinates
    };
    // Edges are the template's values doubled. Wind, at 80, 4 and 36 x 14, gives left 160, top 8,
    // right (80 + 36) * 2 = 232 and bottom (4 + 14) * 2 = 36.
    const Expect expected[] = {
        {ID_LABEL, {8, 8, 68, 24}},     {ID_FIELD, {72, 8, 152, 32}}, {ID_WIND, {160, 8, 232, 36}},
        {IDOK, {8, 80, 80, 108}},       {ID_HELP, {88, 80, 160, 108}}, {ID_AREA, {168, 80, 228, 110}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        const HWND control = GetDlgItem(dialog, e.id);
        ASSERT_TRUE(IsWindow(control));
        EXPECT_EQ(GetDlgCtrlID(control), e.id);
        EXPECT_EQ(GetParent(control), dialog);
        RECT r;
        GetWindowRect(control, &r);
        EXPECT_EQ(r.left - origin.x, e.rect.left);
        EXPECT_EQ(r.top - origin.y, e.rect.top);
        EXPECT_EQ(r.right - origin.x, e.rect.right);
        EXPECT_EQ(r.bottom - origin.y, e.rect.bottom);
    }
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_FIELD)) << "WM_INITDIALOG's TRUE focuses the first tab stop";
    char text[16];
    // The limit passed is 4 although the buffer holds 16, so the five characters of "&Wind" are
    // cut, and the ampersand counts as one of them.
    EXPECT_EQ(GetDlgItemText(dialog, ID_WIND, text, 4), 3) << "n - 1 characters and the terminator";
    EXPECT_STREQ(text, "&Wi");
}

TEST_F(DialogCore, TabAndShiftTabWalkTheEnabledTabStopsAndWrap) {
    auto run = OpenTestBox();
    const HWND d = record.dialog;
    PressKey(*run, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_WIND));
    PressKey(*run, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
    PressKey(*run, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_FIELD)) << "past the disabled Help, round to the start";
    // Shift goes down as an event of its own and stays down until the key_up below, so the Tab in
    // between is taken as Shift+Tab.
    run->host().inject(Key(EventKind::key_down, VK_SHIFT));
    PressKey(*run, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK)) << "Shift+Tab goes back, wrapping";
    run->host().inject(Key(EventKind::key_up, VK_SHIFT));
    // The focus is on OK. The next in its group are Help, which is disabled, and a static, so the
    // arrow wraps round to Wind and doesn't reach the field.
    PressKey(*run, VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_WIND)) << "an arrow stays within the group of Wind, OK and Help";
    EXPECT_TRUE(record.commands.empty());
}

// The stops Tab may land on in the test box: the field, Wind and OK (Help is disabled).
TEST_F(DialogCore, TabSkipsHiddenAndDisabledStopsAndStartsFromEitherEndWithNothingFocused) {
    struct Case {
        const char* situation;
        int hidden;    // a control hidden first, 0: none
        int disabled;  // a control disabled first, 0: none
        int focus;     // the control focused first, 0: none
        bool back;     // Shift+Tab
        int expected;
    };
    // The last row combines two obstacles: seen from the end, Help is disabled and OK is hidden,
    // which leaves Wind as the last stop.
    const Case cases[] = {
        {"Tab past a hidden stop", ID_WIND, 0, ID_FIELD, false, IDOK},
        {"Shift+Tab past a hidden stop", ID_WIND, 0, IDOK, true, ID_FIELD},
        {"Tab past a disabled stop", 0, ID_WIND, ID_FIELD, false, IDOK},
        {"Shift+Tab past a disabled stop", 0, ID_WIND, IDOK, true, ID_FIELD},
        {"Tab with nothing focused takes the first stop", 0, 0, 0, false, ID_FIELD},
        {"Shift+Tab with nothing focused takes the last stop", 0, 0, 0, true, IDOK},
        {"Shift+Tab with nothing focused past a hidden last stop", IDOK, 0, 0, true, ID_WIND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // A new program and dialog for each case, so a control hidden or disabled in one row is
        // back to normal in the next.
        auto run = OpenTestBox();
        const HWND d = record.dialog;
        if (c.hidden) ShowWindow(GetDlgItem(d, c.hidden), SW_HIDE);
        if (c.disabled) EnableWindow(GetDlgItem(d, c.disabled), FALSE);
        // The box opens with the focus on the field, so the rows with no focus have to clear it
        // explicitly.
        SetFocus(c.focus ? GetDlgItem(d, c.focus) : nullptr);
        run->settle();
        if (c.back) run->host().inject(Key(EventKind::key_down, VK_SHIFT));
        PressKey(*run, VK_TAB);
        if (c.back) run->host().inject(Key(EventKind::key_up, VK_SHIFT));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, c.expected));
    }
}

TEST_F(DialogCore, KeysAndClicksGiveOneCommandEach) {
    struct Case {
        const char* situation;
        int tabs;         // Tab presses before the key
        int vk;
        bool alt;
        int expected;
    };
    const Case cases[] = {
        {"Enter in a field sends the default button's id", 0, VK_RETURN, false, ID_WIND},
        {"Enter on a plain push button sends its own id", 2, VK_RETURN, false, IDOK},
        {"Esc sends IDCANCEL though no Cancel button exists", 0, VK_ESCAPE, false, IDCANCEL},
        {"Space on a focused button clicks it once", 2, VK_SPACE, false, IDOK},
        {"Alt and a button's mnemonic clicks it", 0, 'W', true, ID_WIND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // SetUp runs once per test and not per row, so the record is cleared by hand. This must
        // come before end_on is set, or the reset would undo it.
        record = Record{};
        // No command in the table has this id, so the box stays open even after OK or Esc and the
        // last check can find it.
        record.end_on = -1;
        auto run = OpenTestBox();
        // From the field, the first Tab reaches Wind and the second OK.
        for (int i = 0; i < c.tabs; ++i) PressKey(*run, VK_TAB);
        PressKey(*run, c.vk, c.alt);
        // Comparing the whole list also catches a key that gives its command twice, for example
        // once on the press and once on the release.
        EXPECT_EQ(record.commands, std::vector<int>{c.expected});
        EXPECT_TRUE(IsWindow(record.dialog)) << "the procedure decides whether a command ends it";
    }
}

TEST_F(DialogCore, AStaticsMnemonicFocusesTheNextTabStopAndMouseClicksCountOnce) {
    record.end_on = -1;
    auto run = OpenTestBox();
    const HWND d = record.dialog;
    // Moves the focus off the field first; it starts there, and the mnemonic would otherwise have
    // nothing to prove.
    PressKey(*run, VK_TAB);
    PressKey(*run, 'N', true);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_FIELD));
    Click(*run, d, GetDlgItem(d, IDOK));
    Click(*run, d, GetDlgItem(d, IDOK));
    Click(*run, d, GetDlgItem(d, ID_HELP));
    EXPECT_EQ(record.commands, (std::vector<int>{IDOK, IDOK})) << "a quick second click is a second click; "
                                                                   "a disabled button gives none";
}

TEST_F(DialogCore, TheModalLoopDisablesTheOwnerWhoseTimerGoesOnTicking) {
    auto run = OpenTestBox();
    EXPECT_FALSE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetActiveWindow(), record.dialog);
    // The timer may already have ticked while the box was opening, so the check is on the
    // difference: five seconds add five ticks.
    const int ticks = record.owner_ticks;
    run->advance_seconds(5);
    EXPECT_EQ(record.owner_ticks, ticks + 5) << "the owner's timer is dispatched inside the loop";
    // Esc ends the dialog, DialogBox returns to the callback and the callback returns, which is
    // why the whole run counts as finished.
    PressKey(*run, VK_ESCAPE);
    EXPECT_TRUE(run->finished());
    EXPECT_EQ(result_, IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetActiveWindow(), owner_);
    EXPECT_FALSE(IsWindow(record.dialog));
}

TEST_F(DialogCore, TheCloseBoxAsksTheProcedureAndDefaultsToCancel) {
    auto run = OpenTestBox();
    platform::host::Event close;
    close.kind = EventKind::close;
    // The owner and the dialog have separate host windows, and the close request has to name the
    // dialog's.
    close.window = HostWindowOf(*run, record.dialog);
    run->host().inject(close);
    run->settle();
    EXPECT_EQ(record.commands, std::vector<int>{IDCANCEL});
    EXPECT_EQ(result_, IDCANCEL);
}

TEST_F(DialogCore, AMissingTemplateFailsAndChangesNothing) {
    int box = 0;
    // The starting values differ from the expected ones: a non-null handle, a box result of 0 and
    // a disabled owner. A call that left them alone would fail the checks.
    HWND modeless(uint16_t{1});
    size_t windows_after = 0;
    BOOL owner_enabled = FALSE;
    // Neither call enters a loop when the template is missing, so the callback runs straight
    // through and gathers its findings while the owner is still its own.
    PlatformRun run([&] {
        HWND owner = CreateOwner();
        box = DialogBox(platform::program_instance(), "NoSuchBox", owner, RecordingDlgProc);
        modeless = CreateDialog(platform::program_instance(), "NoSuchBox", owner, RecordingDlgProc);
        windows_after = platform::top_level_windows().size();
        owner_enabled = IsWindowEnabled(owner);
        return 0;
    });
    EXPECT_EQ(box, -1);
    EXPECT_EQ(modeless, nullptr);
    EXPECT_EQ(windows_after, 1u) << "only the owner";
    EXPECT_TRUE(owner_enabled);
    EXPECT_EQ(record.dialog, nullptr) << "the procedure never ran";
}

TEST_F(DialogCore, DialogsAndMessageBoxesLeaveTheGdiObjectCountWhereItWas) {
    // Entry i is taken right after box i + 1 has closed, so neighbouring entries differ by what
    // one box left behind.
    size_t counts[4] = {};
    PlatformRun run([&] {
        platform::register_dialog("FontBox", TestBox("DejaVu Sans"));
        platform::register_dialog("TestBox", TestBox());
        HWND owner = CreateOwner();
        // The first box loads the system icon, which the runtime keeps.
        MessageBox(owner, "warm", "up", MB_ICONINFORMATION);
        counts[0] = platform::gdi::live_object_count();
        MessageBox(owner, "two\nlines", "box", MB_ICONEXCLAMATION);
        counts[1] = platform::gdi::live_object_count();
        DialogBox(platform::program_instance(), "FontBox", owner, RecordingDlgProc);
        counts[2] = platform::gdi::live_object_count();
        DialogBox(platform::program_instance(), "TestBox", owner, RecordingDlgProc);
        counts[3] = platform::gdi::live_object_count();
        return 0;
    });
    // One pass per modal box: Esc closes the one that is open, and the callback goes on to open
    // the next. Adding a box above needs another pass here.
    for (int i = 0; i < 4; ++i) {
        run.advance_seconds(1);  // paint and tick under each box
        PressKey(run, VK_ESCAPE);
    }
    // The counts start at zero and are complete only when the callback has reached its end, so
    // comparing them earlier would mean nothing.
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(counts[1], counts[0] + 1) << "the exclamation icon joins the information icon";
    EXPECT_EQ(counts[2], counts[1]) << "a dialog with its own font deletes it";
    EXPECT_EQ(counts[3], counts[2]);
}

}  // namespace
