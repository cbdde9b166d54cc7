// The clock's own commands on the headless host: the frame styles and their cycle, the drag
// rule, the popup menu with its hidden items, and the command table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/commands.h"
#include "clock/state.h"
#include "platform/runtime.h"
#include "tests/support/program_run.h"
#include "tick/hidden_gate.h"

namespace {

using platform::Rect;
using platform::host::Event;
using platform::host::EventKind;
using platform::host::MouseButton;
using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

// Handed to ProgramRun as the program to run. SW_SHOWNORMAL asks for a normal window at each
// start, so a case that needs a maximised clock has to maximise it itself.
int run_clock() { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); }

// GoogleTest builds a new fixture for each test, so no settings file or running clock is carried
// from one test to the next. Input goes in through the host (mouse, key, tap) or as window
// messages; results are read from clockState, the window functions and the host's own record of
// the window.
class Commands : public ::testing::Test {
protected:
    // The clock is already running when a test body begins. A test that needs prepared settings
    // has to end this run, write the file and start another.
    void SetUp() override { run_ = std::make_unique<ProgramRun>(run_clock); }
    // Ends the program while environment_ still exists. GoogleTest calls this after a failed
    // ASSERT too, so a test that stops early still ends its run.
    void TearDown() override { run_.reset(); }

    // Must not be called between run_.reset() and the next make_unique, when the pointer is null.
    ProgramRun& run() { return *run_; }
    // The clock is the program's first window; an open menu is in front of it.
    HWND clock() { return platform::top_level_windows().back(); }
    // Screen coordinates, converted from RECT to Rect so that whole rectangles can be compared
    // with EXPECT_EQ.
    Rect outer() {
        RECT r;
        GetWindowRect(clock(), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    // GetClientRect puts the left and top at 0, so right and bottom are the client width and
    // height.
    Rect client() {
        RECT r;
        GetClientRect(clock(), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    // A pointer event at a screen point, reported as the host does: in the window's frame.
    void mouse(EventKind kind, MouseButton button, int screen_x, int screen_y) {
        // The host's rectangle is read anew for each event, because a drag moves the window
        // between events. With the window at 100,100 the screen point 250,220 goes in as 150,120.
        const Rect r = run().host().window_info(run().main_host_window()).rect;
        Event e;
        e.kind = kind;
        e.window = run().main_host_window();
        e.button = button;
        e.x = screen_x - r.left;
        e.y = screen_y - r.top;
        run().host().inject(e);
        // Callers read clockState and the windows straight after this call, so the event has to be
        // handled before it returns.
        run().settle();
    }
    // Keys are addressed to the clock's host window even while a menu is open; menu mnemonics and
    // Escape are sent the same way.
    void key(EventKind kind, int virtual_key) {
        Event e;
        e.kind = kind;
        e.window = run().main_host_window();
        e.virtual_key = virtual_key;
        run().host().inject(e);
        run().settle();
    }
    // Press and release together. A modifier that must stay down during another event is sent with
    // two separate key calls instead.
    void tap(int virtual_key) {
        key(EventKind::key_down, virtual_key);
        key(EventKind::key_up, virtual_key);
    }
    // A right click in the client area; a second one as quick would be a double-click.
    void open_popup() {
        // Returns with the right button still down. Each caller pairs it with release_right once
        // it has finished with the menu.
        run().advance_us(600000);
        mouse(EventKind::button_down, MouseButton::right, outer().left + 50, outer().top + 60);
    }
    void release_right() { mouse(EventKind::button_up, MouseButton::right, outer().left + 50, outer().top + 60); }
    // Steps through the cycle 0, 1, 2, 0 with double-click messages, so going from 0 to 2 takes
    // two. Nothing is sent if the style already matches, and a style outside the cycle would loop
    // for ever. Sending the message directly keeps the host's double-click timing out of it.
    void cycle_to(int16_t style) {
        while (clockState.frameStyle != style) {
            SendMessage(clock(), WM_LBUTTONDBLCLK, 0, 0);
            run().settle();
        }
    }
    // The open popup menu's window, in front of the clock; null when none is open.
    HWND menu_window() {
        // Any second top-level window is taken for the menu, so a dialog must be closed before
        // this is asked.
        const auto windows = platform::top_level_windows();
        return windows.size() > 1 ? windows.front() : HWND();
    }
    // Needs an open menu. Take the rectangle before the click that closes it.
    Rect menu_rect() {
        RECT r;
        GetWindowRect(menu_window(), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    // Reads the file as it stands on disk, even while the clock runs. A missing file gives an
    // empty string, so a search for a key then fails the expectation.
    std::string settings_text() const {
        std::ifstream in(environment_.settings_directory() + "/RURUDORO.INI");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before run_ so that it is built first and destroyed last: the program finds its
    // settings directory for as long as it runs.
    IsolatedEnvironment environment_;
    // A pointer, so that a test can end one run and start a second in the same environment.
    std::unique_ptr<ProgramRun> run_;
};

TEST_F(Commands, EachFrameStyleKeepsTheOuterRectangleAndGivesItsClientSize) {
    struct Case {
        int16_t style;
        DWORD window_style;
        int client_width, client_height;  // of the 300 x 240 default window
    };
    // The order is that of the cycle, starting from the default style 0: each pass sends one
    // double-click and expects the next row. The client sizes are 292 x 232, 300 x 240 and 292 x
    // 213.
    const Case cases[] = {
        {1, 0x80840000, 300 - 8, 240 - 8},       // sizing frame all round
        {2, 0x80000000, 300, 240},               // nothing
        {0, 0x00CF0000, 300 - 8, 240 - 8 - 19},  // and the caption
    };
    // Taken once before the first change, so a shift of even one pixel per style change would show
    // up in the later passes.
    const Rect before = outer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        SendMessage(clock(), WM_LBUTTONDBLCLK, 0, 0);
        run().settle();
        EXPECT_EQ(clockState.frameStyle, c.style);
        // The table leaves out WS_VISIBLE, so it is masked here and visibility is checked on its
        // own below.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(clock(), GWL_STYLE)) & ~WS_VISIBLE, c.window_style);
        EXPECT_TRUE(IsWindowVisible(clock()));
        EXPECT_EQ(outer(), before);
        EXPECT_EQ(client(), (Rect{0, 0, c.client_width, c.client_height}));
        EXPECT_EQ(clockState.clientWidth, c.client_width) << "WM_SIZE told the clock";
        EXPECT_EQ(clockState.clientHeight, c.client_height);
    }
}

TEST_F(Commands, EscCyclesLikeADoubleClickAndAMaximisedClockStaysMaximised) {
    ShowWindow(clock(), SW_SHOWMAXIMIZED);
    run().settle();
    for (int16_t expected : {1, 2, 0}) {
        tap(VK_ESCAPE);
        EXPECT_EQ(clockState.frameStyle, expected);
        EXPECT_TRUE(IsZoomed(clock()));
        EXPECT_EQ(run().host().window_info(run().main_host_window()).show, platform::host::ShowState::maximized);
    }
    // The loop ends in style 0, whose frame takes 8 pixels off the width of a normal window. A
    // border kept on the screen would leave less than the full 1024.
    EXPECT_EQ(clockState.clientWidth, 1024) << "the standard frame's sizing border lies off the screen";
}

TEST_F(Commands, TheDragRuleMovesOnlyFramelessWindowsSmallerThanTheScreen) {
    struct Case {
        const char* situation;
        int16_t style;
        int width;  // outer width before the drag
        bool moves;
    };
    // Asked from the platform rather than written as a number, since the last case needs a window
    // exactly at the limit where dragging stops.
    const int full_width = GetSystemMetrics(SM_CXFULLSCREEN);
    const Case cases[] = {
        {"the standard frame moves by its caption only", 0, 300, false},
        {"the sizing border", 1, 300, true},
        {"no border", 2, 300, true},
        {"as wide as the full-screen client area", 2, full_width, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        cycle_to(c.style);
        // Puts the window back at 100,100, as the case before may have dragged it away.
        MoveWindow(clock(), 100, 100, c.width, 240, TRUE);
        run().settle();
        const Rect start = outer();
        // 150 across and 120 down lies in the client area for each width and style used here,
        // clear of the caption and borders.
        const int x = start.left + 150, y = start.top + 120;
        mouse(EventKind::button_down, MouseButton::left, x, y);
        // An intermediate step of 7,3 before the final 40,25. The total must come out as 40,25
        // from the press and not as the sum 47,28, although the window may already have moved
        // under the pointer.
        mouse(EventKind::mouse_move, MouseButton::left, x + 7, y + 3);
        mouse(EventKind::mouse_move, MouseButton::left, x + 40, y + 25);
        mouse(EventKind::button_up, MouseButton::left, x + 40, y + 25);
        // A window that moves goes from 100,100 to 140,125 with its size unchanged.
        EXPECT_EQ(outer(), c.moves ? start.offset(40, 25) : start);
        // Out of the double-click time before the next case.
        run().advance_seconds(1);
    }
}

TEST_F(Commands, AClickWithoutMovementLeavesTheWindowAndASecondOneIsADoubleClick) {
    // Style 1 can be dragged by its client area, so this press could begin a drag as well as a
    // double-click.
    cycle_to(1);
    const Rect start = outer();
    const int x = start.left + 100, y = start.top + 100;
    mouse(EventKind::button_down, MouseButton::left, x, y);
    mouse(EventKind::button_up, MouseButton::left, x, y);
    EXPECT_EQ(outer(), start);
    EXPECT_EQ(clockState.frameStyle, 1);
    // A tenth of a second keeps the second press within the double-click time; open_popup waits
    // 0.6 seconds to get past it.
    run().advance_us(100000);
    mouse(EventKind::button_down, MouseButton::left, x, y);
    mouse(EventKind::button_up, MouseButton::left, x, y);
    EXPECT_EQ(clockState.frameStyle, 2) << "the second press arrived as WM_LBUTTONDBLCLK";
    EXPECT_EQ(outer(), start);
}

TEST_F(Commands, RestoringAMaximisedClockPutsItAtTheSavedRectangle) {
    // This is the rectangle the restore must return to: 60 + 280 = 340 on the right and 70 + 220 =
    // 290 at the bottom.
    MoveWindow(clock(), 60, 70, 280, 220, TRUE);
    run().settle();
    // Too wide to be saved: the rectangle before maximising differs from the saved one.
    MoveWindow(clock(), 0, 30, GetSystemMetrics(SM_CXFULLSCREEN), 300, TRUE);
    run().settle();
    // Over the top of the caption, which lies just inside the screen when maximised.
    SendMessage(clock(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    run().settle();
    // The presses below aim at the screen point 300,8, which is on the caption only while the
    // window is maximised.
    ASSERT_TRUE(IsZoomed(clock()));
    // A double-click on the caption restores, through the command table's SC_RESTORE.
    for (int press = 0; press < 2; ++press) {
        // No time is advanced between the two passes, so the second press counts as a
        // double-click.
        mouse(EventKind::button_down, MouseButton::left, 300, 8);
        mouse(EventKind::button_up, MouseButton::left, 300, 8);
    }
    EXPECT_FALSE(IsZoomed(clock()));
    EXPECT_EQ(outer(), (Rect{60, 70, 340, 290}));
    // The host's window must be at the same place as the one the program sees, not just the
    // program's own record.
    EXPECT_EQ(run().host().window_info(run().main_host_window()).rect, (Rect{60, 70, 340, 290}));
}

TEST_F(Commands, WipingClearsTheDustAndWritesTheSettingsAtOnce) {
    // Dust and an old wipe time are put in first, so that both values have to change for the
    // checks to pass.
    clockState.gomi = 40;
    clockState.clsTime = 12345;
    PostMessage(clock(), WM_COMMAND, CMD_WIPE, 0);
    run().settle();
    EXPECT_EQ(clockState.gomi, 0);
    // Compared with the time at the moment of the check, so no time may be advanced between the
    // command and these lines.
    EXPECT_EQ(clockState.clsTime, GetComputerTime());
    EXPECT_EQ(clockState.specksDrawn, 1) << "the repaint starts the pattern again: one speck from the new seed";
    // The clock is still running here, so the text shows a save made by the command itself and not
    // one made on exit.
    const std::string text = settings_text();
    EXPECT_NE(text.find("Gomi=0"), std::string::npos) << text;
    EXPECT_NE(text.find("ClsTime=" + std::to_string(GetComputerTime())), std::string::npos) << text;
}

TEST_F(Commands, TheColourCommandOpensOneModelessDialogAndNothingWhileItIsOpen) {
    PostMessage(clock(), WM_COMMAND, CMD_COLOR, 0);
    run().settle();
    const HWND first = clockState.colorDialog;
    ASSERT_TRUE(IsWindow(first));
    EXPECT_EQ(clockState.colorDialogOpen, 1);
    EXPECT_TRUE(IsWindowEnabled(clock())) << "modeless: the clock stays usable";
    // Counted with the first dialog open. An equal count afterwards rules out a second dialog that
    // the stored handle would not reveal.
    const size_t windows = platform::top_level_windows().size();
    PostMessage(clock(), WM_COMMAND, CMD_COLOR, 0);
    run().settle();
    EXPECT_EQ(clockState.colorDialog, first) << "a second request is ignored";
    EXPECT_EQ(platform::top_level_windows().size(), windows);
    PostMessage(first, WM_COMMAND, IDCANCEL, 0);
    run().settle();
    EXPECT_FALSE(IsWindow(first));
    // Handle and flag are both cleared on closing; the flag is what lets the next request through.
    EXPECT_EQ(clockState.colorDialog, HWND());
    EXPECT_EQ(clockState.colorDialogOpen, 0);
}

TEST_F(Commands, TheColourDialogIsGrayedAndIgnoredWhileOneIsOpen) {
    // A made-up handle that stays the same while the flag changes, which shows that the menu and
    // the command go by colorDialogOpen and not by the handle.
    const HWND open_dialog = HWND(uint16_t{0x7777});
    // The last 0 checks that a refused request does not block a later one.
    for (int16_t open : {0, 1, 0}) {
        SCOPED_TRACE(open);
        clockState.colorDialog = open_dialog;
        clockState.colorDialogOpen = open;
        open_popup();
        ASSERT_TRUE(menu_window());
        EXPECT_EQ((GetMenuState(clockState.popupMenu, CMD_COLOR, MF_BYCOMMAND) & MF_GRAYED) != 0, open != 0);
        // Escape goes to the open menu here. Without a menu it would change the frame style
        // instead.
        tap(VK_ESCAPE);
        release_right();
        PostMessage(clock(), WM_COMMAND, CMD_COLOR, 0);
        run().settle();
        if (open) {
            EXPECT_EQ(clockState.colorDialog, open_dialog) << "a second request is ignored";
        } else {
            ASSERT_TRUE(IsWindow(clockState.colorDialog)) << "the request was made";
            // The real dialog has to go before the next pass, or menu_window could take it for the
            // menu.
            PostMessage(clockState.colorDialog, WM_COMMAND, IDCANCEL, 0);
            run().settle();
        }
    }
}

// Any non-zero saved value is on: the menus come up checked and the first choice turns it off.
TEST_F(Commands, AnyNonZeroTopIsOnAtStartAndTheToggleTurnsItOff) {
    for (int saved : {1, 2, -1}) {
        SCOPED_TRACE(saved);
        // The old run must end before the file is written and the new one start after it, because
        // Top is read when the settings are loaded.
        run_.reset();
        std::filesystem::create_directories(environment_.settings_directory());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the next run reads it. Keys left out take their defaults.
        std::ofstream(environment_.settings_directory() + "/RURUDORO.INI") << "[RurUdoro]\nTop=" << saved << "\n";
        run_ = std::make_unique<ProgramRun>(run_clock);
        EXPECT_TRUE(run().host().window_info(run().main_host_window()).topmost);
        EXPECT_TRUE(GetMenuState(clockState.systemMenu, CMD_TOPMOST, MF_BYCOMMAND) & MF_CHECKED);
        open_popup();
        ASSERT_TRUE(menu_window());
        EXPECT_TRUE(GetMenuState(clockState.popupMenu, CMD_TOPMOST, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_FALSE(GetMenuState(clockState.popupMenu, CMD_COLOR, MF_BYCOMMAND) & MF_GRAYED);
        tap('P');
        release_right();
        // The values 2 and -1 must go to 0 in one step, just as 1 does.
        EXPECT_EQ(clockState.topMost, 0);
        EXPECT_FALSE(run().host().window_info(run().main_host_window()).topmost);
        EXPECT_FALSE(GetMenuState(clockState.systemMenu, CMD_TOPMOST, MF_BYCOMMAND) & MF_CHECKED);
    }
}

TEST_F(Commands, TheHiddenSpringCommandsSwitchModesAndCapacities) {
    struct Case {
        int16_t before;
        UINT command;
        int16_t after;
        int32_t capacity;
    };
    // Each command turns its own mode on or off, and turns it on straight from the other special
    // mode: the week command in mode 2 gives 1, not 0.
    const Case cases[] = {
        {0, CMD_WEEK_SPRING, 1, NEJI_CAPACITY_WEEK},   {1, CMD_WEEK_SPRING, 0, NEJI_CAPACITY_NORMAL},
        {2, CMD_WEEK_SPRING, 1, NEJI_CAPACITY_WEEK},   {0, CMD_YEAR_SPRING, 2, NEJI_CAPACITY_YEAR},
        {1, CMD_YEAR_SPRING, 2, NEJI_CAPACITY_YEAR},   {2, CMD_YEAR_SPRING, 0, NEJI_CAPACITY_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.before << ", command " << c.command);
        // Only the mode and the reserve are set here. nejiCapacity still has its value from the
        // pass before, and the command has to bring it into line.
        clockState.windMode = c.before;
        clockState.neji = 5000;
        PostMessage(clock(), WM_COMMAND, c.command, 0);
        run().settle();
        EXPECT_EQ(clockState.windMode, c.after);
        EXPECT_EQ(clockState.nejiCapacity, c.capacity);
        // Changing the spring changes how much it can hold; the reserve already wound stays as it
        // was.
        EXPECT_EQ(clockState.neji, 5000);
    }
}

TEST_F(Commands, AlwaysOnTopKeepsTheSystemMenuCheckAndTheHostInStep) {
    // FALSE asks for the window's present menu. TRUE would reset it to the standard one and lose
    // the clock's additions.
    const HMENU system = GetSystemMenu(clock(), FALSE);
    ASSERT_EQ(system, clockState.systemMenu);
    EXPECT_FALSE(GetMenuState(system, CMD_TOPMOST, MF_BYCOMMAND) & MF_CHECKED);
    for (bool expected : {true, false}) {
        // Chosen from the popup by its mnemonic.
        open_popup();
        ASSERT_TRUE(menu_window());
        tap('P');
        EXPECT_FALSE(menu_window());
        EXPECT_EQ(clockState.topMost, expected ? 1 : 0);
        EXPECT_EQ((GetMenuState(system, CMD_TOPMOST, MF_BYCOMMAND) & MF_CHECKED) != 0, expected);
        EXPECT_EQ(run().host().window_info(run().main_host_window()).topmost, expected);
        // The choice was made by key with the right button still held, so the release comes after
        // the menu has closed and must not disturb the next pass.
        release_right();
    }
}

// Where the desktop keeps no window above the others, the item is grey and cannot be chosen,
// and the saved setting stays as it was (for the next session under X).
TEST_F(Commands, WithoutKeepAboveTheItemIsGreyAndTheSettingKept) {
    run_.reset();
    std::filesystem::create_directories(environment_.settings_directory());
    std::ofstream(environment_.settings_directory() + "/RURUDORO.INI") << "[RurUdoro]\nTop=1\n";
    run_ = std::make_unique<ProgramRun>(run_clock);
    // Changed after the start, so the item's grey state has to follow what the host can do now and
    // not what it could do when the clock started.
    run().host().set_keeps_above(false);
    open_popup();
    ASSERT_TRUE(menu_window());
    const UINT state = GetMenuState(clockState.popupMenu, CMD_TOPMOST, MF_BYCOMMAND);
    EXPECT_TRUE(state & MF_GRAYED);
    // Grey and checked at once: the saved setting is still shown although it cannot be changed.
    EXPECT_TRUE(state & MF_CHECKED);
    tap('P');
    EXPECT_EQ(clockState.topMost, 1);
    // The refused key leaves the menu open, so Escape is needed to close it.
    tap(VK_ESCAPE);
    release_right();
    // Back on a desktop that keeps windows above, the item is there again.
    run().host().set_keeps_above(true);
    open_popup();
    ASSERT_TRUE(menu_window());
    EXPECT_FALSE(GetMenuState(clockState.popupMenu, CMD_TOPMOST, MF_BYCOMMAND) & MF_GRAYED);
    tap(VK_ESCAPE);
    release_right();
}

TEST_F(Commands, TheSystemMenuCarriesTheAdditionsInOrder) {
    const HMENU system = clockState.systemMenu;
    // Ten entries, at positions 7 to 16, follow the first seven: six commands and four separators.
    ASSERT_EQ(GetMenuItemCount(system), 17);
    const UINT ids[] = {CMD_WIND, CMD_ADJUST, CMD_ALARM, CMD_TIMER, CMD_TOPMOST, CMD_ABOUT};
    const int positions[] = {8, 9, 11, 12, 14, 16};
    // The two arrays run in parallel, and the 6 is their common length; a new command needs an
    // entry in both.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetMenuItemID(system, positions[i]), ids[i]) << positions[i];
    for (int separator : {7, 10, 13, 15}) {
        EXPECT_TRUE(GetMenuState(system, static_cast<UINT>(separator), MF_BYPOSITION) & MF_SEPARATOR);
    }
    char text[32];
    GetMenuString(system, CMD_TOPMOST, text, sizeof text, MF_BYCOMMAND);
    // Compared letter for letter. The ampersand makes t the mnemonic in this menu, while the
    // popup's item answers to P.
    EXPECT_STREQ(text, "Alway on &top");
}

TEST_F(Commands, TheHiddenItemsOpenOnlyUnderTheirConditions) {
    struct Case {
        const char* situation;
        int16_t minute, month, day, hour_pos;
        bool shift, control;
        int16_t about_count;
        bool week, year;
    };
    const int16_t M = HIDDEN_GATE_MONTH, D = HIDDEN_GATE_DAY, A = ABOUT_COUNT_FOR_YEAR_ITEM;
    // An odd minute is needed for either item. Shift then opens the week item on any day; the year
    // item needs Ctrl, the day, an odd hour mark and the full count. In the sixth row both keys
    // are down on the day, but hour mark 4 is even, so only the week item opens.
    const Case cases[] = {
        {"even minute, Shift and Ctrl down", 10, M, D, 3, true, true, A, false, false},
        {"odd minute with Shift", 11, 6, 1, 3, true, false, 0, true, false},
        {"odd minute without Shift", 11, 6, 1, 3, false, false, 0, false, false},
        {"odd minute, Ctrl, but not the day", 11, 6, 1, 3, false, true, A, false, false},
        {"the day, odd hour mark, Ctrl and the count", 11, M, D, 3, false, true, A, false, true},
        {"the day but an even hour mark", 11, M, D, 4, true, true, A, true, false},
        {"the day, Ctrl, the count not reached", 11, M, D, 3, false, true, A - 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Past the double-click time; the tick's own gate is overridden below.
        run().advance_us(600000);
        // Set after the time was advanced, since a tick could replace these fields with the real
        // time. The gate is then worked out from them.
        clockState.minute = c.minute;
        clockState.month = c.month;
        clockState.day = c.day;
        clockState.hourPos = c.hour_pos;
        UpdateHiddenGate();
        clockState.aboutCount = c.about_count;
        // The modifiers go down before the right press because the conditions are examined as the
        // menu opens.
        if (c.shift) key(EventKind::key_down, VK_SHIFT);
        if (c.control) key(EventKind::key_down, VK_CONTROL);
        // Pressed directly and not through open_popup, whose 0.6 seconds could let a tick
        // overwrite the fields just set.
        mouse(EventKind::button_down, MouseButton::right, outer().left + 50, outer().top + 60);
        ASSERT_TRUE(menu_window());
        EXPECT_EQ(clockState.weekItemEnabled, c.week ? 1 : 0);
        EXPECT_EQ(clockState.yearItemEnabled, c.year ? 1 : 0);
        EXPECT_EQ((GetMenuState(clockState.popupMenu, CMD_WEEK_SPRING, MF_BYCOMMAND) & MF_GRAYED) == 0, c.week);
        EXPECT_EQ((GetMenuState(clockState.popupMenu, CMD_YEAR_SPRING, MF_BYCOMMAND) & MF_GRAYED) == 0, c.year);
        // A count that did not open the year item is kept: the row with A - 1 still has A - 1
        // afterwards.
        EXPECT_EQ(clockState.aboutCount, c.year ? 0 : c.about_count) << "enabling the year item resets the count";
        tap(VK_ESCAPE);
        release_right();
        // Released before the next case, which would otherwise begin with a modifier it does not
        // ask for.
        if (c.shift) key(EventKind::key_up, VK_SHIFT);
        if (c.control) key(EventKind::key_up, VK_CONTROL);
        EXPECT_FALSE(menu_window());
    }
}

TEST_F(Commands, TheYearItemNeedsTheCountAgainAfterItOpened) {
    clockState.minute = 1;
    clockState.month = HIDDEN_GATE_MONTH;
    clockState.day = HIDDEN_GATE_DAY;
    clockState.hourPos = 1;
    UpdateHiddenGate();
    // Gate value 2 stands for the day with an odd hour mark, here minute 1 and hour mark 1.
    ASSERT_EQ(clockState.hiddenGate, 2);
    clockState.aboutCount = ABOUT_COUNT_FOR_YEAR_ITEM;
    key(EventKind::key_down, VK_CONTROL);
    // Ctrl and the gate stay the same for both openings. The first uses up the count and sets it
    // to 0, so the second finds the item closed again.
    for (int16_t expected : {1, 0}) {
        tap(VK_INSERT);
        EXPECT_EQ(clockState.yearItemEnabled, expected);
        tap(VK_ESCAPE);
    }
    key(EventKind::key_up, VK_CONTROL);
}

TEST_F(Commands, ThePopupOpensOnTheRightPressAndItsReleaseChoosesNothing) {
    const int x = outer().left + 40, y = outer().top + 50;
    mouse(EventKind::button_down, MouseButton::right, x, y);
    // Kept so that the check after the release can tell the same menu from one closed and opened
    // again.
    const HWND menu = menu_window();
    ASSERT_TRUE(menu);
    const Rect placed = menu_rect();
    int popups = 0;
    for (auto id : run().host().window_ids()) popups += run().host().window_info(id).popup ? 1 : 0;
    EXPECT_EQ(popups, 1) << "the menu has a host popup window of its own";
    EXPECT_EQ(placed.left, x) << "the left edge at the click";
    EXPECT_EQ(placed.top, y);
    // Over the first item, then released.
    mouse(EventKind::mouse_move, MouseButton::right, x + 30, y + 8);
    // The right button went down outside the menu, so letting it go over an item only ends the
    // opening click.
    mouse(EventKind::button_up, MouseButton::right, x + 30, y + 8);
    EXPECT_EQ(menu_window(), menu) << "still open";
    // A left click outside the menu cancels it, and chooses nothing either.
    ASSERT_LT(outer().left + 5, placed.left) << "the point below lies outside the menu";
    mouse(EventKind::button_down, MouseButton::left, outer().left + 5, outer().bottom - 5);
    mouse(EventKind::button_up, MouseButton::left, outer().left + 5, outer().bottom - 5);
    EXPECT_FALSE(menu_window());
    EXPECT_TRUE(IsWindow(clock()));
}

// The lParam of a key message holds the repeat count and scan code, not a point, so a menu placed
// by it would land somewhere unrelated to the clock.
TEST_F(Commands, InsertOpensTheMenuOverTheClockNotAtTheKeysLParam) {
    MoveWindow(clock(), 200, 150, 300, 240, TRUE);
    run().settle();
    tap(VK_INSERT);
    ASSERT_TRUE(menu_window());
    // The client area's corner in screen coordinates lies inside the frame, so it differs from the
    // 200,150 given to MoveWindow.
    POINT origin{0, 0};
    ClientToScreen(clock(), &origin);
    const Rect placed = menu_rect();
    EXPECT_EQ(placed.left, origin.x);
    EXPECT_EQ(placed.top, origin.y);
    tap(VK_ESCAPE);
}

TEST_F(Commands, ExitChosenWithALeftClickClosesTheClockAndSaves) {
    mouse(EventKind::button_down, MouseButton::right, outer().left + 20, outer().top + 30);
    // The opening click is completed first, so that the left click below is a separate choice.
    mouse(EventKind::button_up, MouseButton::right, outer().left + 20, outer().top + 30);
    const Rect placed = menu_rect();
    // "E&xit" is the last item, just above the bottom border.
    mouse(EventKind::mouse_move, MouseButton::left, placed.left + 30, placed.bottom - 6);
    mouse(EventKind::button_down, MouseButton::left, placed.left + 30, placed.bottom - 6);
    mouse(EventKind::button_up, MouseButton::left, placed.left + 30, placed.bottom - 6);
    // The program has ended here, so the helpers that ask for the clock's window can no longer be
    // used.
    EXPECT_TRUE(run().finished());
    // No earlier step in this test saves anything, so the section can only come from the save on
    // exit.
    EXPECT_NE(settings_text().find("[ALARM]"), std::string::npos);
}

TEST_F(Commands, TheClockTicksWhileItsMenuIsOpen) {
    mouse(EventKind::button_down, MouseButton::right, outer().left + 20, outer().top + 30);
    ASSERT_TRUE(menu_window());
    const int32_t shown = clockState.clockTime;
    run().advance_seconds(5);
    // Exactly five: the menu's own message loop must let each tick through, neither holding ticks
    // back nor counting them twice.
    EXPECT_EQ(clockState.clockTime, shown + 5);
    EXPECT_TRUE(menu_window());
    tap(VK_ESCAPE);
}

}  // namespace
