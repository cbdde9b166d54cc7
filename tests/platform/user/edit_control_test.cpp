// The single-line edit control on a test template: typing, limits by bytes and by width,
// selection by keys and mouse, undo, the clipboard, UTF-8 caret movement, the notifications
// in their order, the number functions, the caret's blink and the look.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/dialog.h"
#include "tests/platform/user/dialog_test_support.h"
#include "tests/support/golden.h"

namespace {

using namespace dialog_test;
using platform::host::Event;
using platform::host::EventKind;
using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

// The three edit ids stay consecutive because EditDlgProc picks out the fields' notifications with
// one range check from ID_NAME to ID_SPARE. An id outside that range, such as the OK button's,
// goes to RecordingDlgProc instead.
constexpr int ID_NAME = 10;    // sideways scrolling
constexpr int ID_NUMBER = 11;  // 14 units wide, no scrolling
constexpr int ID_SPARE = 12;   // disabled

// One WM_COMMAND from an edit field. The defaulted equality lets a test compare whole sequences
// and count one kind with std::count.
struct Notice {
    int id;
    WORD code;
    bool operator==(const Notice&) const = default;
};
// Filled by EditDlgProc while the program runs and read by the tests. Setting text or moving the
// focus adds entries too, so a test clears it just before the part it measures.
std::vector<Notice> notices;
// Once false it stays false until the next SetUp, so a single check at the end of a test covers
// every notification the test caused.
bool packing_ok = true;
HBRUSH edit_brush;  // what the dialog answers to CTLCOLOR_EDIT, when set

// Answers colour requests and records the edit fields' notifications, and leaves the rest to
// RecordingDlgProc. Field notifications return early, so they never show up in record.commands.
BOOL EditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The high word of lParam tells which kind of control asks. With no brush set the message
    // falls through to RecordingDlgProc, which returns FALSE for it, so the field keeps its
    // default colours.
    if (message == WM_CTLCOLOR && HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_EDIT && edit_brush) {
        SetTextColor(HDC(wParam), RGB(255, 0, 0));
        return static_cast<BOOL>(edit_brush.value);
    }
    if (message == WM_COMMAND && wParam >= ID_NAME && wParam <= ID_SPARE) {
        const DWORD l = static_cast<DWORD>(lParam);
        // The low word must be the handle of the control whose id is in wParam. A mismatch is only
        // noted here, and the test that cares checks the flag.
        if (GetDlgItem(dialog, wParam) != HWND(LOWORD(l))) packing_ok = false;
        notices.push_back({wParam, HIWORD(l)});
        return TRUE;
    }
    return RecordingDlgProc(dialog, message, wParam, lParam);
}

// Positions and sizes are in dialog units. The order of the items is the Tab order: the
// notification test needs ID_NUMBER right after ID_NAME, and the disabled ID_SPARE is passed over.
// Only ID_NAME has ES_AUTOHSCROLL, which is what separates a field that scrolls from one that
// stops at its width.
platform::DialogResource EditBox() {
    platform::DialogResource d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.x = 10;
    d.y = 10;
    d.width = 120;
    d.height = 60;
    d.caption = "Edit box";
    d.font_name = "System";
    d.font_size = 10;
    d.items = {
        {"EDIT", "", ID_NAME, 4, 4, 100, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"EDIT", "", ID_NUMBER, 4, 20, 14, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
        {"EDIT", "Grey", ID_SPARE, 24, 20, 40, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_DISABLED},
        {"BUTTON", "OK", IDOK, 70, 40, 36, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    return d;
}

// Only queues the event. The caller settles, so several modifiers can go down before the program
// runs.
void HoldKey(PlatformRun& run, int vk, bool down) {
    run.host().inject(Key(down ? EventKind::key_down : EventKind::key_up, vk));
}

// A key with modifiers held around it.
void Chord(PlatformRun& run, int vk, bool shift, bool control) {
    // The modifiers are settled before the key goes in, so the program already sees them held when
    // the key arrives. The events carry no shift or control flag of their own, so the held keys
    // are the only way to express a chord. They are released after PressKey has let the program
    // handle the key.
    if (shift) HoldKey(run, VK_SHIFT, true);
    if (control) HoldKey(run, VK_CONTROL, true);
    run.settle();
    PressKey(run, vk);
    if (control) HoldKey(run, VK_CONTROL, false);
    if (shift) HoldKey(run, VK_SHIFT, false);
    run.settle();
}

// One action of a table case. The kind decides which members count: type uses text, key uses vk
// with the two modifiers, and limit uses vk as the number of bytes.
struct Step {
    enum Kind { type, key, limit } kind;
    std::string text;
    int vk = 0;
    bool shift = false;
    bool control = false;
};
Step T(std::string s) { return {Step::type, std::move(s)}; }
Step K(int vk) { return {Step::key, {}, vk}; }
Step S(int vk) { return {Step::key, {}, vk, true}; }
Step C(int vk) { return {Step::key, {}, vk, false, true}; }
Step CS(int vk) { return {Step::key, {}, vk, true, true}; }
// The byte count travels in vk, and Run hands it on as the wParam of EM_LIMITTEXT.
Step Limit(int n) { return {Step::limit, {}, n}; }

// Starts a fresh program with the dialog open for each test. The test then drives it from outside
// with host events, or directly with messages to the controls, and settles the run before looking
// at the result.
class EditControl : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are reset before the program starts, because WM_INITDIALOG stores the
        // dialog's handle in record while it starts. A reset after that would wipe the handle out.
        record = Record{};
        notices.clear();
        packing_ok = true;
        edit_brush = HBRUSH();
        run_ = std::make_unique<PlatformRun>([] {
            platform::register_dialog("EditBox", EditBox());
            const HWND owner = CreateOwner();
            // The modal call returns only when the dialog ends. RecordingDlgProc ends it on
            // IDCANCEL by default, so pressing OK would leave it open.
            DialogBox(platform::program_instance(), "EditBox", owner, EditDlgProc);
            return 0;
        });
        // Relies on the program having reached WM_INITDIALOG by the time the PlatformRun
        // constructor returns.
        dialog_ = record.dialog;
    }
    HWND Item(int id) { return GetDlgItem(dialog_, id); }
    std::string Text(int id) {
        // Large enough for the longest text used here, 150 bytes. A longer one would come back
        // shortened and fail the comparison for the wrong reason.
        char buffer[512];
        GetDlgItemText(dialog_, id, buffer, sizeof buffer);
        return buffer;
    }
    // EM_GETSEL packs the start into the low word and the end into the high word, both counted in
    // bytes. The start is the smaller one even for a selection made leftwards: Ctrl+Shift+Left at
    // the end of "one two" gives 4 and 7.
    std::pair<int, int> Selection(int id) {
        const DWORD sel = static_cast<DWORD>(SendDlgItemMessage(dialog_, id, EM_GETSEL, 0, 0));
        return {LOWORD(sel), HIWORD(sel)};
    }
    // Plays the steps in order and settles after typing and after each chord, so a step sees the
    // full effect of the one before. A limit goes to whichever control has the focus, so the
    // caller must focus the field first.
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.kind == Step::type) {
                run_->host().type_text(s.text);
                run_->settle();
            } else if (s.kind == Step::limit) {
                SendDlgItemMessage(dialog_, GetDlgCtrlID(GetFocus()), EM_LIMITTEXT, s.vk, 0);
            } else {
                Chord(*run_, s.vk, s.shift, s.control);
            }
        }
    }
    // A mouse event at x pixels into a control's client area, half-way down.
    void Mouse(EventKind kind, HWND control, int x) {
        // Both rectangles are in screen coordinates while a host event counts from the dialog
        // window's corner, hence the subtraction of outer.
        RECT outer, c;
        GetWindowRect(dialog_, &outer);
        GetWindowRect(control, &c);
        Event e;
        e.kind = kind;
        e.window = HostWindowOf(*run_, dialog_);
        e.x = c.left + x - outer.left;
        e.y = (c.top + c.bottom) / 2 - outer.top;
        run_->host().inject(e);
        run_->settle();
    }
    // Declared before run_, so it is set up first and destroyed last, and the program never
    // outlives its environment.
    PrivateEnvironment environment_;
    std::unique_ptr<PlatformRun> run_;
    HWND dialog_;
};

// Each case starts from an empty field and states the text, selection and clipboard it must leave.
// Undo has one level that swaps: a second Ctrl+Z brings back what the first took away.
TEST_F(EditControl, KeysEditTheTextByCharacter) {
    struct Case {
        const char* name;
        std::string clipboard;
        std::vector<Step> steps;
        std::string text;
        std::pair<int, int> selection;
        std::string clipboard_after;  // "-": as before
    };
    // Offsets are bytes, but the caret moves by characters. "Größe" has 7 bytes; two Lefts go from
    // 7 to 6 to 4, and Backspace removes the two bytes of "ö", leaving the caret at 2. With a
    // limit of 5, "aäö" fills 1 + 2 + 2 bytes and "ü" is refused whole. With a limit of 3,
    // replacing the "c" of "abc" by "ü" would make 4 bytes, so text and selection both stay.
    const Case cases[] = {
        {"typing", "", {T("Wake up: 7.30/ok!")}, "Wake up: 7.30/ok!", {17, 17}, "-"},
        {"backspace", "", {T("abc"), K(VK_BACK)}, "ab", {2, 2}, "-"},
        {"umlauts move and delete whole", "", {T("Größe"), K(VK_LEFT), K(VK_LEFT), K(VK_BACK)}, "Grße", {2, 2}, "-"},
        {"japanese", "", {T("時計"), K(VK_LEFT), T("の")}, "時の計", {6, 6}, "-"},
        {"delete at home", "", {T("äb"), K(VK_HOME), K(VK_DELETE)}, "b", {0, 0}, "-"},
        {"shift+left selects, typing replaces", "", {T("abcd"), S(VK_LEFT), S(VK_LEFT), T("X")}, "abX", {3, 3}, "-"},
        {"left collapses a selection", "", {T("abcd"), S(VK_HOME), K(VK_LEFT), T("X")}, "Xabcd", {1, 1}, "-"},
        {"left collapses a selection made rightwards to its start", "",
         {T("abcd"), K(VK_HOME), S(VK_RIGHT), S(VK_RIGHT), K(VK_LEFT), T("X")}, "Xabcd", {1, 1}, "-"},
        {"right collapses a selection made leftwards to its end", "",
         {T("abcd"), S(VK_LEFT), S(VK_LEFT), K(VK_RIGHT), T("X")}, "abcdX", {5, 5}, "-"},
        {"ctrl+left and ctrl+right by word", "", {T("one two three"), C(VK_LEFT), C(VK_LEFT), C(VK_RIGHT)},
         "one two three", {8, 8}, "-"},
        {"ctrl+shift+left selects a word", "", {T("one two"), CS(VK_LEFT)}, "one two", {4, 7}, "-"},
        {"home, shift+end", "", {T("abc"), K(VK_HOME), S(VK_END)}, "abc", {0, 3}, "-"},
        {"undo a typed run, then redo it", "", {T("abc"), C('Z')}, "", {0, 0}, "-"},
        {"undo twice puts it back", "", {T("abc"), C('Z'), C('Z')}, "abc", {3, 3}, "-"},
        {"undo a deletion", "", {T("abc"), K(VK_BACK), C('Z')}, "abc", {3, 3}, "-"},
        {"ctrl+c and ctrl+v", "old", {T("hey"), S(VK_HOME), C('C'), K(VK_END), C('V')}, "heyhey", {6, 6}, "hey"},
        {"ctrl+x", "", {T("cut me"), S(VK_HOME), C('X')}, "", {0, 0}, "cut me"},
        {"ctrl+ins and shift+ins", "", {T("ab"), S(VK_LEFT), C(VK_INSERT), K(VK_END), S(VK_INSERT)}, "abb", {3, 3}, "b"},
        {"shift+del cuts", "", {T("ab"), S(VK_LEFT), S(VK_DELETE)}, "a", {1, 1}, "b"},
        {"paste keeps the first line", "eins\nzwei", {C('V')}, "eins", {4, 4}, "-"},
        {"paste of japanese", "時計", {T("x"), C('V')}, "x時計", {7, 7}, "-"},
        {"undo a paste", "zz", {T("a"), C('V'), C('Z')}, "a", {1, 1}, "-"},
        {"limit in bytes", "", {Limit(5), T("abcdefg")}, "abcde", {5, 5}, "-"},
        {"limit never halves a character", "", {Limit(5), T("aäöü")}, "aäö", {5, 5}, "-"},
        {"paste cut at the limit", "äöü", {Limit(4), C('V')}, "äö", {4, 4}, "-"},
        {"limit leaves room for a selection's replacement", "", {Limit(3), T("abc"), S(VK_LEFT), T("ü")}, "abc",
         {2, 3}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDlgItemText(dialog_, ID_NAME, "");
        // A limit of 0 lifts the one a previous case set, and emptying the undo buffer keeps
        // Ctrl+Z from reaching back into that case.
        SendDlgItemMessage(dialog_, ID_NAME, EM_LIMITTEXT, 0, 0);
        SendDlgItemMessage(dialog_, ID_NAME, EM_EMPTYUNDOBUFFER, 0, 0);
        run_->host().set_clipboard_text(c.clipboard);
        SetFocus(Item(ID_NAME));
        run_->settle();
        Run(c.steps);
        EXPECT_EQ(Text(ID_NAME), c.text);
        EXPECT_EQ(Selection(ID_NAME), c.selection);
        // For "-" the clipboard must still hold what the case put there, which shows that plain
        // editing leaves it alone.
        EXPECT_EQ(run_->host().clipboard_text(), c.clipboard_after == "-" ? c.clipboard : c.clipboard_after);
    }
}

TEST_F(EditControl, AFieldWithoutSidewaysScrollingTakesWhatFits) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The 14-unit number fields take three digits; wide letters fewer.
    const Case cases[] = {{"150", "150"}, {"1500", "150"}, {"MMMM", "MM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetDlgItemText(dialog_, ID_NUMBER, "");
        SetFocus(Item(ID_NUMBER));
        run_->settle();
        // Emptying the field and focusing it send notifications of their own, so the list is
        // cleared only after both are done.
        notices.clear();
        run_->host().type_text(c.typed);
        run_->settle();
        EXPECT_EQ(Text(ID_NUMBER), c.kept);
        // A case expects EN_MAXTEXT exactly when some of its typing was refused. The check asks
        // for at least one and not for a number, since "MMMM" has two letters refused.
        const bool maxed = std::string(c.typed) != c.kept;
        EXPECT_EQ(std::count(notices.begin(), notices.end(), Notice{ID_NUMBER, EN_MAXTEXT}) > 0, maxed);
    }
    // The sideways-scrolling field takes far more than it shows, and scrolls to the caret.
    SetFocus(Item(ID_NAME));
    std::string longer;
    for (int i = 0; i < 12; ++i) longer += "0123456789";
    run_->host().type_text(longer);
    run_->settle();
    EXPECT_EQ(Text(ID_NAME), longer);
    // Copies the field's rectangle out of the whole window's pixels, which lie row by row, w to a
    // row.
    const auto field_pixels = [&] {
        int w = 0, h = 0;
        const std::vector<uint32_t> all = run_->host().read_pixels(HostWindowOf(*run_, dialog_), &w, &h);
        RECT outer, field;
        GetWindowRect(dialog_, &outer);
        GetWindowRect(Item(ID_NAME), &field);
        std::vector<uint32_t> out;
        for (int y = field.top - outer.top; y < field.bottom - outer.top; ++y) {
            for (int x = field.left - outer.left; x < field.right - outer.left; ++x) out.push_back(all[y * w + x]);
        }
        return out;
    };
    // Looked at without the focus, so that no caret shows.
    const auto unfocused_pixels = [&] {
        // The focus goes to the button for the picture and then comes back. The comparisons below
        // depend on the field keeping its scroll position through that round trip.
        SetFocus(Item(IDOK));
        run_->settle();
        std::vector<uint32_t> pixels = field_pixels();
        SetFocus(Item(ID_NAME));
        run_->settle();
        return pixels;
    };
    const std::vector<uint32_t> at_end = unfocused_pixels();
    PressKey(*run_, VK_HOME);
    EXPECT_NE(unfocused_pixels(), at_end) << "Home scrolls back to the start";
    PressKey(*run_, VK_END);
    EXPECT_EQ(unfocused_pixels(), at_end) << "End shows the end again";
    // WM_SETTEXT is not bound by the width (nor by EM_LIMITTEXT).
    SetDlgItemText(dialog_, ID_NUMBER, "123456");
    EXPECT_EQ(Text(ID_NUMBER), "123456");
}

TEST_F(EditControl, NotificationsComeInOrderWithTheWindowsPacking) {
    // Tab from the first field: the number field gets the focus and its text selected.
    SetDlgItemText(dialog_, ID_NUMBER, "42");
    SetFocus(Item(ID_NAME));
    run_->settle();
    notices.clear();
    PressKey(*run_, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(ID_NUMBER));
    EXPECT_EQ(Selection(ID_NUMBER), std::make_pair(0, 2)) << "Tab into a field selects its text";
    // The Tab left "42" selected, so the 7 replaces it and the field holds one byte. The limit of
    // 1 set next therefore makes the field exactly full, and the 8 is refused.
    run_->host().type_text("7");
    run_->settle();
    SendDlgItemMessage(dialog_, ID_NUMBER, EM_LIMITTEXT, 1, 0);
    run_->host().type_text("8");
    run_->settle();
    PressKey(*run_, VK_TAB);
    SetDlgItemText(dialog_, ID_NUMBER, "9");
    // The first Tab gives EN_KILLFOCUS and EN_SETFOCUS, the 7 gives EN_UPDATE then EN_CHANGE, and
    // the refused 8 gives EN_MAXTEXT alone. The second Tab gives EN_KILLFOCUS with no entry for
    // the disabled field, and setting "9" from the program gives EN_UPDATE and EN_CHANGE again.
    const std::vector<Notice> expected = {
        {ID_NAME, EN_KILLFOCUS},  {ID_NUMBER, EN_SETFOCUS}, {ID_NUMBER, EN_UPDATE},
        {ID_NUMBER, EN_CHANGE},   {ID_NUMBER, EN_MAXTEXT},  {ID_NUMBER, EN_KILLFOCUS},
        {ID_NUMBER, EN_UPDATE},   {ID_NUMBER, EN_CHANGE},
    };
    EXPECT_EQ(notices, expected);
    EXPECT_TRUE(packing_ok) << "wParam the id, lParam MAKELONG(hwnd, code)";
    EXPECT_EQ(Text(ID_NUMBER), "9");
}

TEST_F(EditControl, TheMouseSetsTheCaretDragsASelectionAndDoubleClickTakesAWord) {
    const HWND name = Item(ID_NAME);
    SetDlgItemText(dialog_, ID_NUMBER, "5");
    SetDlgItemText(dialog_, ID_NAME, "one two three");
    // The focus starts on the other field, so that the click has a change of focus to cause.
    SetFocus(Item(ID_NUMBER));
    run_->settle();
    Mouse(EventKind::button_down, name, 190);
    Mouse(EventKind::button_up, name, 190);
    EXPECT_EQ(GetFocus(), name) << "a click focuses the field";
    EXPECT_EQ(Selection(ID_NAME), std::make_pair(13, 13)) << "past the text: the caret at the end";
    Mouse(EventKind::button_down, name, 1);
    Mouse(EventKind::mouse_move, name, 60);
    Mouse(EventKind::mouse_move, name, 190);
    Mouse(EventKind::button_up, name, 190);
    EXPECT_EQ(Selection(ID_NAME), std::make_pair(0, 13)) << "a drag selects";
    // "two" starts after "one " : click on its middle twice.
    HDC hdc = GetDC(name);
    // The low word of the extent is the width. The width of "one t" leads to a point past the
    // first letter of "two", whose bytes run from 4 to 7.
    const int before = LOWORD(GetTextExtent(hdc, "one t", 5));
    ReleaseDC(name, hdc);
    // Enough time passes that no earlier press can count as the first half of the double-click.
    run_->advance_seconds(2);
    for (EventKind k : {EventKind::button_down, EventKind::button_up, EventKind::button_down, EventKind::button_up}) {
        Mouse(k, name, 2 + before);
    }
    EXPECT_EQ(Selection(ID_NAME), std::make_pair(4, 7));
    // Again, with the release and the second press arriving together while the first press's
    // capture still holds: it is a double-click all the same.
    run_->advance_seconds(2);
    // Clears the selection the first double-click left, so the same result below can only come
    // from the new one.
    SendDlgItemMessage(dialog_, ID_NAME, EM_SETSEL, 0, MAKELPARAM(0, 0));
    Mouse(EventKind::button_down, name, 2 + before);
    RECT outer, c;
    GetWindowRect(dialog_, &outer);
    GetWindowRect(name, &c);
    Event e;
    e.window = HostWindowOf(*run_, dialog_);
    e.x = c.left + 2 + before - outer.left;
    e.y = (c.top + c.bottom) / 2 - outer.top;
    // The three remaining events are queued in one go. The Mouse helper would settle after each,
    // and the release would then be handled before the second press arrived.
    std::vector<Event> rest(3, e);
    rest[0].kind = EventKind::button_up;
    rest[1].kind = EventKind::button_down;
    rest[2].kind = EventKind::button_up;
    run_->host().inject_together(rest);
    run_->settle();
    EXPECT_EQ(Selection(ID_NAME), std::make_pair(4, 7));
}

TEST_F(EditControl, TypedTextArrivesAsOneCharPerByteAndStrayBytesAreKept) {
    SetFocus(Item(ID_NAME));
    run_->settle();
    // An input method's commit, with no key press of its own.
    Event commit;
    // The commit is a text event only, so the characters must reach the field without any key_down
    // to carry them.
    commit.kind = EventKind::text;
    commit.text = "日本";
    run_->host().inject(commit);
    run_->settle();
    EXPECT_EQ(Text(ID_NAME), "日本");
    // Presses queued faster than the program reads them (a stalled program, a tool typing)
    // keep each its text, however many wait: capitals and accents, which no key tells.
    SetDlgItemText(dialog_, ID_NAME, "");
    std::string burst;
    // Alternates one-byte and two-byte characters, 150 bytes in all, and settles only once at the
    // end so that the presses really pile up.
    for (int i = 0; i < 100; ++i) burst += i % 2 ? "É" : "Q";
    run_->host().type_text(burst);
    run_->settle();
    EXPECT_EQ(Text(ID_NAME), burst);
    // A lead byte that is not followed by its trail bytes stays a byte of its own.
    SetDlgItemText(dialog_, ID_NAME, "");
    // 0xE9 opens a three-byte character, but "x" cannot continue it, so the byte stands alone.
    // 0xC3 and 0xA4 do belong together and form "ä".
    SendDlgItemMessage(dialog_, ID_NAME, WM_CHAR, 0xE9, 0);
    SendDlgItemMessage(dialog_, ID_NAME, WM_CHAR, 'x', 0);
    SendDlgItemMessage(dialog_, ID_NAME, WM_CHAR, 0xC3, 0);
    SendDlgItemMessage(dialog_, ID_NAME, WM_CHAR, 0xA4, 0);
    EXPECT_EQ(Text(ID_NAME), "\xE9x\xC3\xA4");
    SendDlgItemMessage(dialog_, ID_NAME, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(Text(ID_NAME), "\xE9x") << "ä goes whole";
    // Two more Backspaces, one for the "x" and one for the lone 0xE9, which counts as a character
    // of its own.
    SendDlgItemMessage(dialog_, ID_NAME, WM_CHAR, VK_BACK, 0);
    SendDlgItemMessage(dialog_, ID_NAME, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(Text(ID_NAME), "");
}

TEST_F(EditControl, ByteLimitsOfTheTextFunctionsNeverCutACharacter) {
    SetDlgItemText(dialog_, ID_NAME, "aé時");  // 1 + 2 + 3 bytes
    struct Case {
        int buffer;
        const char* got;
    };
    // The size includes the closing null. A buffer of 4 has room for 3 bytes, which is just "aé";
    // one of 3 has room for 2, and "é" would need a third, so only "a" comes back. The returned
    // length leaves the null out.
    for (const Case& c : {Case{2, "a"}, Case{3, "a"}, Case{4, "aé"}, Case{6, "aé"}, Case{7, "aé時"}}) {
        SCOPED_TRACE(c.buffer);
        char buffer[16];
        EXPECT_EQ(GetDlgItemText(dialog_, ID_NAME, buffer, c.buffer), static_cast<int>(strlen(c.got)));
        EXPECT_STREQ(buffer, c.got);
    }
    EXPECT_EQ(GetWindowTextLength(Item(ID_NAME)), 6);
}

TEST_F(EditControl, NumbersInAndOut) {
    struct Case {
        const char* text;
        BOOL is_signed;
        UINT value;
        BOOL ok;
    };
    // The values must fit 16 bits: 65535 passes unsigned, 70000 does not, and 40000 is too large
    // once a sign is allowed. A leading space is accepted, but a trailing letter spoils the whole
    // number. A failure gives 0, so only the flag tells it from a real zero.
    const Case cases[] = {
        {"5", FALSE, 5, TRUE},     {" 5", FALSE, 5, TRUE},      {"150", FALSE, 150, TRUE},
        {"", FALSE, 0, FALSE},     {"abc", FALSE, 0, FALSE},    {"12x", FALSE, 0, FALSE},
        {"-3", FALSE, 0, FALSE},   {"-3", TRUE, static_cast<UINT>(-3), TRUE},
        {"70000", FALSE, 0, FALSE}, {"65535", FALSE, 65535, TRUE}, {"40000", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemText(dialog_, ID_NAME, c.text);
        // Starts at neither TRUE nor FALSE, so a call that forgot to write the flag would be
        // noticed.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dialog_, ID_NAME, &ok, c.is_signed), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    SetDlgItemInt(dialog_, ID_NAME, 42, FALSE);
    EXPECT_EQ(Text(ID_NAME), "42");
    SetDlgItemInt(dialog_, ID_NAME, static_cast<UINT>(-7), TRUE);
    EXPECT_EQ(Text(ID_NAME), "-7");
    SetDlgItemInt(dialog_, ID_NAME, 65535, FALSE);
    EXPECT_EQ(Text(ID_NAME), "65535");
}

// Adds pictures of the dialog to the fixture. DialogCanvas refreshes pixels_, and the canvas it
// returns points into that vector, so a canvas is valid only until the next call.
class EditLook : public EditControl {
protected:
    platform::gdi::Canvas DialogCanvas() {
        pixels_ = run_->host().read_pixels(HostWindowOf(*run_, dialog_), &width_, &height_);
        platform::gdi::Canvas c;
        c.pixels = pixels_.data();
        c.width = width_;
        c.height = height_;
        c.stride = width_;
        return c;
    }
    // The fields' part of the dialog, dialog window coordinates.
    platform::Rect FieldsRect() {
        // Runs from the top left of the first field to its right edge and down to the bottom of
        // the second row, with 2 pixels around. The number field lies within that, so one golden
        // covers all three.
        RECT outer, a, b;
        GetWindowRect(dialog_, &outer);
        GetWindowRect(Item(ID_NAME), &a);
        GetWindowRect(Item(ID_SPARE), &b);
        return {a.left - outer.left - 2, a.top - outer.top - 2, a.right - outer.left + 2, b.bottom - outer.top + 2};
    }
    std::vector<uint32_t> pixels_;
    int width_ = 0, height_ = 0;
};

TEST_F(EditLook, FocusedWithCaretSelectedAndDisabledMatchTheGoldens) {
    SetDlgItemText(dialog_, ID_NAME, "Größe 時計 \xE9!");
    SetDlgItemText(dialog_, ID_NUMBER, "150");
    SetFocus(Item(ID_NAME));
    // Byte 4 lies behind "Grö", since "ö" takes two bytes. Equal ends make a bare caret, and the
    // chord further down extends the selection from there.
    SendDlgItemMessage(dialog_, ID_NAME, EM_SETSEL, 0, MAKELPARAM(4, 4));
    run_->settle();
    EXPECT_TRUE(testing_support::matches_golden(DialogCanvas().sub(FieldsRect()), "edit_focused_caret"));
    Chord(*run_, VK_RIGHT, true, true);
    EXPECT_TRUE(testing_support::matches_golden(DialogCanvas().sub(FieldsRect()), "edit_selection"));
    // The caret blinks while the field has the focus.
    run_->advance_us(600000);
    EXPECT_TRUE(testing_support::matches_golden(DialogCanvas().sub(FieldsRect()), "edit_selection"))
        << "no caret shows with a selection";
    SendDlgItemMessage(dialog_, ID_NAME, EM_SETSEL, 0, MAKELPARAM(2, 2));
    run_->settle();
    // DialogCanvas is called only to refresh pixels_; the comma then yields pixels_ itself, which
    // is copied.
    const std::vector<uint32_t> on = (DialogCanvas(), pixels_);
    run_->advance_seconds(1);
    const std::vector<uint32_t> off = (DialogCanvas(), pixels_);
    EXPECT_NE(on, off) << "the caret blinks";
}

TEST_F(EditLook, TheParentsCtlColorBrushAndTextColourPaintTheField) {
    const HBRUSH yellow_brush = CreateSolidBrush(RGB(255, 255, 0));
    // Set before the text changes, because the repaint that follows is when the field asks its
    // parent for colours.
    edit_brush = yellow_brush;
    SetDlgItemText(dialog_, ID_NAME, "HHHH");
    run_->settle();
    RECT outer, field;
    GetWindowRect(dialog_, &outer);
    GetWindowRect(Item(ID_NAME), &field);
    DialogCanvas();
    int yellow = 0, red = 0;
    for (int y = field.top - outer.top; y < field.bottom - outer.top; ++y) {
        for (int x = field.left - outer.left; x < field.right - outer.left; ++x) {
            // The mask drops the top byte, so only the colour is compared.
            const uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF;
            yellow += p == 0xFFFF00;
            red += p == 0xFF0000;
        }
    }
    const bool black_border = (pixels_[static_cast<size_t>(field.top - outer.top) * width_ + (field.left - outer.left) + 5] & 0xFFFFFF) == 0;
    EXPECT_GT(yellow, 100) << "the brush fills the field";
    EXPECT_GT(red, 10) << "the text takes the DC's colour";
    EXPECT_TRUE(black_border) << "the border stays the window-frame colour";
    // The dialog stops handing out the brush and the field is repainted without it before the
    // brush is deleted. Otherwise a later paint could be given a handle that no longer exists.
    edit_brush = HBRUSH();
    InvalidateRect(Item(ID_NAME), nullptr, TRUE);
    run_->settle();
    DeleteObject(yellow_brush);
}

TEST_F(EditLook, ATypedKeyRepaintsOnlyItsFieldAndNoTimerRunsWithoutTheFocus) {
    SetFocus(Item(ID_NAME));
    run_->settle();
    const auto window = HostWindowOf(*run_, dialog_);
    const int presents = run_->host().window_info(window).presents;
    run_->host().type_text("k");
    run_->settle();
    const auto info = run_->host().window_info(window);
    // Stops here if nothing was presented, since last_rects would then describe an earlier
    // present.
    ASSERT_GT(info.presents, presents);
    RECT outer, field;
    GetWindowRect(dialog_, &outer);
    GetWindowRect(Item(ID_NAME), &field);
    const platform::Rect in_window{field.left - outer.left, field.top - outer.top, field.right - outer.left,
                                   field.bottom - outer.top};
    for (const platform::Rect& r : info.last_rects) {
        // The intersection equals r only when r lies wholly inside the field.
        EXPECT_EQ(r.intersect(in_window), r) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
    // The caret's blink is the field's: once the focus is on the button, nothing is presented.
    EXPECT_TRUE(run_->host().text_input().active);
    SetFocus(Item(IDOK));
    run_->settle();
    EXPECT_FALSE(run_->host().text_input().active) << "the host's input method stops with the field";
    const int quiet = run_->host().window_info(window).presents;
    // The owner's one-second timer also fires during this time, but OwnerProc only counts the
    // ticks, so it presents nothing.
    run_->advance_seconds(3);
    EXPECT_EQ(run_->host().window_info(window).presents, quiet);
}

}  // namespace

namespace {

// A blink inverts the caret's own pixels and presents only them; the next restores the
// field exactly as it was.
TEST_F(EditLook, ABlinkSendsOnlyTheCaretsColumnAndTheNextRestoresTheField) {
    SetDlgItemText(dialog_, ID_NAME, "Hello there");
    SetFocus(Item(ID_NAME));
    SendDlgItemMessage(dialog_, ID_NAME, EM_SETSEL, 0, MAKELPARAM(3, 3));
    run_->settle();
    const auto window = HostWindowOf(*run_, dialog_);
    RECT outer, field;
    GetWindowRect(dialog_, &outer);
    GetWindowRect(Item(ID_NAME), &field);
    const platform::Rect in_window{field.left - outer.left, field.top - outer.top, field.right - outer.left,
                                   field.bottom - outer.top};
    // Holds the picture before the first blink; each turn of the loop adds the one after its
    // blink.
    std::vector<std::vector<uint32_t>> phases{(DialogCanvas(), pixels_)};
    for (int blink = 0; blink < 2; ++blink) {
        SCOPED_TRACE(blink);
        const int presents = run_->host().window_info(window).presents;
        run_->advance_seconds(1);
        const auto info = run_->host().window_info(window);
        ASSERT_EQ(info.presents, presents + 1) << "one present a blink, each second";
        int sent = 0;
        for (const platform::Rect& r : info.last_rects) {
            EXPECT_EQ(r.intersect(in_window), r) << "inside the field";
            sent += r.width() * r.height();
        }
        // A caret one pixel wide covers at most the field's height in pixels, so a repaint of the
        // whole field would exceed this.
        EXPECT_LE(sent, field.bottom - field.top) << "about the caret's one column";
        phases.push_back((DialogCanvas(), pixels_));
        int changed = 0, column = -1;
        bool one_column = true;
        for (size_t i = 0; i < pixels_.size(); ++i) {
            // The newest picture was just added as the last entry, so the one to compare with is
            // the second from the end.
            if (pixels_[i] == phases[phases.size() - 2][i]) continue;
            ++changed;
            const int x = static_cast<int>(i % static_cast<size_t>(width_));
            // Every changed pixel must have the same x as the changed pixel before it, which holds
            // only if they all stand in one column.
            if (column >= 0 && x != column) one_column = false;
            column = x;
        }
        EXPECT_GT(changed, 8) << "the caret goes or comes";
        EXPECT_TRUE(one_column);
    }
    EXPECT_EQ(phases[2], phases[0]) << "two blinks leave every pixel as it was";
}

}  // namespace
