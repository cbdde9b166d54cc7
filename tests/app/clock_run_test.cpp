// The whole clock on the headless host with the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "clock/random.h"
#include "clock/state.h"
#include "platform/runtime.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

// Returns the front-most top-level window, which is the clock as long as it has no menu or dialog
// open. After the clock has closed the list is empty and the result is a null handle.
HWND clock_window() {
    auto windows = platform::top_level_windows();
    return windows.empty() ? HWND() : windows.front();
}

// Calls WinMain directly as the program body. The show command is the one input a test varies, and
// the return value is the exit code that end_session() reports.
int run_clock(int show) { return WinMain(platform::program_instance(), nullptr, nullptr, show); }

// Fixture whose tests each start their own clock. gtest builds a new fixture for each test, so the
// settings environment is new each time too. Settings that a start must see have to be written
// before the ProgramRun is constructed, because the clock reads them at start-up. A ProgramRun is
// local to the test body and so ends before environment_ is destroyed.
class ClockRun : public ::testing::Test {
protected:
    // Replaces the whole settings file, since the stream truncates it. The section header is added
    // here, so callers pass key=value lines only. The temporary stream closes at the end of the
    // statement, so the text is on disk before a run starts.
    void write_settings(const std::string& window_section) {
        std::filesystem::create_directories(environment_.settings_directory());
        std::ofstream(settings_file()) << "[RurUdoro]\n" << window_section;
    }
    std::string settings_file() const { return environment_.settings_directory() + "/RURUDORO.INI"; }
    // Reads the file anew at each call. If it can't be opened the result is an empty string, so a
    // search for a key fails the expectation and throws nothing.
    std::string settings_text() const {
        std::ifstream in(settings_file());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    IsolatedEnvironment environment_;
};

TEST_F(ClockRun, OpensTheTitledWindowAtTheDefaultRectangle) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    const auto info = run.host().window_info(run.main_host_window());
    EXPECT_EQ(info.title, "Horovane");
    // Rect holds edges, not sizes: 330 - 30 gives a width of 300 and 320 - 80 a height of 240.
    EXPECT_EQ(info.rect, (platform::Rect{30, 80, 330, 320}));
    EXPECT_EQ(info.show, platform::host::ShowState::normal);
    EXPECT_GT(info.presents, 0) << "the first paint reached the screen";
}

TEST_F(ClockRun, SixtyVirtualSecondsAreSixtyTicks) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    // The paint at start-up has ticked already, so the counter is set to a known value before the
    // sixty seconds begin.
    clockState.tickCount = 0;
    const int16_t gomi = clockState.gomi;
    const int32_t shown = clockState.clockTime;
    run.advance_seconds(60);
    // The counter wraps at 60, so sixty ticks bring it back to the 0 it started from. The speck
    // and the shown time below prove that the ticks took place.
    EXPECT_EQ(clockState.tickCount, 0);
    EXPECT_EQ(clockState.gomi, gomi + 1) << "one speck per sixty ticks";
    EXPECT_EQ(clockState.clockTime, shown + 60);
    // Stops one tick short of the next wrap, so the counter shows 59 and not 0.
    run.advance_seconds(59);
    EXPECT_EQ(clockState.tickCount, 59);
}

TEST_F(ClockRun, PaintsAndTimersOfAnyIdTickToo) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    const int16_t before = clockState.tickCount;
    // No virtual time passes here. The tick comes from the one paint that the invalidation causes,
    // and the modulo covers a counter that stood at 59.
    InvalidateRect(clock_window(), nullptr, FALSE);
    run.settle();
    EXPECT_EQ(clockState.tickCount, (before + 1) % 60);
    PostMessage(clock_window(), WM_TIMER, 5, 0);
    run.settle();
    EXPECT_EQ(clockState.tickCount, (before + 2) % 60);
}

TEST_F(ClockRun, SavedRectangleFollowsOnlyNormalWindowsSmallerThanTheScreen) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    const HWND hwnd = clock_window();
    // The steps run on one window and build on each other. A step whose rectangle is refused
    // expects the values that the step before it left.
    struct Step {
        const char* situation;
        int x, y, width, height;
        int16_t expect_x, expect_width;
    };
    // This width is itself refused: in the second step the saved position stays at -20 and the
    // width at 400. The first step shows that a negative position is accepted.
    const int full_width = GetSystemMetrics(SM_CXFULLSCREEN);
    const Step steps[] = {
        {"an ordinary move and size", -20, 60, 400, 300, -20, 400},
        {"as wide as the full-screen client area", 5, 5, full_width, 300, -20, 400},
        {"back to a small window", 40, 50, 250, 200, 40, 250},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.situation);
        MoveWindow(hwnd, s.x, s.y, s.width, s.height, TRUE);
        run.settle();
        EXPECT_EQ(clockState.xPosi, s.expect_x);
        EXPECT_EQ(clockState.xSize, s.expect_width);
    }
    // Starts from the saved 40 and 250 of the last step. Maximising updates the client size used
    // for drawing, but the saved rectangle must stay what a later restore needs.
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    run.settle();
    EXPECT_EQ(clockState.xSize, 250) << "a maximised window keeps the saved rectangle";
    EXPECT_EQ(clockState.clientWidth, 1024) << "but its client size follows";
    // Restored first, so that the window is minimised from its normal state and not from the
    // maximised one.
    ShowWindow(hwnd, SW_RESTORE);
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
    run.settle();
    EXPECT_EQ(clockState.xPosi, 40) << "so does a minimised one";
    EXPECT_EQ(clockState.xSize, 250);
    EXPECT_EQ(clockState.clientWidth, 32) << "whose client size is its icon's";
}

TEST_F(ClockRun, TheSavedRectangleIsBroughtOntoTheScreenAndKept) {
    // The input is a position and a size, as the settings file stores them, while the screen and
    // the expected result are edges. In the first case 30, 80 with 300 x 240 becomes {30, 80, 330,
    // 320}.
    struct Case {
        const char* situation;
        int x, y, width, height;
        platform::Rect screen;
        platform::Rect expected;
    };
    const platform::Rect vga{0, 0, 640, 480};
    const platform::Rect xga{0, 0, 1024, 768};
    // A size too large for the screen gives the whole screen, and a size of 0 or less gives a 32 x
    // 32 frame. A rectangle too far out is pushed back at full size: at x = 5000 with width 300 on
    // a 1024 screen the left edge becomes 1024 - 300 = 724. With x = 1000 just 24 pixels would
    // show, so it moves to 724 as well, but x = -100 leaves 200 pixels visible and is kept.
    const Case cases[] = {
        {"an ordinary rectangle is kept", 30, 80, 300, 240, xga, {30, 80, 330, 320}},
        {"partly off the left edge is kept", -100, 80, 300, 240, xga, {-100, 80, 200, 320}},
        {"32767 square is the screen", 0, 0, 32767, 32767, xga, {0, 0, 1024, 768}},
        {"20000 square is the screen", 30, 80, 20000, 20000, xga, {0, 0, 1024, 768}},
        {"size 0 is the smallest frame", 30, 80, 0, 0, xga, {30, 80, 62, 112}},
        {"a negative size is the smallest frame", 30, 80, -500, -7, xga, {30, 80, 62, 112}},
        {"far right and below", 5000, 5000, 300, 240, xga, {724, 528, 1024, 768}},
        {"far left and above", -5000, -5000, 300, 240, xga, {0, 0, 300, 240}},
        {"above the top edge", 30, -10, 300, 240, xga, {30, 0, 330, 240}},
        {"only a sliver on the right", 1000, 80, 300, 240, xga, {724, 80, 1024, 320}},
        {"a 1920 x 1080 clock on a 640 x 480 screen", 100, 50, 1920, 1080, vga, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Rewritten for each case, because the run before it saved its own rectangle to the same
        // file.
        write_settings("xPosi=" + std::to_string(c.x) + "\nyPosi=" + std::to_string(c.y) +
                       "\nxSize=" + std::to_string(c.width) + "\nySize=" + std::to_string(c.height) + "\n");
        ProgramRun run([] { return run_clock(SW_SHOWNORMAL); }, testing_support::june_noon_us, c.screen);
        EXPECT_EQ(run.host().window_info(run.main_host_window()).rect, c.expected);
        // The session has to end before the file is read, since that is when the rectangle is
        // saved.
        EXPECT_EQ(run.end_session(), 0);
        const platform::Rect& e = c.expected;
        // Turns the edges back into sizes: {724, 528, 1024, 768} must be saved as 724, 528, 300
        // and 240. The search is for one string, so the four keys must stand on consecutive lines
        // in this order.
        const std::string saved = "xPosi=" + std::to_string(e.left) + "\nyPosi=" + std::to_string(e.top) +
                                  "\nxSize=" + std::to_string(e.width()) + "\nySize=" + std::to_string(e.height());
        EXPECT_NE(settings_text().find(saved), std::string::npos) << "what was on the screen is kept\n"
                                                                  << settings_text();
    }
}

// The show state is taken from the window when the settings are saved: at the close, and when
// the session ends, while the window still exists.
TEST_F(ClockRun, TheSavedShowStateIsTheWindowsAtTheClose) {
    struct Case {
        const char* situation;
        WPARAM command;  // 0: left normal
        bool session_end;
        const char* saved;
    };
    // The saved number is 0 for normal, 1 for maximised and 2 for minimised. Both ways out are
    // covered, because each one saves by its own message.
    const Case cases[] = {
        {"closed normal", 0, false, "Maximized=0"},
        {"closed minimised", SC_MINIMIZE, false, "Maximized=2"},
        {"closed maximised", SC_MAXIMIZE, false, "Maximized=1"},
        {"asked at session end, minimised", SC_MINIMIZE, true, "Maximized=2"},
        {"asked at session end, maximised", SC_MAXIMIZE, true, "Maximized=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Starts from 0 in each case, so a 1 or 2 found later must come from the window and not
        // from the file that was loaded.
        write_settings("Maximized=0\n");
        ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
        // The command refreshes the show state before it acts, so only the save's own
        // refresh can see the new state.
        if (c.command) SendMessage(clock_window(), WM_SYSCOMMAND, c.command, 0);
        run.settle();
        if (c.session_end) {
            // The query must answer TRUE, or the session would be held up. The file is checked
            // while the window still exists, so the save belongs to the query and not to the later
            // destruction.
            EXPECT_TRUE(SendMessage(clock_window(), WM_QUERYENDSESSION, 0, 0));
            EXPECT_TRUE(IsWindow(clock_window())) << "the window is still there";
            EXPECT_NE(settings_text().find(c.saved), std::string::npos) << "saved before it ends\n" << settings_text();
            EXPECT_NE(settings_text().find("[ALARM]"), std::string::npos);
        } else {
            PostMessage(clock_window(), WM_CLOSE, 0, 0);
            run.settle();
            ASSERT_TRUE(run.finished());
            EXPECT_NE(settings_text().find(c.saved), std::string::npos) << settings_text();
        }
    }
}

// Each notification that the screen, the clock or WIN.INI changed repaints the face; the last
// also reads the regional settings again.
TEST_F(ClockRun, NotificationsRepaintTheFace) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    // Written after start-up, so the date order of 1 can reach the clock only by reading the
    // settings again.
    std::filesystem::create_directories(environment_.settings_directory());
    std::ofstream(environment_.settings_directory() + "/WIN.INI") << "[intl]\niDate=1\n";
    for (UINT message : {WM_TIMECHANGE, WM_SYSCOLORCHANGE, WM_WININICHANGE}) {
        SCOPED_TRACE(message);
        const int16_t ticks = clockState.tickCount;
        SendMessage(clock_window(), message, 0, 0);
        run.settle();
        // One message may lead to one tick only; a second repaint for the same change would move
        // the counter by two.
        EXPECT_EQ(clockState.tickCount, (ticks + 1) % 60) << "one paint tick";
    }
    EXPECT_EQ(clockState.iDate, 1);
}

// Start-up seeds the generator with 1, whose first draw makes no drift in the first tick.
TEST_F(ClockRun, StartUpSeedsTheGeneratorWithOne) {
    // Looks for the smallest seed whose first draw is a multiple of 555, the draw that makes the
    // clock drift. The search uses the real generator, so it follows any change made to it.
    uint32_t drifting = 1;
    for (;; ++drifting) {
        clockState.randomState = drifting;
        if (NextRandom() % 555 == 0) break;
    }
    ProgramRun run([drifting] {
        // Set inside the program body just before WinMain, so this is the seed start-up finds. If
        // start-up kept it, the first tick would drift and defTime would not be 0.
        clockState.randomState = drifting;
        return run_clock(SW_SHOWNORMAL);
    });
    EXPECT_EQ(clockState.defTime, 0);
}

TEST_F(ClockRun, StartsMinimisedWithTheStandardFrame) {
    ProgramRun run([] { return run_clock(SW_SHOWMINNOACTIVE); });
    EXPECT_EQ(run.host().window_info(run.main_host_window()).show, platform::host::ShowState::minimized);
    // The same numbering as the saved Maximized key, where 2 means minimised.
    EXPECT_EQ(clockState.showState, 2);
    EXPECT_EQ(clockState.frameStyle, 0);
    EXPECT_EQ(clockState.clientWidth, 32) << "a minimised clock draws into its icon";
}

TEST_F(ClockRun, TheSavedShowStateFrameAndTopMostAreApplied) {
    struct Case {
        const char* situation;
        const char* settings;
        int show;
        platform::host::ShowState expected;
        DWORD style;
        bool topmost;
    };
    // A saved maximised state wins over the show command, while a saved normal state lets the
    // command decide. A minimised start ignores the saved frame style, so Style=2 still gives the
    // overlapped window.
    const Case cases[] = {
        {"saved as maximised, whatever the command", "Maximized=1\n", SW_SHOWNORMAL,
         platform::host::ShowState::maximized, WS_OVERLAPPEDWINDOW, false},
        {"saved as normal honours the command", "Maximized=0\n", SW_SHOWMAXIMIZED,
         platform::host::ShowState::maximized, WS_OVERLAPPEDWINDOW, false},
        {"sizing border without caption, on top", "Style=1\nTop=1\n", SW_SHOWNORMAL,
         platform::host::ShowState::normal, 0x80840000, true},
        {"no border at all", "Style=2\n", SW_SHOWNORMAL, platform::host::ShowState::normal, 0x80000000, false},
        {"a minimised start keeps the standard frame", "Style=2\n", SW_SHOWMINNOACTIVE,
         platform::host::ShowState::minimized, WS_OVERLAPPEDWINDOW, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        write_settings(c.settings);
        ProgramRun run([&c] { return run_clock(c.show); });
        const auto info = run.host().window_info(run.main_host_window());
        EXPECT_EQ(info.show, c.expected);
        EXPECT_EQ(info.topmost, c.topmost);
        // Keeps the upper 16 style bits, where the frame styles are. The visible, maximised and
        // minimised bits are removed because they follow the show state, which is checked
        // separately above.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(clock_window(), GWL_STYLE)) & 0xFFFF0000u & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE),
                  c.style);
    }
}

TEST_F(ClockRun, AnOverdraftAtStartIsWrittenAtOnce) {
    // Saved 1000 s ago with a reserve of 100 s: the clock stands at E + 900.
    const int32_t now = 1781697600;
    // The 1000 seconds away use up the reserve of 100 and leave 100 - 1000 = -900. The clock then
    // shows (now - 1000) + 900 = now - 100.
    write_settings("Neji=100\nEndTime=" + std::to_string(now - 1000) + "\n");
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    EXPECT_EQ(clockState.clockTime, now - 100);
    // In memory the reserve is already 0 while the file holds -900. The file is read before any
    // time is advanced, so the write belongs to start-up.
    EXPECT_EQ(clockState.neji, 0);
    EXPECT_NE(settings_text().find("Neji=-900"), std::string::npos) << settings_text();
    run.end_session();
    EXPECT_NE(settings_text().find("Neji=0"), std::string::npos) << "a later save writes 0";
}

TEST_F(ClockRun, ARestartAfterAnUnsavedExitStandsWhereTheClockStood) {
    const int32_t now = 1781697600;
    write_settings("Neji=100\nEndTime=" + std::to_string(now - 1000) + "\n");
    std::string killed;
    {
        ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
        ASSERT_EQ(clockState.clockTime, now - 100);
        // Copied while the first run is still alive. Leaving the block ends that run, which may
        // save again, so the copy is written back before the second start.
        killed = settings_text();  // what the file holds if the clock dies now, before a later save
    }
    std::ofstream(settings_file()) << killed;
    // Starts 780 seconds, or 13 minutes, after the first run. Without the stored shortfall this
    // time could be counted again and move the hands.
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); }, testing_support::june_noon_us + 780 * 1000000LL);
    EXPECT_EQ(clockState.clockTime, now - 100) << "13 minutes later the clock still stands where it stood";
    run.advance_seconds(5);
    EXPECT_EQ(clockState.clockTime, now - 100);
    EXPECT_EQ(clockState.neji, 0);
}

TEST_F(ClockRun, ARunDownSavesNothingUntilTheEnd) {
    const int32_t now = 1781697600;
    write_settings("Neji=2\nEndTime=" + std::to_string(now) + "\n");
    // Taken before the start, so a write during start-up would show up as well as one at the
    // moment the spring runs down.
    const auto written = std::filesystem::last_write_time(settings_file());
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    // The reserve of 2 is spent within these five seconds. EndTime equals the start time, so there
    // is no overdraft that would call for a write at start-up.
    run.advance_seconds(5);
    EXPECT_EQ(clockState.neji, 0);
    EXPECT_EQ(std::filesystem::last_write_time(settings_file()), written);
}

TEST_F(ClockRun, AskingToOpenTheIconPutsTheTitleBack) {
    ProgramRun run([] { return run_clock(SW_SHOWMINIMIZED); });
    // The clock starts with its proper title, so another one is set first. Otherwise the check
    // below would pass even if the restore command left the title alone.
    SetWindowText(clock_window(), " 12:00 ");
    SendMessage(clock_window(), WM_SYSCOMMAND, SC_RESTORE, 0);
    run.settle();
    EXPECT_EQ(run.host().window_info(run.main_host_window()).title, "Horovane");
    EXPECT_FALSE(IsIconic(clock_window()));
}

TEST_F(ClockRun, ClosingEndsTheLoopWithCodeZero) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    PostMessage(clock_window(), WM_CLOSE, 0, 0);
    run.settle();
    EXPECT_TRUE(run.finished());
    // The loop has ended already, so this only collects the exit code that WinMain returned.
    EXPECT_EQ(run.end_session(), 0);
    EXPECT_NE(settings_text().find("[RurUdoro]"), std::string::npos) << "both sections are saved";
    EXPECT_NE(settings_text().find("[ALARM]"), std::string::npos);
}

TEST_F(ClockRun, SessionEndEndsTheClockCleanly) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    run.advance_seconds(3);
    // Moved after start-up, so xPosi=70 in the file proves that the save takes the current
    // rectangle and not the one loaded or defaulted at the start.
    MoveWindow(clock_window(), 70, 90, 320, 250, TRUE);
    EXPECT_EQ(run.end_session(), 0);
    EXPECT_TRUE(platform::top_level_windows().empty());
    EXPECT_NE(settings_text().find("xPosi=70"), std::string::npos) << settings_text();
    EXPECT_NE(settings_text().find("[ALARM]"), std::string::npos);
}

}  // namespace
