// The whole clock on the headless host with the virtual clock.
#include <gtest/gtest.h>

#include "app/app.h"
#include "clock/state.h"
#include "platform/runtime.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

HWND clock_window() {
    auto windows = platform::top_level_windows();
    return windows.empty() ? HWND() : windows.front();
}

int run_clock(int show) { return WinMain(platform::program_instance(), nullptr, nullptr, show); }

class ClockRun : public ::testing::Test {
protected:
    IsolatedEnvironment environment_;
};

TEST_F(ClockRun, OpensTheTitledWindowAtTheDefaultRectangle) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    const auto info = run.host().window_info(run.main_host_window());
    EXPECT_EQ(info.title, "Horovane");
    EXPECT_EQ(info.rect, (platform::Rect{30, 80, 330, 320}));
    EXPECT_EQ(info.show, platform::host::ShowState::normal);
    EXPECT_GT(info.presents, 0) << "the first paint reached the screen";
}

TEST_F(ClockRun, SixtyVirtualSecondsAreSixtyTicks) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    clockState.tickCount = 0;
    const int16_t gomi = clockState.gomi;
    const int32_t shown = clockState.clockTime;
    run.advance_seconds(60);
    EXPECT_EQ(clockState.tickCount, 0);
    EXPECT_EQ(clockState.gomi, gomi + 1) << "one speck per sixty ticks";
    EXPECT_EQ(clockState.clockTime, shown + 60);
    run.advance_seconds(59);
    EXPECT_EQ(clockState.tickCount, 59);
}

TEST_F(ClockRun, PaintsAndTimersOfAnyIdTickToo) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    const int16_t before = clockState.tickCount;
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
    struct Step {
        const char* situation;
        int x, y, width, height;
        int16_t expect_x, expect_width;
    };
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
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    run.settle();
    EXPECT_EQ(clockState.xSize, 250) << "a maximised window keeps the saved rectangle";
    EXPECT_EQ(clockState.clientWidth, 1024) << "but its client size follows";
}

TEST_F(ClockRun, StartsMinimisedWithTheStandardFrame) {
    ProgramRun run([] { return run_clock(SW_SHOWMINNOACTIVE); });
    EXPECT_EQ(run.host().window_info(run.main_host_window()).show, platform::host::ShowState::minimized);
    EXPECT_EQ(clockState.showState, 2);
    EXPECT_EQ(clockState.frameStyle, 0);
    EXPECT_EQ(clockState.clientWidth, 32) << "a minimised clock draws into its icon";
}

TEST_F(ClockRun, AskingToOpenTheIconPutsTheTitleBack) {
    ProgramRun run([] { return run_clock(SW_SHOWMINIMIZED); });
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
    EXPECT_EQ(run.end_session(), 0);
}

TEST_F(ClockRun, SessionEndEndsTheClockCleanly) {
    ProgramRun run([] { return run_clock(SW_SHOWNORMAL); });
    run.advance_seconds(3);
    EXPECT_EQ(run.end_session(), 0);
    EXPECT_TRUE(platform::top_level_windows().empty());
}

}  // namespace
