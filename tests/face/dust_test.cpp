// Dust: a pattern fixed by the dust count and the wipe time, drawn a speck at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "clock/state.h"
#include "platform/gdi/objects.h"
#include "platform/runtime.h"
#include "tests/support/client_pixels.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ClientPixels;
using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

HWND clock_window() { return platform::top_level_windows().front(); }
int run_clock() { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); }

// A settings file with this much dust, this wipe time and a face in colours no speck can
// have (every speck component is at most 149), without readouts.
void write_settings(const IsolatedEnvironment& environment, int gomi, int clsTime, int width = 420, int height = 360) {
    std::filesystem::create_directories(environment.settings_directory());
    std::ofstream(environment.settings_directory() + "/RURUDORO.INI")
        << "[RurUdoro]\nxPosi=10\nyPosi=10\nxSize=" << width << "\nySize=" << height << "\nDate=0\nDigital=0\n"
        << "Color=255,255,255\nHandColor=200,255,200\nScaleColor=255,200,200\nScale5Color=200,200,255\n"
        << "Gomi=" << gomi << "\nClsTime=" << clsTime << "\nNeji=100000\n";
}

std::vector<uint32_t> screen(ProgramRun& run) {
    int w = 0, h = 0;
    return run.host().read_pixels(run.main_host_window(), &w, &h);
}

bool is_face_colour(uint32_t p) {
    p &= 0xFFFFFF;
    return p == 0xFFFFFF || p == 0xC8FFC8 || p == 0xFFC8C8 || p == 0xC8C8FF || p == 0x000000;
}

class Dust : public ::testing::Test {
protected:
    IsolatedEnvironment environment_;
};

TEST_F(Dust, APassDrawsGomiPlusOneSpecksOfDarkColoursAndLeavesNoObject) {
    write_settings(environment_, 3000, 12345);
    ProgramRun run(run_clock);
    EXPECT_EQ(clockState.specksDrawn, 3001);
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
            const uint32_t p = inverted ? ~face.at(x, y) & 0xFFFFFF : face.at(x, y);
            if (is_face_colour(p)) continue;
            ++specks;
            under_hand += inverted;
            EXPECT_LE((p >> 16) & 0xFF, 149u) << x << "," << y;
            EXPECT_LE((p >> 8) & 0xFF, 149u) << x << "," << y;
            EXPECT_LE(p & 0xFF, 149u) << x << "," << y;
        }
    }
    EXPECT_GT(under_hand, 0) << "some specks lie under the second hand";
    EXPECT_GT(specks, 100) << "the dust shows";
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
        EXPECT_EQ(clockState.specksDrawn, 501);
        dusty = screen(run);
    }
    write_settings(environment_, 0, 4242, 48, 67);
    ProgramRun clean(run_clock);
    EXPECT_EQ(screen(clean), dusty);
}

TEST_F(Dust, AnHourOfTicksAddsSixtySpecks) {
    write_settings(environment_, 10, 99);
    ProgramRun run(run_clock);
    run.advance_seconds(3600);
    EXPECT_EQ(clockState.gomi, 70);
    EXPECT_EQ(clockState.specksDrawn, 71);
}

}  // namespace
