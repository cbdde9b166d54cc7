// Check boxes, radio buttons and group boxes on the headless host, with the dialog keyboard
// interface over them: the check each action leaves and the notifications it sends, in order.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/user/controls_test_support.h"

namespace {

using namespace controls_test;
using dialog_test::PressKey;
using platform::host::EventKind;
using testing_support::PlatformRun;

class Buttons : public ControlBoxTest {
protected:
    // The checks of 21, 22, 23, 24, 11 and 12 as a string of digits.
    std::string Checks() {
        // The position in the string identifies the control, so the order of the ids here must
        // match the expected strings: with 22 and 11 checked the result is "010010".
        std::string s;
        for (int id : {ID_LEFT, ID_CENTRE, ID_RIGHT, ID_OTHER, ID_BOLD, ID_ITALIC}) {
            s += std::to_string(IsDlgButtonChecked(heard.dialog, id));
        }
        return s;
    }
    // Settles after the change, so that whatever the focus change sets off is done before the test
    // sends its next input.
    void Focus(PlatformRun& run, int id) {
        SetFocus(Item(id));
        run.settle();
    }
};

// A key pressed and released, or only one half of it.
enum class Stroke { both, down, up };

// All steps run in one dialog and each starts from the checks the one before it left, so a step
// that is moved or inserted changes the expected strings of those after it.
TEST_F(Buttons, ClicksSpaceAndMnemonicsCheckAndNotifyOnce) {
    struct Step {
        const char* situation;
        int focus;      // the control focused first, 0: leave it
        int vk;         // a key, or 0 for a mouse click on click_id
        bool alt;
        int click_id;
        const char* checks;  // 21 22 23 24 11 12 afterwards
        Events expected;
        Stroke stroke = Stroke::both;  // of the key
    };
    // The number after C is the id of the control that notified. The three Space steps belong
    // together: the first focuses 12 and presses, and the other two leave the focus alone, so the
    // first release completes that press and the second finds none to complete.
    const Step steps[] = {
        {"a click on an automatic check box checks it", 0, 0, false, ID_BOLD, "000010", {"C11:0"}},
        {"a second click clears it", 0, 0, false, ID_BOLD, "000000", {"C11:0"}},
        {"Space on the focused box toggles it", ID_BOLD, VK_SPACE, false, 0, "000010", {"C11:0"}},
        {"a plain check box only notifies", 0, 0, false, ID_ITALIC, "000010", {"C12:0"}},
        {"Space held does nothing yet", ID_ITALIC, VK_SPACE, false, 0, "000010", {}, Stroke::down},
        {"its release clicks", 0, VK_SPACE, false, 0, "000010", {"C12:0"}, Stroke::up},
        {"a release without a press does nothing", 0, VK_SPACE, false, 0, "000010", {}, Stroke::up},
        {"Alt and a check box's letter toggles it", 0, 'B', true, 0, "000000", {"C11:0"}},
        {"a plain letter is a mnemonic on a button", ID_BOLD, 'B', false, 0, "000010", {"C11:0"}},
        {"a click on an automatic radio button checks it", 0, 0, false, ID_CENTRE, "010010", {"C22:0"}},
        {"another in its group takes the check over", 0, 0, false, ID_RIGHT, "001010", {"C23:0"}},
        {"a mnemonic clicks a radio button", 0, 'L', true, 0, "100010", {"C21:0"}},
        {"a click on the checked one keeps it and notifies", 0, 0, false, ID_LEFT, "100010", {"C21:0"}},
        {"a plain radio button only notifies", 0, 0, false, ID_OTHER, "100010", {"C24:0"}},
        {"Down moves within the group and clicks the next", ID_LEFT, VK_DOWN, false, 0, "010010", {"C22:0"}},
        {"Up from the first wraps to the last, a plain one", ID_LEFT, VK_UP, false, 0, "010010", {"C24:0"}},
        {"a disabled box takes no click", 0, 0, false, ID_OFF, "010010", {}},
        {"nor its mnemonic", 0, 'F', true, 0, "010010", {}},
        {"the group box's mnemonic focuses the first tab stop in it", 0, 'S', true, 0, "010010", {}},
    };
    // Opened once, outside the loop, because the rows build on each other.
    auto run = Open();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.situation);
        if (s.focus) Focus(*run, s.focus);
        if (s.vk && s.stroke == Stroke::both) {
            PressKey(*run, s.vk, s.alt);
        } else if (s.vk) {
            // PressKey sends both halves of a stroke, so a single half is injected by hand and
            // needs its own settle.
            run->host().inject(dialog_test::Key(s.stroke == Stroke::down ? EventKind::key_down : EventKind::key_up, s.vk, s.alt));
            run->settle();
        } else {
            ClickAt(*run, Item(s.click_id), 5, 10);
        }
        EXPECT_EQ(Checks(), s.checks);
        // Each row lists only its own events, so the comparison counts on Take leaving nothing
        // behind for the next row.
        EXPECT_EQ(Take(), s.expected);
    }
    // The group box's mnemonic moved only the focus: 21 has it now, while the check stayed on 22.
    EXPECT_EQ(GetFocus(), Item(ID_LEFT)) << "after &Style";
    EXPECT_EQ(IsDlgButtonChecked(heard.dialog, ID_OFF), 0u);
}

TEST_F(Buttons, AnAutomaticRadioButtonClearsTheDisabledAndHiddenOnesOfItsGroup) {
    auto run = Open();
    // CheckDlgButton sets one button without clearing the others, which is how two radio buttons
    // of one group can start out checked, as "101000". The click on 22 then has to clear both.
    CheckDlgButton(heard.dialog, ID_LEFT, 1);
    CheckDlgButton(heard.dialog, ID_RIGHT, 1);
    EnableWindow(Item(ID_LEFT), FALSE);
    ShowWindow(Item(ID_RIGHT), SW_HIDE);
    ClickAt(*run, Item(ID_CENTRE), 5, 10);
    EXPECT_EQ(Checks(), "010000") << "one check in the group";
    // Only the clicked button notifies. The two that lose their check send nothing.
    EXPECT_EQ(Take(), Events{"C22:0"});
}

TEST_F(Buttons, AReleaseOffTheButtonClicksNothing) {
    auto run = Open();
    const HWND bold = Item(ID_BOLD);
    Press(*run, bold, 5, 10);
    // 0x0004 is the pushed bit of the button state, which is separate from the check: it is set
    // while the mouse is down on the box, before anything is checked.
    EXPECT_TRUE(SendMessage(bold, BM_GETSTATE, 0, 0) & 0x0004) << "shown pushed in while held";
    // The button is still held here. Leaving the box clears the pushed bit at once, and the
    // release that follows out there neither checks nor notifies.
    MoveTo(*run, bold, 5, 200);
    EXPECT_FALSE(SendMessage(bold, BM_GETSTATE, 0, 0) & 0x0004);
    Release(*run, bold, 5, 200);
    EXPECT_EQ(Checks(), "000000");
    EXPECT_TRUE(Take().empty());
}

TEST_F(Buttons, CheckFunctionsByIdSendNoNotification) {
    auto run = Open();
    const HWND d = heard.dialog;
    CheckDlgButton(d, ID_BOLD, 1);
    CheckDlgButton(d, ID_ITALIC, 1);
    EXPECT_EQ(Checks(), "000011");
    // Clears 21 to 24 and checks 23. The check boxes 11 and 12 lie outside that range and keep
    // their checks, so "000011" becomes "001011".
    CheckRadioButton(d, ID_LEFT, ID_OTHER, ID_RIGHT);
    EXPECT_EQ(Checks(), "001011");
    // An id range, not the group: 11 and 12 lie inside 11..23 and are cleared too.
    CheckRadioButton(d, ID_BOLD, ID_RIGHT, ID_LEFT);
    // From "001011" the range 11 to 23 loses 11, 12 and 23, and 21 gets the check. 24 is outside
    // the range and was already clear.
    EXPECT_EQ(Checks(), "100000");
    CheckDlgButton(d, ID_BOLD, 0);
    EXPECT_EQ(IsDlgButtonChecked(d, ID_BOLD), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, 999), 0u) << "no such control";
    CheckDlgButton(d, 999, 1);
    EXPECT_TRUE(Take().empty()) << "setting a check is not a click";
}

TEST_F(Buttons, TabWalksTheTabStopsAndArrowsStayInTheirGroup) {
    struct Step {
        const char* situation;
        int vk;
        bool shift;
        int focus;  // afterwards
    };
    // Tab stops in order: 21 (the radio group's only one), 11, 12, 18 (disabled), 31, 33, 32, OK, Cancel.
    const Step steps[] = {
        {"the first tab stop has the focus at the start", 0, false, ID_LEFT},
        {"Tab leaves the radio group for the check box", VK_TAB, false, ID_BOLD},
        {"Down stays in the check boxes' group", VK_DOWN, false, ID_ITALIC},
        {"and wraps within it, past the disabled one", VK_DOWN, false, ID_BOLD},
        {"Tab goes on in template order", VK_TAB, false, ID_ITALIC},
        {"Tab passes the disabled box and the label", VK_TAB, false, ID_VBAR},
        {"Tab goes on to the next bar", VK_TAB, false, ID_SPIN},
        {"Shift+Tab comes back", VK_TAB, true, ID_VBAR},
    };
    auto run = Open();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.situation);
        // Shift goes in as key events of its own around the Tab, and its release must follow in
        // the same step or the next row would still run with Shift down. The first row has no key
        // and only looks at the starting focus.
        if (s.shift) run->host().inject(dialog_test::Key(EventKind::key_down, VK_SHIFT));
        if (s.vk) PressKey(*run, s.vk);
        if (s.shift) run->host().inject(dialog_test::Key(EventKind::key_up, VK_SHIFT));
        run->settle();
        EXPECT_EQ(GetFocus(), Item(s.focus));
    }
    Focus(*run, ID_LEFT);
    run->host().inject(dialog_test::Key(EventKind::key_down, VK_SHIFT));
    PressKey(*run, VK_TAB);
    run->host().inject(dialog_test::Key(EventKind::key_up, VK_SHIFT));
    run->settle();
    EXPECT_EQ(GetFocus(), Item(IDCANCEL)) << "Shift+Tab from the first wraps to the last";
    PressKey(*run, 'V', true);
    EXPECT_EQ(GetFocus(), Item(ID_VBAR)) << "a label's mnemonic focuses the tab stop after it";
    EXPECT_TRUE(Take().empty()) << "moving the focus with Tab clicks nothing";
}

// Both keys read from the host at once, so that the Shift has moved again before the Tab
// is handled: the Tab keeps the Shift it came with.
TEST_F(Buttons, TabKeepsTheShiftItCameWithWhenTheKeysAreReadTogether) {
    using platform::host::Event;
    const Event shift_down = dialog_test::Key(EventKind::key_down, VK_SHIFT);
    const Event shift_up = dialog_test::Key(EventKind::key_up, VK_SHIFT);
    const Event tab_down = dialog_test::Key(EventKind::key_down, VK_TAB);
    const Event tab_up = dialog_test::Key(EventKind::key_up, VK_TAB);
    struct Case {
        const char* situation;
        std::vector<Event> keys;
        int focus;  // afterwards, from the vertical bar
    };
    // Going back from 31 passes the disabled 18 and lands on 12, and going forward lands on 33. If
    // the Shift were looked up only when the Tab is handled, the first case would find it released
    // and go forward too.
    const Case cases[] = {
        {"the Shift released behind the Tab: still Shift+Tab", {shift_down, tab_down, tab_up, shift_up}, ID_ITALIC},
        {"the Shift pressed behind the Tab: a plain Tab", {tab_down, tab_up, shift_down, shift_up}, ID_SPIN},
    };
    auto run = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Both cases start from the same bar, whichever way the one before it went.
        Focus(*run, ID_VBAR);
        // One inject per key with a settle between would let the Tab be handled before the Shift
        // moves, and the case would test nothing new.
        run->host().inject_together(c.keys);
        run->settle();
        EXPECT_EQ(GetFocus(), Item(c.focus));
    }
}

TEST_F(Buttons, EnterAndEscapeFromACheckBox) {
    struct Case {
        const char* situation;
        int vk;
        Events expected;
    };
    const Case cases[] = {
        {"Enter on a check box sends the default button's id", VK_RETURN, {"C1:0"}},
        {"Esc sends IDCANCEL", VK_ESCAPE, {"C2:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Each key ends its dialog, so each case opens a new one. The record is emptied first
        // because the events are read from it directly below, and those of the first case would
        // still be there.
        heard = Heard{};
        auto run = Open();
        Focus(*run, ID_BOLD);
        PressKey(*run, c.vk);
        EXPECT_EQ(heard.events, c.expected);
        EXPECT_TRUE(run->finished()) << "the procedure ended the dialog";
    }
}

TEST_F(Buttons, AFocusedPushButtonBorrowsTheDefaultLook) {
    auto run = Open();
    // The style word also holds the window's WS_ flags, so it is masked down to the button type
    // before it is compared.
    auto type = [&](int id) { return static_cast<DWORD>(GetWindowLong(Item(id), GWL_STYLE)) & BS_TYPEMASK; };
    // The default look is held by one push button at a time: Cancel takes it from OK with the
    // focus, and OK gets it back once the focus is on a check box, which cannot hold it.
    Focus(*run, IDCANCEL);
    EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
    Focus(*run, ID_BOLD);
    EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON) << "given back when the focus leaves the push buttons";
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    Focus(*run, IDCANCEL);
    PressKey(*run, VK_RETURN);
    // From a check box the same key sends C1:0, the id of OK. Here the focused push button stands
    // in for it.
    EXPECT_EQ(Take(), Events{"C2:0"}) << "Enter sends the focused button's id";
}

}  // namespace
