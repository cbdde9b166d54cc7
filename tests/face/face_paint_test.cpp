// The painted face on the headless host: the first paint, an ordinary second, a new minute,
// a paint while the time is being adjusted, the small face and the minimised frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "app/app.h"
#include "clock/state.h"
#include "face/geometry.h"
#include "platform/gdi/objects.h"
#include "platform/runtime.h"
#include "tests/support/client_pixels.h"
#include "tests/support/golden.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ClientPixels;
using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;
using testing_support::second_hand_pixels;

constexpr uint32_t FACE_GREY = 0xC0C0C0;
constexpr uint32_t DIAL_BLUE = 0x000080;

HWND clock_window() { return platform::top_level_windows().front(); }

ClientPixels client_pixels(ProgramRun& run) { return testing_support::client_pixels(run, clock_window()); }

std::set<std::pair<int, int>> changed(const ClientPixels& a, const ClientPixels& b) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) != b.at(x, y)) out.insert({x, y});
        }
    }
    return out;
}

int run_clock() { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); }

class FacePaint : public ::testing::Test {
protected:
    IsolatedEnvironment environment_;
};

// At 10:08:37 the three hands stand apart, so that the hour and minute hands, their kites
// and the second hand can each be told in the picture; the date, the time and some dust too.
TEST_F(FacePaint, FirstPaintShowsTheWholeFace) {
    const int32_t start = 1781690917;  // 2026-06-17 10:08:37 UTC
    std::filesystem::create_directories(environment_.settings_directory());
    std::ofstream(environment_.settings_directory() + "/RURUDORO.INI")
        << "[RurUdoro]\nNeji=100000\nEndTime=" << start << "\nGomi=300\nClsTime=4242\n";
    ProgramRun run(run_clock, static_cast<int64_t>(start) * 1000000 + 500000);
    ASSERT_EQ(clockState.hour * 3600 + clockState.minute * 60 + clockState.second, 10 * 3600 + 8 * 60 + 37);
    ClientPixels face = client_pixels(run);
    EXPECT_TRUE(testing_support::matches_golden(face.canvas(), "first_paint_300x240", "face/data"));
}

TEST_F(FacePaint, AnOrdinarySecondChangesOnlyTheSecondHandsPixels) {
    ProgramRun run(run_clock);
    run.advance_seconds(1);  // 12:00:01: away from the full redraw of the first minute
    const int16_t old_second = clockState.second;
    ClientPixels before = client_pixels(run);
    run.advance_seconds(1);
    ClientPixels after = client_pixels(run);
    auto hands = second_hand_pixels(old_second, before.width, before.height);
    auto next = second_hand_pixels(clockState.second, before.width, before.height);
    hands.insert(next.begin(), next.end());
    const auto diff = changed(before, after);
    EXPECT_FALSE(diff.empty());
    for (const auto& p : diff) EXPECT_TRUE(hands.count(p)) << "pixel " << p.first << "," << p.second;
}

TEST_F(FacePaint, AnOrdinarySecondReachesTheScreenAsOnePresentOfWhatItTouched) {
    ProgramRun run(run_clock);
    run.advance_seconds(1);
    const int presents = run.host().window_info(run.main_host_window()).presents;
    const int16_t old_second = clockState.second;
    ClientPixels before = client_pixels(run);
    run.advance_seconds(1);
    const auto info = run.host().window_info(run.main_host_window());
    EXPECT_EQ(info.presents, presents + 1);
    // Every presented rectangle lies within the two second hands' bounds, in frame coordinates.
    auto hands = second_hand_pixels(old_second, before.width, before.height);
    auto next = second_hand_pixels(clockState.second, before.width, before.height);
    hands.insert(next.begin(), next.end());
    RECT outer;
    GetWindowRect(clock_window(), &outer);
    POINT origin{0, 0};
    ClientToScreen(clock_window(), &origin);
    platform::Rect bounds;
    for (const auto& [x, y] : hands) {
        bounds = bounds.unite(platform::Rect::from_size(x + origin.x - outer.left, y + origin.y - outer.top, 1, 1));
    }
    ASSERT_FALSE(info.last_rects.empty());
    for (const platform::Rect& r : info.last_rects) EXPECT_EQ(r.intersect(bounds), r);
}

// The speck a minute of ticking adds is drawn right after that second's hands: both go out
// in one present when the clock waits again.
TEST_F(FacePaint, ASecondThatAddsASpeckReachesTheScreenAsOnePresent) {
    ProgramRun run(run_clock);
    while (clockState.tickCount != 59) run.advance_seconds(1);
    const int16_t dust = clockState.gomi;
    const int presents = run.host().window_info(run.main_host_window()).presents;
    run.advance_seconds(1);
    ASSERT_EQ(clockState.gomi, dust + 1);
    EXPECT_EQ(clockState.specksDrawn, clockState.gomi + 1) << "the new speck was drawn";
    EXPECT_EQ(run.host().window_info(run.main_host_window()).presents, presents + 1);
}

TEST_F(FacePaint, ANewMinuteMovesTheHandsWithoutClearingTheFace) {
    ProgramRun run(run_clock);
    run.advance_seconds(58);  // 12:00:58
    // A mark on the face that only a full clear would remove.
    HDC dc = GetDC(clock_window());
    SetPixel(dc, 3, 3, RGB(255, 0, 255));
    ReleaseDC(clock_window(), dc);
    run.advance_seconds(2);  // into 12:01
    ASSERT_EQ(clockState.minute, 1);
    ClientPixels face = client_pixels(run);
    EXPECT_EQ(face.at(3, 3), 0xFF00FFu) << "the face was not cleared";
    EXPECT_EQ(clockState.specksDrawn, clockState.gomi + 1) << "the dust was drawn again from its first speck";
}

TEST_F(FacePaint, APaintWhileAdjustingDoesNotErase) {
    struct Case {
        int16_t adjustMode;
        bool erased;
        int16_t mode_after;
    };
    for (const Case& c : {Case{0, true, 0}, Case{2, false, 1}}) {
        SCOPED_TRACE(c.adjustMode);
        ProgramRun run(run_clock);
        HDC dc = GetDC(clock_window());
        SetPixel(dc, 3, 3, RGB(255, 0, 255));
        ReleaseDC(clock_window(), dc);
        clockState.adjustMode = c.adjustMode;
        InvalidateRect(clock_window(), nullptr, FALSE);  // as the adjust-time dialog asks
        run.settle();
        EXPECT_EQ(client_pixels(run).at(3, 3) == 0xFF00FFu, !c.erased);
        EXPECT_EQ(clockState.adjustMode, c.mode_after);
        clockState.adjustMode = ADJUST_CLOSED;
    }
}

TEST_F(FacePaint, BelowFiftyPixelsTheFaceIsSmall) {
    struct Case {
        int client;
        bool minute_marks;
    };
    for (const Case& c : {Case{49, false}, Case{50, true}}) {
        SCOPED_TRACE(c.client);
        ProgramRun run(run_clock);
        // Outer size = client + frame, so that the client area is exactly c.client square.
        RECT outer, client;
        GetWindowRect(clock_window(), &outer);
        GetClientRect(clock_window(), &client);
        const int extra_w = (outer.right - outer.left) - client.right;
        const int extra_h = (outer.bottom - outer.top) - client.bottom;
        MoveWindow(clock_window(), 100, 100, c.client + extra_w, c.client + extra_h, TRUE);
        run.settle();
        ClientPixels face = client_pixels(run);
        ASSERT_EQ(face.width, c.client);
        const FacePoint mark = faceGeometry.points[8];  // a minute mark, clear of the hour marks
        const int x = c.client / 2 + mark.x - 1;
        const int y = c.client / 2 + mark.y - 1;
        EXPECT_EQ(face.at(x, y), c.minute_marks ? DIAL_BLUE : FACE_GREY) << x << "," << y;
    }
}

TEST_F(FacePaint, AMinimisedClockFramesItsIconBlackOutsideCyanInside) {
    ProgramRun run(run_clock);
    ShowWindow(clock_window(), SW_MINIMIZE);
    run.settle();
    ClientPixels icon = client_pixels(run);
    ASSERT_EQ(icon.width, 32);
    EXPECT_EQ(icon.at(0, 0), 0x000000u);
    EXPECT_EQ(icon.at(31, 31), 0x000000u);
    EXPECT_EQ(icon.at(1, 1), 0x00FFFFu);
    EXPECT_EQ(icon.at(30, 30), 0x00FFFFu);
    EXPECT_EQ(icon.at(5, 9), FACE_GREY) << "the icon area is cleared to the face colour";
}

TEST_F(FacePaint, AnHourOfTicksLeavesNoDrawingObjectBehind) {
    ProgramRun run(run_clock);
    run.advance_seconds(1);
    const size_t before = platform::gdi::live_object_count();
    run.advance_seconds(3600);
    InvalidateRect(clock_window(), nullptr, TRUE);
    run.settle();
    EXPECT_EQ(platform::gdi::live_object_count(), before);
}

}  // namespace
