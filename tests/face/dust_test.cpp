// Dust: a pattern fixed by the dust count and the wipe time, drawn a speck at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "clock/state.h"
#include "platform/gdi/objects.h"
#include "platform/runtime.h"
#include "res/names.h"
#include "tests/support/client_pixels.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ClientPixels;
using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

// front needs a non-empty list, so this may be called only while a ProgramRun is alive and the
// clock has its window.
HWND clock_window() { return platform::top_level_windows().front(); }
int run_clock() { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); }

// A settings file with this much dust, this wipe time and a face in colours no speck can
// have (every speck component is at most 149), without readouts.
void write_settings(const IsolatedEnvironment& environment, int gomi, int clsTime, int width = 420, int height = 360) {
    // An ofstream does not create missing directories, so this comes first. The stream below is a
    // temporary that closes at the end of its statement, so the file is complete before a test
    // starts the program.
    std::filesystem::create_directories(environment.settings_directory());
    std::ofstream(environment.settings_directory() + "/RURUDORO.INI")
        << "[RurUdoro]\nxPosi=10\nyPosi=10\nxSize=" << width << "\nySize=" << height << "\nDate=0\nDigital=0\n"
        << "Color=255,255,255\nHandColor=200,255,200\nScaleColor=255,200,200\nScale5Color=200,200,255\n"
        << "Gomi=" << gomi << "\nClsTime=" << clsTime << "\nNeji=100000\n";
}

// The width and height are dropped, so two results compare as plain pixel lists. This takes in the
// whole host window, not only the client area.
std::vector<uint32_t> screen(ProgramRun& run) {
    int w = 0, h = 0;
    return run.host().read_pixels(run.main_host_window(), &w, &h);
}

// The mask drops the top byte so that only red, green and blue count. A speck whose three
// components all came out as 0 would pass as face colour and go uncounted.
bool is_face_colour(uint32_t p) {
    p &= 0xFFFFFF;
    return p == 0xFFFFFF || p == 0xC8FFC8 || p == 0xFFC8C8 || p == 0xC8C8FF || p == 0x000000;
}

class Dust : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no settings file carries over. As
    // a member it also outlives every ProgramRun local to a test body.
    IsolatedEnvironment environment_;
};

TEST_F(Dust, APassDrawsGomiPlusOneSpecksOfDarkColoursAndLeavesNoObject) {
    write_settings(environment_, 3000, 12345);
    ProgramRun run(run_clock);
    EXPECT_EQ(clockState.specksDrawn, 3001);
    // Counted after the first pass, so that whatever the program keeps while it runs is in the
    // baseline and only a leak in the repaint can change the number.
    const size_t live = platform::gdi::live_object_count();
    InvalidateRect(clock_window(), nullptr, TRUE);
    run.settle();
    EXPECT_EQ(clockState.specksDrawn, 3001) << "a repaint draws the whole pass again";
    EXPECT_EQ(platform::gdi::live_object_count(), live);
    // Specks on the second hand lie under it: there the hand shows them inverted.
    ClientPixels face = testing_support::client_pixels(run, clock_window());
    const auto hand = testing_support::second_hand_pixels(clockState.second, face.width, face.height);
    int specks = 0;
    int under_hand = 0;
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            const bool inverted = hand.count({x, y}) != 0;
            // Inverting twice restores the colour under the hand: a speck 0x102030 shows there as
            // 0xEFDFCF and comes back as 0x102030, while a white face shows as black and comes
            // back as white, to be skipped below.
            const uint32_t p = inverted ? ~face.at(x, y) & 0xFFFFFF : face.at(x, y);
            if (is_face_colour(p)) continue;
            ++specks;
            under_hand += inverted;
            EXPECT_LE((p >> 16) & 0xFF, 149u) << x << "," << y;
            EXPECT_LE((p >> 8) & 0xFF, 149u) << x << "," << y;
            EXPECT_LE(p & 0xFF, 149u) << x << "," << y;
        }
    }
    // Without at least one such speck the inverted branch above would have proved nothing about
    // dust.
    EXPECT_GT(under_hand, 0) << "some specks lie under the second hand";
    EXPECT_GT(specks, 100) << "the dust shows";
}

// The pattern as the formulas define it from the dust count and the wipe time: the
// generator seeded with the low 16 bits of the wipe time, eleven values a speck (green,
// red, blue modulo 150; the start from two differences, modulo 3000 and modulo 2500 less
// 700 down; the length from two differences modulo 50), scaled and truncated.
TEST_F(Dust, TheFirstSpecksLieWhereAndInTheColoursTheFormulasGive) {
    const int gomi = 20;
    const int32_t clsTime = 0x2A7B1234;  // only 0x1234 seeds
    write_settings(environment_, gomi, clsTime, 800, 700);
    {
        // Append mode keeps what write_settings wrote, and the line lands in [RurUdoro], the only
        // section. The braces close the stream, and so flush it, before the program starts.
        std::ofstream(environment_.settings_directory() + "/RURUDORO.INI", std::ios::app) << "Style=2\n";
    }
    ProgramRun run(run_clock);
    ClientPixels face = testing_support::client_pixels(run, clock_window());
    ASSERT_EQ(face.width, 800);
    ASSERT_EQ(face.height, 700);

    uint32_t state = 0x1234;
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The first call turns
    // 0x1234 into 1305200733, whose upper half is 19915, and 19915 % 150 makes the first green
    // 115.
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF) % range;
    };
    // The shorter side sets the scale, about 0.35 pixel a unit here. The product is rounded to
    // float before it is widened to double.
    const double s = 700 * 0.0005f;
    // Truncation goes toward zero on both sides: -10 units are about -3.5 pixels and give -3,
    // where rounding down would give -4.
    auto scaled = [s](int units) { return static_cast<int>(std::trunc(units * s)); };
    struct Speck {
        uint32_t pixel;
        int x0, y0, x1, y1;
    };
    std::vector<Speck> specks;
    for (int k = 0; k <= gomi; ++k) {
        // Declarators are initialised from left to right, so the draws happen in the written
        // order. Passing the calls as arguments of one function would leave that order open and
        // could mix up the values.
        const int green = next(150), red = next(150), blue = next(150);
        const int a = next(3000), b = next(3000);
        const int c = next(2500), e = next(2500);
        const int f1 = next(50), f2 = next(50), g1 = next(50), g2 = next(50);
        // The difference reaches 2999 units either way, about 1049 pixels, so a speck can start
        // well outside the 800 pixel window.
        const int x = 400 + scaled(a - b);
        const int y = 350 + scaled(c - e + 700);
        // The end adds a separately truncated offset to the already truncated start. Scaling the
        // summed units once could land a pixel away.
        specks.push_back({static_cast<uint32_t>(red << 16 | green << 8 | blue), x, y, x + scaled(f1 - f2),
                          y + scaled(g1 - g2)});
    }
    int checked = 0;
    for (const Speck& k : specks) {
        const int length = std::max(std::abs(k.x1 - k.x0), std::abs(k.y1 - k.y0));
        const bool inside = std::min(k.x0, k.x1) >= 0 && std::max(k.x0, k.x1) < 800 && std::min(k.y0, k.y1) >= 0 &&
                            std::max(k.y0, k.y1) < 700;
        // The count includes the speck itself, so 1 means a unique colour. Specks sharing a colour
        // would spoil the pixel count below, a clipped one would show too few pixels, and one of
        // length 0 draws nothing.
        int same_colour = 0;
        for (const Speck& o : specks) same_colour += o.pixel == k.pixel;
        if (!inside || length == 0 || same_colour > 1) continue;
        ++checked;
        SCOPED_TRACE(::testing::Message() << "speck from " << k.x0 << "," << k.y0 << " to " << k.x1 << "," << k.y1);
        EXPECT_EQ(face.at(k.x0, k.y0), k.pixel) << "its first pixel";
        // A GDI line leaves out its last point, so a speck 7 across and 3 down lights 7 pixels,
        // not 8.
        EXPECT_NE(face.at(k.x1, k.y1), k.pixel) << "its end point is not drawn";
        int lit = 0;
        for (uint32_t p : face.pixels) lit += (p & 0xFFFFFF) == k.pixel;
        EXPECT_EQ(lit, length) << "one pixel a step along its longer side";
    }
    // Guards against the filter above skipping nearly all of the 21 specks and letting the test
    // pass unnoticed.
    EXPECT_GE(checked, 5);
}

TEST_F(Dust, TheSamePatternAfterARestartAndAfterTheProgramStartsAgain) {
    write_settings(environment_, 800, 777);
    std::vector<uint32_t> first;
    {
        ProgramRun run(run_clock);
        first = screen(run);
        InvalidateRect(clock_window(), nullptr, TRUE);
        run.settle();
        EXPECT_EQ(screen(run), first) << "a restart of the pass";
    }
    write_settings(environment_, 800, 777);  // the exit saved it; keep the same values
    ProgramRun again(run_clock);
    EXPECT_EQ(screen(again), first) << "a new start of the program";
}

TEST_F(Dust, AnotherWipeTimeIsAnotherPattern) {
    write_settings(environment_, 800, 777);
    std::vector<uint32_t> first;
    {
        ProgramRun run(run_clock);
        first = screen(run);
    }
    // The dust count and size stay the same and the wipe time differs by just 1, so a difference
    // in the picture comes from the seed.
    write_settings(environment_, 800, 778);
    ProgramRun again(run_clock);
    EXPECT_NE(screen(again), first);
}

TEST_F(Dust, WithAFreshlyWipedFaceOneSpeckIsStillDrawn) {
    write_settings(environment_, 0, 0);
    ProgramRun run(run_clock);
    EXPECT_EQ(clockState.specksDrawn, 1);
}

TEST_F(Dust, AFaceOfFortyPixelsCountsSpecksThatLeaveNoMark) {
    // A 40 x 40 client area: the frame adds 8 across and 27 down.
    write_settings(environment_, 500, 4242, 48, 67);
    std::vector<uint32_t> dusty;
    {
        ProgramRun run(run_clock);
        ASSERT_EQ(clockState.clientWidth, 40);
        // The scale is 40 * 0.0005 = 0.02, so even the longest offset, 49 units, is 0.98 pixel and
        // truncates to 0. Each speck then ends where it starts and marks nothing, yet it is
        // counted.
        EXPECT_EQ(clockState.specksDrawn, 501);
        dusty = screen(run);
    }
    // Only the dust count changes, so equal pictures show that the 501 specks left no trace.
    write_settings(environment_, 0, 4242, 48, 67);
    ProgramRun clean(run_clock);
    EXPECT_EQ(screen(clean), dusty);
}

TEST_F(Dust, AnHourOfTicksAddsSixtySpecks) {
    write_settings(environment_, 10, 99);
    ProgramRun run(run_clock);
    run.advance_seconds(3600);
    // One speck is added per 60 ticks: 3600 / 60 = 60, on top of the 10 from the settings.
    EXPECT_EQ(clockState.gomi, 70);
    EXPECT_EQ(clockState.specksDrawn, 71);
}

// The minute's new second reaches the screen before the minute's dust has been drawn
// again: the pass that follows it goes out in a present of its own.
TEST_F(Dust, ANewMinutesSecondIsPresentedBeforeItsDust) {
    write_settings(environment_, 3000, 12345);
    ProgramRun run(run_clock);
    while (clockState.second != 59) run.advance_seconds(1);
    const int presents = run.host().window_info(run.main_host_window()).presents;
    run.advance_seconds(1);
    ASSERT_EQ(clockState.second, 0);
    EXPECT_EQ(clockState.specksDrawn, clockState.gomi + 1) << "the pass is done";
    EXPECT_EQ(run.host().window_info(run.main_host_window()).presents, presents + 2);
}

// A minute's pass draws again only the specks that the minute drew over: specks away from
// its marks and hands keep what the test put over them, those on them are drawn again.
TEST_F(Dust, ANewMinuteDrawsAgainOnlyTheSpecksItDrewOver) {
    write_settings(environment_, 3000, 12345);
    ProgramRun run(run_clock);
    while (clockState.second != 30) run.advance_seconds(1);
    ClientPixels face = testing_support::client_pixels(run, clock_window());
    const auto hand = testing_support::second_hand_pixels(clockState.second, face.width, face.height);
    constexpr COLORREF MARK = RGB(255, 0, 255);  // no speck and no part of the face has it
    int marked = 0;
    HDC dc = GetDC(clock_window());
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            if (is_face_colour(face.at(x, y)) || hand.count({x, y}) != 0) continue;
            SetPixel(dc, x, y, MARK);
            ++marked;
        }
    }
    ReleaseDC(clock_window(), dc);
    ASSERT_GT(marked, 1000);
    run.advance_seconds(35);  // into the next minute; its pass is done
    ASSERT_EQ(clockState.second, 5);
    ASSERT_EQ(clockState.specksDrawn, clockState.gomi + 1);
    face = testing_support::client_pixels(run, clock_window());
    int kept = 0;
    for (uint32_t p : face.pixels) kept += (p & 0xFFFFFF) == 0xFF00FF;
    EXPECT_GT(kept, marked / 2) << "specks away from what the minute drew are not drawn again";
    EXPECT_LT(kept, marked) << "specks on the marks and hands are";
}

// The index of the series, made for the first restoring pass, goes with the dust: a wiped face
// keeps nothing of it.
TEST_F(Dust, AWipeLetsTheIndexOfTheSpecksGo) {
    write_settings(environment_, 3000, 12345);
    ProgramRun run(run_clock);
    while (clockState.second != 58) run.advance_seconds(1);
    run.advance_seconds(3);  // a new minute and its pass
    ASSERT_EQ(clockState.specksDrawn, clockState.gomi + 1);
    EXPECT_GE(clockState.dustIndex.states.size(), 3000u);
    PostMessage(clock_window(), WM_COMMAND, CMD_WIPE, 0);
    run.settle();
    EXPECT_EQ(clockState.gomi, 0);
    EXPECT_TRUE(clockState.dustIndex.states.empty());
    EXPECT_TRUE(clockState.dustIndex.tileSpecks.empty());
}

}  // namespace
