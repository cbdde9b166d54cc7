// List boxes and drop-down combo boxes on the headless host: sorted strings and the list
// messages, selection by mouse, keys and first letters with their notifications, the
// dropped list, the scroll bar, and their look.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/dialog.h"
#include "tests/platform/user/dialog_test_support.h"
#include "tests/support/golden.h"

namespace {

using namespace dialog_test;
using platform::host::EventKind;
using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

// Runs a program whose modal dialog holds a list box and a drop-down combo, drives them by
// messages, injected mouse events and key presses, and checks selections, notifications and
// pixels. Open starts the run, fills both controls and empties heard. ListDlgProc keeps the
// dialog's handle in record and appends what the controls report to heard, so a test acts and then
// compares heard with an exact sequence. The fixture's helpers find the controls through
// record.dialog and need Open to have run. Clear heard before a step whose notifications are
// compared, or earlier ones join the sequence.
constexpr int ID_LIST = 30;
constexpr int ID_COMBO = 31;

// What the procedure heard: (control id, notification) of every WM_COMMAND.
std::vector<std::pair<int, int>> heard;

// Returning TRUE for WM_INITDIALOG leaves the first focus to the dialog manager, which gives it to
// the first tab stop, the list. The combo test depends on this: its first click makes the list
// report LBN_KILLFOCUS.
BOOL ListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: record.dialog = dialog; return TRUE;
    case WM_COMMAND:
        // The 16-bit packing: wParam is the whole control id and the notification code sits in the
        // high word of lParam.
        heard.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))});
        // Ending the dialog lets DialogBox return and the program finish, so a finished run shows
        // that Enter reached the dialog and not a control.
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam);
        return TRUE;
    default: return FALSE;
    }
}

// LBS_STANDARD brings sorting and notifications to the list. The combo has no CBS_SORT, so its
// choices keep the order they were added in, and tests name them by that order. The combo's height
// of 50 makes room for the dropped list; closed, it is shorter.
platform::DialogResource ListBox() {
    platform::DialogResource d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    d.x = 10;
    d.y = 10;
    d.width = 160;
    d.height = 80;
    d.caption = "Lists";
    d.items = {
        {"LISTBOX", "", ID_LIST, 4, 4, 70, 40, WS_VISIBLE | WS_TABSTOP | WS_GROUP | LBS_STANDARD},
        {"COMBOBOX", "", ID_COMBO, 80, 4, 76, 50, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST},
        {"BUTTON", "OK", IDOK, 80, 60, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    };
    return d;
}

// Sends one string to a control and returns the message's answer, which for the add messages is
// the new item's index. The far pointer is a local so that its token stays valid until the send
// has returned.
LRESULT Add(HWND dialog, int id, UINT message, const char* text) {
    ScopedFarPointer pointer(text);
    return SendDlgItemMessage(dialog, id, message, 0, pointer.token());
}

// LB_GETTEXT takes no buffer size, so texts read through here must stay below 64 characters.
std::string ItemText(HWND dialog, int index) {
    char text[64] = {};
    ScopedFarPointer pointer(text);
    SendDlgItemMessage(dialog, ID_LIST, LB_GETTEXT, static_cast<WPARAM>(index), pointer.token());
    return text;
}

// Turns a screen point into the host's coordinates, which count from the outer corner of the
// top-level window, frame included. With top at (100, 50), the screen point (130, 90) becomes (30,
// 40). The caller must pass the top-level window that holds the target, since it also picks the
// host window that gets the event.
platform::host::Event Mouse(PlatformRun& run, HWND top, EventKind kind, POINT screen) {
    RECT outer;
    GetWindowRect(top, &outer);
    platform::host::Event e;
    e.kind = kind;
    e.window = HostWindowOf(run, top);
    e.x = screen.x - outer.left;
    e.y = screen.y - outer.top;
    return e;
}

// A click (two for a double-click) at a point of a window's client area.
void ClickAt(PlatformRun& run, HWND top, HWND window, int x, int y, int clicks = 1) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    // The clicks are queued together, with no time passing between them, and settle comes after
    // the loop; that is what makes two clicks a double-click.
    for (int i = 0; i < clicks; ++i) {
        run.host().inject(Mouse(run, top, EventKind::button_down, p));
        run.host().inject(Mouse(run, top, EventKind::button_up, p));
    }
    run.settle();
}

// The dropped list is a top-level window of its own whose parent is the dialog, so it is looked
// for among those and not among the dialog's children. Gives null while no list is down.
HWND DroppedList() {
    for (HWND h : platform::top_level_windows()) {
        if (IsWindowVisible(h) && h != record.dialog && GetParent(h) == record.dialog) return h;
    }
    return nullptr;
}

// The procedure writes to globals, so SetUp empties them before each test. The environment is a
// member and therefore outlives the run, which the tests hold in a local variable.
class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        record = Record{};
        heard.clear();
    }
    PrivateEnvironment environment_;

    // Returns with the dialog still open. The strings go in afterwards from the test's side,
    // through the handle the procedure saved in WM_INITDIALOG. Clearing heard comes last, after
    // settle, so that notifications from opening, such as those about focus, are not counted in
    // the test.
    std::unique_ptr<PlatformRun> Open(const std::vector<const char*>& items, const std::vector<const char*>& choices) {
        auto run = std::make_unique<PlatformRun>([] {
            platform::register_dialog("Lists", ListBox());
            DialogBox(platform::program_instance(), "Lists", CreateOwner(), ListDlgProc);
            return 0;
        });
        for (const char* item : items) Add(record.dialog, ID_LIST, LB_ADDSTRING, item);
        for (const char* choice : choices) Add(record.dialog, ID_COMBO, CB_ADDSTRING, choice);
        run->settle();
        heard.clear();
        return run;
    }
    HWND List() { return GetDlgItem(record.dialog, ID_LIST); }
    HWND Combo() { return GetDlgItem(record.dialog, ID_COMBO); }
    // Gives the selected index, or LB_ERR, which is -1, when nothing is selected.
    int Selected() { return SendMessage(List(), LB_GETCURSEL, 0, 0); }
    int ItemHeight() { return SendMessage(List(), LB_GETITEMHEIGHT, 0, 0); }
};

TEST_F(Lists, SortedStringsAndTheListMessages) {
    auto run = Open({"cherry", "Banana", "apple", "Apricot", "banana"}, {});
    const HWND d = record.dialog;
    // Strings that differ only in case keep the order they were added in: "Banana" went in before
    // "banana" and stays ahead of it. "apple" precedes "Apricot" because p sorts before r at the
    // third letter.
    const std::vector<std::string> expected{"apple", "Apricot", "Banana", "banana", "cherry"};
    ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemText(d, i), expected[static_cast<size_t>(i)]) << "case-insensitive order";
    EXPECT_EQ(SendMessage(List(), LB_GETTEXTLEN, 1, 0), 7);
    EXPECT_EQ(SendMessage(List(), LB_GETCURSEL, 0, 0), LB_ERR) << "nothing selected at first";

    struct Find {
        const char* situation;
        UINT message;
        int start;
        const char* text;
        int expected;
    };
    // A start of -1 searches from the top. In the second row the search begins at item 2, passes
    // "Banana", "banana" and "cherry", and wraps to "apple" at 0 before it would reach "Apricot"
    // at 1 again. The LB_SELECTSTRING row selects item 4, which the checks after the loop build
    // on.
    const Find finds[] = {
        {"a prefix in any case", LB_FINDSTRING, -1, "AP", 0},
        {"the search starts after the start item and goes round", LB_FINDSTRING, 1, "ap", 0},
        {"exact means the whole text", LB_FINDSTRINGEXACT, -1, "BANANA", 2},
        {"no match", LB_FINDSTRING, -1, "zebra", LB_ERR},
        {"select a string by prefix", LB_SELECTSTRING, -1, "ch", 4},
    };
    for (const Find& f : finds) {
        SCOPED_TRACE(f.situation);
        ScopedFarPointer text(f.text);
        EXPECT_EQ(SendMessage(List(), f.message, static_cast<WPARAM>(f.start), text.token()), f.expected);
    }
    EXPECT_EQ(Selected(), 4);
    // Deleting "apple" at 0 moves the selected "cherry" from index 4 to 3.
    EXPECT_EQ(SendMessage(List(), LB_DELETESTRING, 0, 0), 4) << "the count left";
    EXPECT_EQ(Selected(), 3) << "the selection follows its item";
    EXPECT_EQ(SendMessage(List(), LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(Selected(), LB_ERR) << "a bad index clears the selection";
    SendMessage(List(), LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(heard.empty()) << "messages from the program notify nobody";
}

// An index travels in a signed 16-bit WPARAM: the list holds what it can name and no more.
TEST_F(Lists, AListHoldsNoMoreItemsThanItsIndexCounts) {
    // 32767 items have the indices 0 to 32766, so the count itself still fits a signed 16-bit
    // number.
    constexpr int MOST = 0x7FFF;
    auto run = Open({}, {});
    char text[16];
    for (int i = 0; i < MOST; ++i) {
        // The zero padding makes text order equal number order, so in this sorted list each new
        // string lands last and its index is i. Unpadded, "item10" would sort before "item2".
        std::snprintf(text, sizeof text, "item%05d", i);
        ASSERT_EQ(SendMessage(List(), LB_ADDSTRING, 0, ScopedFarPointer(text).token()), i);
    }
    EXPECT_EQ(SendMessage(List(), LB_ADDSTRING, 0, ScopedFarPointer("one more").token()), LB_ERRSPACE);
    EXPECT_EQ(SendMessage(List(), LB_INSERTSTRING, 0, ScopedFarPointer("one more").token()), LB_ERRSPACE);
    EXPECT_EQ(Add(record.dialog, ID_COMBO, CB_ADDSTRING, "a choice"), 0) << "the combo's own list is not full";
    ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), MOST);
    SetFocus(List());
    PressKey(*run, VK_END);
    EXPECT_EQ(Selected(), MOST - 1) << "End reaches the last item";
    EXPECT_EQ(SendMessage(List(), LB_GETTEXTLEN, static_cast<WPARAM>(MOST - 1), 0), 9);
    EXPECT_EQ(ItemText(record.dialog, MOST - 1), "item32766");
    // One entry proves two things: the refused and accepted adds reported nothing, and SetFocus
    // brought no LBN_SETFOCUS, since the list had the focus from the start.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{ID_LIST, LBN_SELCHANGE}}));
    EXPECT_EQ(SendMessage(List(), LB_DELETESTRING, 0, 0), MOST - 1);
    // "zz last" sorts behind the "item" strings, so after one deletion it takes the freed last
    // index, 32766.
    EXPECT_EQ(SendMessage(List(), LB_ADDSTRING, 0, ScopedFarPointer("zz last").token()), MOST - 1) << "room again";
}

TEST_F(Lists, MouseKeysAndLettersSelectAndNotify) {
    auto run = Open({"alpha", "beta", "bravo", "charlie", "delta", "echo", "foxtrot"}, {});
    const HWND d = record.dialog;
    const int h = ItemHeight();
    // Aims at the middle of the third row: with a height of 16, y is 40, inside rows 32 to 47,
    // which is item 2, "bravo".
    ClickAt(*run, d, List(), 10, h * 2 + h / 2);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(GetFocus(), List()) << "a click takes the focus";
    struct Step {
        const char* situation;
        int vk;
        int expected;
    };
    // The steps form a chain, each starting from the selection the one before left, so their order
    // matters. From "alpha" at 0, B goes to "beta" at 1, then "bravo" at 2, then back to 1. An
    // expected value of -1 means the index is not compared, because a page depends on the list's
    // height; the check after the loop asks for more than 2.
    const Step steps[] = {
        {"Down moves to the next item", VK_DOWN, 3},
        {"Up moves back", VK_UP, 2},
        {"End goes to the last item", VK_END, 6},
        {"Home goes to the first", VK_HOME, 0},
        {"a letter finds the next item that starts with it", 'B', 1},
        {"the same letter again goes on to the next", 'B', 2},
        {"and round to the first again", 'B', 1},
        {"Page Down moves by a page", VK_NEXT, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.situation);
        heard.clear();
        PressKey(*run, s.vk);
        if (s.expected >= 0) {
            EXPECT_EQ(Selected(), s.expected);
        }
        EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{ID_LIST, LBN_SELCHANGE}}));
    }
    EXPECT_GT(Selected(), 2);
    heard.clear();
    // Page Down may have scrolled the list, so the row clicked next is counted from the first
    // visible item. The double-click's first press changes the selection and its second reports
    // LBN_DBLCLK without another LBN_SELCHANGE.
    const int top = SendMessage(List(), LB_GETTOPINDEX, 0, 0);
    ClickAt(*run, d, List(), 10, h + h / 2, 2);
    EXPECT_EQ(Selected(), top + 1);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{ID_LIST, LBN_SELCHANGE}, {ID_LIST, LBN_DBLCLK}}));
    heard.clear();
    // The first Home may move the selection, so what it reports is dropped; the second starts at
    // item 0 and has nothing to change.
    PressKey(*run, VK_HOME);
    heard.clear();
    PressKey(*run, VK_HOME);
    EXPECT_TRUE(heard.empty()) << "no change, no notification";
    EXPECT_TRUE(IsWindow(d)) << "letters go to the list, not to the dialog";
}

TEST_F(Lists, TheScrollBarShowsWhenTheItemsOutgrowTheList) {
    auto run = Open({"a1", "a2"}, {});
    const HWND d = record.dialog;
    // The list's only child is its scroll bar.
    auto scroll_bar = [&]() -> HWND {
        // Window handles are 16-bit numbers here, so trying the values from 1 up finds the child
        // without a call that lists children.
        for (int i = 1; i < 0xFFFF; ++i) {
            const HWND h(static_cast<uint16_t>(i));
            if (IsWindow(h) && GetParent(h) == List()) return h;
        }
        return nullptr;
    };
    const HWND bar = scroll_bar();
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_FALSE(IsWindowVisible(bar)) << "two items fit";
    for (const char* item : {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}) Add(d, ID_LIST, LB_ADDSTRING, item);
    run->settle();
    EXPECT_TRUE(IsWindowVisible(bar));
    // Ten items are in the list by now, so 9 is the last one, and showing it forces the top index
    // above 0. The arrow click below needs that room to scroll back.
    SendMessage(List(), LB_SETCURSEL, 9, 0);
    EXPECT_GT(SendMessage(List(), LB_GETTOPINDEX, 0, 0), 0) << "the selection is scrolled into view";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), SendMessage(List(), LB_GETTOPINDEX, 0, 0));
    // A click on the bar's upper arrow scrolls one item back.
    const int top = SendMessage(List(), LB_GETTOPINDEX, 0, 0);
    ClickAt(*run, d, bar, 8, 8);
    EXPECT_EQ(SendMessage(List(), LB_GETTOPINDEX, 0, 0), top - 1);
}

TEST_F(Lists, TheComboDropsItsListAndChoosesByMouseAndKeys) {
    auto run = Open({}, {"Wave Files (*.WAV)", "All Files (*.*)", "Text (*.TXT)"});
    const HWND d = record.dialog;
    SendMessage(Combo(), CB_SETCURSEL, 0, 0);
    RECT field;
    GetWindowRect(Combo(), &field);
    // The template asks for 50 vertical dialog units, about 2 pixels each with a 16-pixel font, so
    // a combo that kept its full height would measure about 100 pixels.
    EXPECT_LT(field.bottom - field.top, 50 * 2) << "closed, the combo is only its field";

    ClickAt(*run, d, Combo(), 10, 10);
    ASSERT_TRUE(SendMessage(Combo(), CB_GETDROPPEDSTATE, 0, 0));
    const HWND dropped = DroppedList();
    ASSERT_TRUE(IsWindow(dropped));
    RECT below;
    GetWindowRect(dropped, &below);
    EXPECT_EQ(below.top, field.bottom) << "the list drops below the field";
    EXPECT_EQ(below.left, field.left);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{
                         {ID_LIST, LBN_KILLFOCUS}, {ID_COMBO, CBN_SETFOCUS}, {ID_COMBO, CBN_DROPDOWN}}));

    heard.clear();
    const int h = SendMessage(Combo(), CB_GETITEMHEIGHT, 0, 0);
    // The 1 steps over the list's top border; two and a half rows then reach the middle of item 2.
    // With rows of 16 that is y = 41. The dropped list is both the top-level window and the
    // target.
    ClickAt(*run, dropped, dropped, 10, 1 + h * 2 + h / 2);
    EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(SendMessage(Combo(), CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindow(dropped));
    // The order is part of the check: the new choice is reported first, then that it was accepted,
    // then that the list closed.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{
                         {ID_COMBO, CBN_SELCHANGE}, {ID_COMBO, CBN_SELENDOK}, {ID_COMBO, CBN_CLOSEUP}}));
    char text[64];
    GetWindowText(Combo(), text, sizeof text);
    EXPECT_STREQ(text, "Text (*.TXT)") << "the combo's text is its selection";

    heard.clear();
    PressKey(*run, VK_UP);
    EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{ID_COMBO, CBN_SELCHANGE}})) << "closed, arrows choose at once";

    PressKey(*run, VK_DOWN, true);
    ASSERT_TRUE(SendMessage(Combo(), CB_GETDROPPEDSTATE, 0, 0)) << "Alt+Down drops the list";
    // An arrow in the open list already moves what CB_GETCURSEL returns, from 1 to 2. Esc must
    // therefore bring back the 1 that was current when the list dropped.
    PressKey(*run, VK_DOWN);
    EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), 2);
    PressKey(*run, VK_ESCAPE);
    EXPECT_FALSE(SendMessage(Combo(), CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), 1) << "Esc closes the list and takes the choice back";
    EXPECT_TRUE(IsWindow(d)) << "the Esc was the list's, not the dialog's";

    PressKey(*run, VK_DOWN, true);
    PressKey(*run, VK_DOWN);
    // Cleared after the arrow, so that what follows belongs to Enter alone. Enter changes no
    // selection, hence no CBN_SELCHANGE.
    heard.clear();
    PressKey(*run, VK_RETURN);
    EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), 2) << "Enter keeps the choice";
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{ID_COMBO, CBN_SELENDOK}, {ID_COMBO, CBN_CLOSEUP}}))
        << "and does not press OK";
    PressKey(*run, VK_RETURN);
    EXPECT_TRUE(run->finished()) << "closed, Enter is the dialog's again";
}

TEST_F(Lists, ALongDroppedListScrollsByItsBarAndStillClosesOnAClickOutside) {
    auto run = Open({}, {"c01", "c02", "c03", "c04", "c05", "c06", "c07", "c08", "c09", "c10", "c11", "c12"});
    const HWND d = record.dialog;
    SetFocus(Combo());
    PressKey(*run, VK_F4);
    const HWND dropped = DroppedList();
    ASSERT_TRUE(IsWindow(dropped));
    RECT r;
    GetClientRect(dropped, &r);
    const int h = SendMessage(Combo(), CB_GETITEMHEIGHT, 0, 0);
    // The 2 takes off the one-pixel borders at top and bottom; what remains, divided by the row
    // height, is the number of whole rows on view.
    EXPECT_LT((r.bottom - 2) / h, 12) << "the list is shorter than its items";
    ClickAt(*run, dropped, dropped, r.right - 8, r.bottom - 8);  // the bar's lower arrow
    EXPECT_TRUE(SendMessage(Combo(), CB_GETDROPPEDSTATE, 0, 0)) << "a click on the bar keeps the list down";
    EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), CB_ERR) << "and chooses nothing";
    // Clicks the first visible row. It yields item 1 because the arrow click moved item 0 out of
    // view.
    ClickAt(*run, dropped, dropped, 10, 1 + h / 2);
    EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), 1) << "the list scrolled one item";
    EXPECT_FALSE(IsWindow(dropped));
    PressKey(*run, VK_F4);
    ClickAt(*run, d, d, 4, 4);
    EXPECT_FALSE(SendMessage(Combo(), CB_GETDROPPEDSTATE, 0, 0)) << "a click outside closes it";
}

TEST_F(Lists, LookOfTheListAndTheCombo) {
    auto run = Open({"bell.wav", "Chimes.WAV", "alarm.wav", "ding.wav", "tada.wav", "zap.wav"},
                    {"Wave Files (*.WAV)", "All Files (*.*)"});
    const HWND d = record.dialog;
    // Sorted, the list reads alarm, bell, Chimes, ding, tada, zap, so index 2 is "Chimes.WAV".
    SendMessage(List(), LB_SETCURSEL, 2, 0);
    SendMessage(Combo(), CB_SETCURSEL, 0, 0);
    run->settle();
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = run->host().read_pixels(HostWindowOf(*run, d), &width, &height);
    // The canvas is built on the vector's own storage, so the vector must stay alive and unchanged
    // while the canvas is in use. That is why a fresh canvas is made after pixels is read again
    // below.
    platform::gdi::Canvas canvas{pixels.data(), width, height, width};
    EXPECT_TRUE(testing_support::matches_golden(canvas, "list_and_combo"))
        << "the list with its selection, focus and scroll bar; the closed combo";

    PressKey(*run, VK_TAB);  // the focus to the combo, shown in the highlight colours
    pixels = run->host().read_pixels(HostWindowOf(*run, d), &width, &height);
    platform::gdi::Canvas focused{pixels.data(), width, height, width};
    EXPECT_TRUE(testing_support::matches_golden(focused, "combo_focused"));
    PressKey(*run, VK_F4);
    const HWND dropped = DroppedList();
    ASSERT_TRUE(IsWindow(dropped));
    // The dropped list has its own host window, so it does not appear in the dialog's pixels and
    // is read separately.
    std::vector<uint32_t> list_pixels = run->host().read_pixels(HostWindowOf(*run, dropped), &width, &height);
    platform::gdi::Canvas list_canvas{list_pixels.data(), width, height, width};
    EXPECT_TRUE(testing_support::matches_golden(list_canvas, "combo_dropped"));
}

}  // namespace
