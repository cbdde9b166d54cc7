// The window core on the headless host: timers locked to the second, the paint and erase
// rules, message order, and the end of a session.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/objects.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "platform/user/state.h"
#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace {

using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

// What the probe window saw. The program thread writes it while the test thread waits.
struct Probe {
    // The wall clock at each WM_TIMER, in microseconds and in order of arrival, so that neighbours
    // can be subtracted to get the spacing.
    std::vector<int64_t> timer_wall_us;
    // Only the four closing messages that ProbeProc records, in order of arrival; timers and time
    // changes are kept apart.
    std::vector<UINT> messages;
    int time_changes = 0;
    bool refuse_end = false;
    HWND hwnd;
};
Probe probe;

// WM_TIMER, WM_TIMECHANGE and WM_QUERYENDSESSION are answered here. The other recorded messages go
// on to DefWindowProc, which matters for WM_CLOSE: its default handling is what destroys the
// window and so brings WM_DESTROY.
LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        probe.timer_wall_us.push_back(platform::current_host()->wall_clock_us());
        return 0;
    case WM_TIMECHANGE:
        ++probe.time_changes;
        return 0;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
    case WM_DESTROY:
    case WM_CLOSE:
        probe.messages.push_back(message);
        if (message == WM_QUERYENDSESSION) return probe.refuse_end ? FALSE : TRUE;
        // The 7 travels as the wParam of WM_QUIT through ProbeLoop's return value to
        // end_session(), where a test looks for it.
        if (message == WM_DESTROY) PostQuitMessage(7);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The tests count on the size given here: the pixel at 60,60 has to lie in the client area, and a
// bare popup has to measure 200 by 150. A null background leaves the class without a brush to
// erase with.
HWND CreateProbe(HBRUSH background, DWORD style = WS_OVERLAPPEDWINDOW) {
    WNDCLASS wc;
    wc.lpfnWndProc = ProbeProc;
    wc.hbrBackground = background;
    wc.lpszClassName = "Probe";
    RegisterClass(&wc);
    return CreateWindow("Probe", "Probe", style, 10, 20, 200, 150, nullptr, nullptr, nullptr, nullptr);
}

// The body of a program thread. It resets the probe first, so nothing recorded by an earlier test
// remains, and returns the exit code once GetMessage takes WM_QUIT and gives 0.
int ProbeLoop(bool with_timer) {
    probe = Probe{};
    probe.hwnd = CreateProbe(HBRUSH(GetStockObject(WHITE_BRUSH)));
    if (with_timer) SetTimer(probe.hwnd, 1, 1000, nullptr);
    ShowWindow(probe.hwnd, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return msg.wParam;
}

// The remainder in C++ takes the sign of the dividend, so a time before the epoch needs the added
// second: -300000 gives -300000, then 700000. A positive 1200000 gives 200000, then 1200000, and
// 200000 again.
int64_t offset_in_second(int64_t wall_us) { return ((wall_us % 1000000) + 1000000) % 1000000; }

class UserCore : public ::testing::Test {
protected:
    // Built before the test's body and destroyed after it, so it outlasts the PlatformRun that
    // each body holds as a local.
    PrivateEnvironment environment_;
};

TEST_F(UserCore, SecondTimersLandJustAfterTheBoundaryAndRelockAfterJumps) {
    PlatformRun run([] { return ProbeLoop(true); });
    run.advance_seconds(5);
    ASSERT_EQ(probe.timer_wall_us.size(), 5u);
    for (int64_t t : probe.timer_wall_us) {
        // Strictly above zero: a tick exactly on the boundary fails as well as one 10 ms or more
        // behind it.
        EXPECT_GT(offset_in_second(t), 0);
        EXPECT_LT(offset_in_second(t), 10000);
    }
    for (size_t i = 1; i < probe.timer_wall_us.size(); ++i) {
        EXPECT_EQ(probe.timer_wall_us[i] - probe.timer_wall_us[i - 1], 1000000);
    }

    struct Jump {
        const char* direction;
        int64_t by_us;
    };
    // The odd 0.7 s and 0.3 s matter: whole hours would leave the place within the second
    // unchanged, and a timer that never locked again would still pass.
    for (const Jump& jump : {Jump{"forward", 3600 * 1000000LL + 700000}, Jump{"back", -7200 * 1000000LL - 300000}}) {
        SCOPED_TRACE(jump.direction);
        const int changes_before = probe.time_changes;
        run.host().set_wall_clock(run.host().wall_clock_us() + jump.by_us);
        // Emptied after the jump, so that no difference taken below spans it.
        probe.timer_wall_us.clear();
        run.advance_seconds(4);
        EXPECT_EQ(probe.time_changes, changes_before + 1);
        // One tick fewer than the seconds that pass is accepted, since the first tick after a jump
        // may come at another distance than a full period.
        ASSERT_GE(probe.timer_wall_us.size(), 3u);
        for (int64_t t : probe.timer_wall_us) {
            EXPECT_GT(offset_in_second(t), 0);
            EXPECT_LT(offset_in_second(t), 10000);
        }
        for (size_t i = 1; i < probe.timer_wall_us.size(); ++i) {
            EXPECT_EQ(probe.timer_wall_us[i] - probe.timer_wall_us[i - 1], 1000000) << "no skipped or doubled second";
        }
    }
}

// A busy loop judges a second's timer by the wall clock estimated from the monotonic one.
// An estimate gone stale (its offset read just before the clock was set back a little)
// fires nothing early: the timer goes off only once the wall clock itself is there.
TEST_F(UserCore, AStaleWallClockEstimateFiresNoSecondTimerEarly) {
    PlatformRun run([] {
        probe = Probe{};
        probe.hwnd = CreateProbe(nullptr);
        SetTimer(probe.hwnd, 1, 1000, nullptr);
        platform::user::State& s = platform::user::state();
        const int64_t monotonic = s.host->monotonic_us();
        const int64_t due = s.timers.at(0).due_us;
        // With the due time too near, the real clock could reach it and the timer would rightly
        // fire. The -1 makes the check on the exit code fail instead of passing for the wrong
        // reason.
        if (due - s.host->wall_clock_us() < 100000) return -1;  // the start is half-way through a second
        // Monotonic time plus this offset gives due + 1000, so the estimate claims that the timer
        // is already 1 ms overdue while the host's clock is still at least 100 ms short of it.
        s.wall_minus_monotonic_us = due + 1000 - monotonic;
        s.last_pump_us = monotonic;  // no look at the host, so no fresh offset either
        MSG msg;
        return PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) ? 1 : 0;
    });
    // The program's return value comes back here: 0 when no timer message was found, 1 when one
    // fired early.
    EXPECT_EQ(run.end_session(), 0);
}

TEST_F(UserCore, TimersAreLimitedAndKilled) {
    PlatformRun run([] {
        probe = Probe{};
        probe.hwnd = CreateProbe(nullptr);
        UINT granted = 0;
        for (UINT id = 1; id <= 20; ++id) granted += SetTimer(probe.hwnd, id, 1000, nullptr) ? 1 : 0;
        // Asked while the earlier timers still stand, so it succeeds only if replacing an id needs
        // no further place.
        const bool again = SetTimer(probe.hwnd, 3, 2000, nullptr) != 0;  // an existing id is replaced
        for (UINT id = 1; id <= 20; ++id) KillTimer(probe.hwnd, id);
        const bool after_kill = SetTimer(probe.hwnd, 99, 1000, nullptr) != 0;
        // Three results packed in one exit code: 16 granted, a replacement and a new timer after
        // the kills give 1600 + 10 + 1 = 1611.
        return static_cast<int>(granted * 100 + again * 10 + after_kill);
    });
    EXPECT_EQ(run.end_session(), 16 * 100 + 10 + 1);
}

TEST_F(UserCore, EraseUsesTheCurrentClassBrushOnlyWhenAsked) {
    PlatformRun run([] { return ProbeLoop(false); });
    // Reads row 60, column 60 of the host's picture and masks off the top byte, which leaves 24
    // bits of colour.
    auto client_pixel = [&] {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels = run.host().read_pixels(run.main_host_window(), &w, &h);
        return pixels.at(static_cast<size_t>(60) * w + 60) & 0xFFFFFF;  // well inside the client area
    };
    EXPECT_EQ(client_pixel(), 0xFFFFFFu) << "the first paint erases with the white class brush";

    struct Step {
        const char* situation;
        BOOL erase;
        uint32_t expected;
    };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Changes the brush for later erases only; the white already on the screen stays until
    // something is invalidated with erase.
    SetClassWord(probe.hwnd, GCW_HBRBACKGROUND, red.value);
    // The order counts: the step without erase must find the white of the first paint, which the
    // red erase then covers. RGB() keeps red in the low byte, the host's pixels in the high one,
    // hence 0xFF0000.
    for (const Step& step : {Step{"invalidated without erase", FALSE, 0xFFFFFFu},
                             Step{"invalidated with erase", TRUE, 0xFF0000u}}) {
        SCOPED_TRACE(step.situation);
        InvalidateRect(probe.hwnd, nullptr, step.erase);
        run.settle();
        EXPECT_EQ(client_pixel(), step.expected);
    }
}

TEST_F(UserCore, SessionEndAsksThenTellsThenDestroys) {
    PlatformRun run([] { return ProbeLoop(false); });
    EXPECT_EQ(run.end_session(), 7);
    EXPECT_EQ(probe.messages, (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION, WM_DESTROY}));
}

TEST_F(UserCore, ARefusedSessionEndGoesOn) {
    PlatformRun run([] { return ProbeLoop(false); });
    // Set only after the run is built, because ProbeLoop replaces the whole probe when it starts.
    probe.refuse_end = true;
    platform::request_session_end();
    run.settle();
    EXPECT_FALSE(run.finished());
    // WM_ENDSESSION follows even a refusal; the missing WM_DESTROY shows that the window lived on.
    EXPECT_EQ(probe.messages, (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
    // Any later question about the session's end, while the run is being taken down, gets TRUE
    // again.
    probe.refuse_end = false;
}

TEST_F(UserCore, TheHostsCloseRequestClosesAndDestroys) {
    PlatformRun run([] { return ProbeLoop(false); });
    platform::host::Event close;
    close.kind = platform::host::EventKind::close;
    close.window = run.main_host_window();
    run.host().inject(close);
    run.settle();
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(probe.messages, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

// The program takes messages with PeekMessage and dispatches none, so the order seen is the
// queue's own.
TEST_F(UserCore, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
    std::vector<UINT> order;
    PlatformRun run([&order] {
        probe = Probe{};
        probe.hwnd = CreateProbe(nullptr);
        ShowWindow(probe.hwnd, SW_SHOW);
        // Gets the first paint out of the way, so that the only one waiting later is the one asked
        // for below.
        UpdateWindow(probe.hwnd);
        SetTimer(probe.hwnd, 1, 1000, nullptr);
        MSG msg;
        // Let the timer fall due, then make a paint and a posted message wait beside it.
        while (!PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) WaitMessage();
        InvalidateRect(probe.hwnd, nullptr, FALSE);
        PostMessage(probe.hwnd, WM_USER, 0, 0);
        for (int i = 0; i < 3 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            order.push_back(msg.message);
            // WM_PAINT is made anew as long as part of the window is invalid; without this the
            // third message would be another paint and not the timer.
            if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
        }
        return 0;
    });
    run.advance_seconds(2);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(UserCore, AStyleReplacementHidesAndAFrameRecomputeResizesTheClient) {
    RECT before{}, after{};
    // Starts as true, so that the check fails if the program never gets as far as setting it.
    bool visible_after_style = true;
    PlatformRun run([&] {
        probe = Probe{};
        probe.hwnd = CreateProbe(nullptr);
        ShowWindow(probe.hwnd, SW_SHOW);
        GetClientRect(probe.hwnd, &before);
        // Replaces every style bit, and WS_POPUP alone lacks WS_VISIBLE as well as the caption and
        // border.
        SetWindowLong(probe.hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
        visible_after_style = IsWindowVisible(probe.hwnd);
        // Size and position are left alone; SWP_FRAMECHANGED is there to have the client area
        // worked out again for the new style.
        SetWindowPos(probe.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
        GetClientRect(probe.hwnd, &after);
        return 0;
    });
    EXPECT_FALSE(visible_after_style);
    EXPECT_LT(before.right, 200);
    EXPECT_EQ(after.right, 200) << "a bare popup's client area is its whole rectangle";
    EXPECT_EQ(after.bottom, 150);
}

TEST_F(UserCore, GdiObjectsOfAPaintAreReleased) {
    PlatformRun run([] { return ProbeLoop(true); });
    // Counted with the window already made, so its lasting objects belong to the baseline and only
    // what the paints leave behind would show.
    const size_t before = platform::gdi::live_object_count();
    for (int i = 0; i < 5; ++i) InvalidateRect(probe.hwnd, nullptr, TRUE);
    run.advance_seconds(3);
    EXPECT_EQ(platform::gdi::live_object_count(), before);
}

// A window the host cannot make is no window: CreateWindow says so before the window hears anything.
int creation_messages = 0;

LRESULT CountCreationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE || message == WM_CREATE) ++creation_messages;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(UserCore, CreateWindowFailsWithoutAMessageWhenTheHostRefusesTheWindow) {
    HWND refused, later;
    // Neither -1 nor 99 is a result the checks accept, so a program that stopped early cannot
    // pass.
    int heard_while_refused = -1;
    size_t top_level_while_refused = 99;
    PlatformRun run([&] {
        // The cast to a reference throws if the host is of another kind, rather than giving a null
        // pointer.
        auto& host = dynamic_cast<platform::host::HeadlessHost&>(*platform::current_host());
        WNDCLASS wc;
        wc.lpfnWndProc = CountCreationProc;
        wc.lpszClassName = "Counted";
        RegisterClass(&wc);
        creation_messages = 0;
        host.refuse_windows(true);
        refused = CreateWindow("Counted", "No", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
        heard_while_refused = creation_messages;
        // Taken inside the program, before the second window exists and would be counted too.
        top_level_while_refused = platform::top_level_windows().size();
        host.refuse_windows(false);
        later = CreateWindow("Counted", "Yes", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
        return 0;
    });
    EXPECT_FALSE(refused);
    EXPECT_EQ(heard_while_refused, 0);
    EXPECT_EQ(top_level_while_refused, 0u);
    EXPECT_TRUE(IsWindow(later)) << "the host's refusal leaves nothing behind";
    EXPECT_EQ(platform::top_level_windows().size(), 1u);
}

}  // namespace

namespace {

// A timer of whole seconds locks to the second, one of whole half-seconds to the half-second
// (a caret's blink then wakes the program with the clock's tick), any other period runs free.
TEST_F(UserCore, TimersOfSecondsAndHalfSecondsLockToTheirBoundariesAndOthersRunFree) {
    struct Case {
        const char* situation;
        UINT period_ms;
        int64_t lock_us;  // the boundary each lands just after, 0 for none
    };
    const Case cases[] = {
        {"a second", 1000, 1000000},
        {"two seconds", 2000, 1000000},
        {"half a second", 500, 500000},
        {"a second and a half", 1500, 500000},
        {"530 ms, free", 530, 0},
        {"250 ms, free", 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The run starts 0.3 s into a half-second.
        const int64_t start_us = testing_support::june_noon_us - 200000;
        PlatformRun run(
            [period = c.period_ms] {
                probe = Probe{};
                probe.hwnd = CreateProbe(nullptr);
                SetTimer(probe.hwnd, 1, period, nullptr);
                MSG msg;
                while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
                return 0;
            },
            start_us);
        // Long enough for the slowest case: three ticks 2 s apart span 4 s, which leaves 2.1 s for
        // the first to arrive.
        run.advance_seconds(6.1);
        ASSERT_GE(probe.timer_wall_us.size(), 3u);
        // A free timer counts from its start without rounding: 530 ms must fire at exactly
        // start_us + 530000.
        if (!c.lock_us) {
            EXPECT_EQ(probe.timer_wall_us[0], start_us + int64_t{c.period_ms} * 1000) << "a period after";
        }
        for (size_t i = 0; i < probe.timer_wall_us.size(); ++i) {
            const int64_t t = probe.timer_wall_us[i];
            if (c.lock_us) {
                EXPECT_LT(((t % c.lock_us) + c.lock_us) % c.lock_us, 10000) << "just after a boundary";
            }
            if (i > 0) {
                // Holds for locked and free timers alike: 1500 ms on half-second boundaries still
                // means 1500000 us between ticks.
                EXPECT_EQ(t - probe.timer_wall_us[i - 1], int64_t{c.period_ms} * 1000);
            }
        }
    }
}

}  // namespace
