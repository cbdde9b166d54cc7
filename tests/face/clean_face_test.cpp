// A face that has ticked for an hour, or a day, equals a fresh paint of the same moment: the
// erasing pen covers the hands it erases, text drawn over itself stays as it was, the
// readout boxes take what was drawn in them, and dust over the second hand keeps its colour.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "clock/state.h"
#include "face/geometry.h"
#include "face/readouts.h"
#include "platform/gdi/png.h"
#include "platform/runtime.h"
#include "tests/support/client_pixels.h"
#include "tests/support/golden.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ClientPixels;
using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

// Seconds since 1970 of a time of day on Wednesday 2026-06-17 UTC.
constexpr int32_t At(int hour, int minute, int second) {
    return 1781697600 + (hour - 12) * 3600 + minute * 60 + second;
}
constexpr int HOUR = 3600;
constexpr int DAY = 86400;
// Runs end 23 seconds into a minute, so that the second hand has moved on from where the
// last redraw of the face left it.
constexpr int INTO_THE_MINUTE = 23;

HWND clock_window() { return platform::top_level_windows().front(); }

struct Case {
    const char* name;
    int width, height;  // the client area: the window has no frame
    const char* settings;  // more keys of the window section
    int32_t start;
    int seconds;
    bool minimised;
    int16_t countdown;  // seconds on a countdown started with the clock, 0 for none
    const char* zone = "UTC";
};

// The date and time lines of the default settings, dust that grows once a minute.
constexpr const char* DUST = "Gomi=400\nClsTime=4242\n";

const Case cases[] = {
    {"300 x 240, date, time and dust", 300, 240, DUST, At(10, 8, 37), HOUR, false, 0},
    {"300 x 240, no date or time lines", 300, 240, "Date=0\nDigital=0\nGomi=400\nClsTime=4242\n", At(10, 8, 37),
     HOUR, false, 0},
    {"300 x 240, bold italic lines across midnight", 300, 240, "Bold=1\nItalic=1\nGomi=400\nClsTime=4242\n",
     At(23, 30, 0), HOUR, false, 0},
    {"300 x 240, bold underlined lines in year-first style", 300, 240,
     "Bold=1\nUnderline=1\nDate=4\nDigital=4\nGomi=400\nClsTime=4242\n", At(23, 30, 0), HOUR, false, 0},
    // The countdowns pass 10:00 when the second hand stands at 30.
    {"300 x 240, a countdown running down past 10:00", 300, 240, DUST, At(10, 8, 37), HOUR, false, 3652},
    {"200 x 60, the countdown's left end under the second hand", 200, 60, DUST, At(10, 8, 37), HOUR, false, 3652},
    {"49 x 49, the small face", 49, 49, DUST, At(10, 8, 37), HOUR, false, 0},
    {"50 x 50, the smallest normal face, with a countdown", 50, 50, DUST, At(10, 8, 37), HOUR, false, 3652},
    {"1920 x 1080, bold lines", 1920, 1080, "Bold=1\nGomi=400\nClsTime=4242\n", At(10, 8, 37), HOUR, false, 0},
    {"minimised", 300, 240, DUST, At(11, 58, 0), HOUR, true, 0},
    {"300 x 240, bold italic, a day", 300, 240, "Bold=1\nItalic=1\nGomi=50\nClsTime=4242\n", At(10, 8, 37), DAY,
     false, 0},
    {"49 x 49, a day", 49, 49, DUST, At(10, 8, 37), DAY, false, 0},
    // Each minute's pass restores only what the minute drew over: the face full of dust
    // equals one whose every speck was drawn again.
    {"300 x 240, a day under the most dust", 300, 240, "Gomi=30000\nClsTime=4242\n", At(10, 8, 37), DAY, false, 0},
    {"1920 x 1080, an hour under the most dust", 1920, 1080, "Gomi=30000\nClsTime=4242\n", At(10, 8, 37), HOUR,
     false, 0},
    // The minute begins in the middle of the computer's minute.
    {"300 x 240, a zone 20 min 30 s east", 300, 240, DUST, At(10, 8, 37), HOUR, false, 0, "SEC-0:20:30"},
    {"300 x 240, a zone 5 h 0 min 17 s west, a countdown", 300, 240, DUST, At(10, 8, 37), HOUR, false, 3652,
     "WST+5:00:17"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string file_name(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p) out.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return out;
}

// The countdown readout's box, where the readout is drawn over the face on every tick.
RECT countdown_box(int width, int height) {
    char text[READOUT_SIZE];
    MakeTimerLine(text, clockState.timerLeft);
    HDC hdc = GetDC(clock_window());
    const DWORD extent = GetTextExtent(hdc, text, static_cast<int>(std::strlen(text)));
    ReleaseDC(clock_window(), hdc);
    return {width - LOWORD(extent), height - HIWORD(extent), width, height};
}

// Paints the whole window afresh at the moment it shows and compares, outside `allowed`.
::testing::AssertionResult equals_a_fresh_paint(ProgramRun& run, ClientPixels& ticked, RECT allowed,
                                                const char* name) {
    // The paint's tick neither moves the time nor adds dust.
    const int32_t moment = clockState.clockTime;
    const int16_t gomi = clockState.gomi;
    InvalidateRect(clock_window(), nullptr, TRUE);
    run.settle();
    if (clockState.clockTime != moment || clockState.gomi != gomi) {
        return ::testing::AssertionFailure() << "the fresh paint is of another moment";
    }
    ClientPixels fresh = testing_support::client_pixels(run, clock_window());
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < ticked.height; ++y) {
        for (int x = 0; x < ticked.width; ++x) {
            if (x >= allowed.left && x < allowed.right && y >= allowed.top && y < allowed.bottom) continue;
            if (ticked.at(x, y) == fresh.at(x, y)) continue;
            if (differing++ < 8) {
                first << " (" << x << "," << y << ") ticked " << std::hex << ticked.at(x, y) << " fresh "
                      << fresh.at(x, y) << std::dec;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::filesystem::path out = HOROVANE_TEST_OUTPUT;
    std::filesystem::create_directories(out);
    const std::string base = (out / ("clean_face_" + file_name(name))).string();
    platform::gdi::write_png(base + "_ticked.png", ticked.canvas());
    platform::gdi::write_png(base + "_fresh.png", fresh.canvas());
    return ::testing::AssertionFailure() << differing << " pixels differ, first" << first.str() << "; pictures in "
                                         << base << "_{ticked,fresh}.png";
}

class CleanFace : public ::testing::TestWithParam<Case> {
protected:
    void write_settings(const Case& c) {
        std::filesystem::create_directories(environment_.settings_directory());
        std::ofstream(environment_.settings_directory() + "/RURUDORO.INI")
            << "[RurUdoro]\nxPosi=0\nyPosi=0\nxSize=" << c.width << "\nySize=" << c.height
            << "\nStyle=2\nNeji=120000\nDefTime=0\nEndTime=" << c.start << "\n"
            << c.settings;
    }
    IsolatedEnvironment environment_;
};

TEST_P(CleanFace, AFaceThatTickedEqualsAFreshPaintOfTheSameMoment) {
    const Case& c = GetParam();
    environment_.set_zone(c.zone);
    write_settings(c);
    ProgramRun run([] { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); },
                   static_cast<int64_t>(c.start) * 1000000 + 500000);
    const HWND hwnd = clock_window();
    MoveWindow(hwnd, 0, 0, c.width, c.height, TRUE);  // beyond the screen too
    if (c.minimised) ShowWindow(hwnd, SW_MINIMIZE);
    run.settle();
    if (c.countdown) {
        // As the timer dialog starts one.
        clockState.timerMinutes = static_cast<int16_t>(c.countdown / 60);
        clockState.timerLeft = c.countdown;
        clockState.timerEnd = clockState.clockTime + c.countdown;
    }
    run.advance_seconds(c.seconds + INTO_THE_MINUTE);
    ASSERT_GT(clockState.neji, 0) << "the clock still runs";
    ClientPixels ticked = testing_support::client_pixels(run, hwnd);
    ASSERT_EQ(ticked.width, c.minimised ? 32 : c.width);

    // Where the painting steps themselves make the two differ. The countdown readout is drawn
    // over the face at the end of every tick, while the dust is drawn again only after the
    // face has been redrawn: between two minutes the specks under the readout are missing,
    // where a fresh paint has them.
    RECT allowed{0, 0, 0, 0};
    if (c.countdown && !c.minimised && clockState.timerLeft <= 6000) allowed = countdown_box(c.width, c.height);
    EXPECT_TRUE(equals_a_fresh_paint(run, ticked, allowed, c.name));
}

// The case the long runs meet only now and then: thick dust over the second hand where a
// paint left it, and the hand moving on.
TEST(CleanFaceDust, SpecksOverTheSecondHandKeepTheirColoursOnceItMovesOn) {
    IsolatedEnvironment environment;
    const int32_t start = At(12, 0, 30);  // the first paint draws the hand down through the thickest dust
    std::filesystem::create_directories(environment.settings_directory());
    std::ofstream(environment.settings_directory() + "/RURUDORO.INI")
        << "[RurUdoro]\nxPosi=0\nyPosi=0\nxSize=600\nySize=600\nStyle=2\nDate=0\nDigital=0\nNeji=120000\n"
        << "EndTime=" << start << "\nGomi=3000\nClsTime=4242\nColor=255,255,255\n";
    ProgramRun run([] { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); },
                   static_cast<int64_t>(start) * 1000000 + 500000);
    ASSERT_EQ(clockState.second, 30);
    run.advance_seconds(1);
    ClientPixels ticked = testing_support::client_pixels(run, clock_window());
    // The hand at 30 ran down column 300 from the centre; specks on it now show as specks.
    int specks = 0;
    for (int y = 301; y < 300 + HandTip(faceGeometry.points[30], SECOND_HAND_LENGTH).y; ++y) {
        const uint32_t p = ticked.at(300, y);
        specks += p != 0xFFFFFF && ((p >> 16) & 0xFF) < 150 && ((p >> 8) & 0xFF) < 150 && (p & 0xFF) < 150;
    }
    EXPECT_GT(specks, 0) << "some specks lay on the old hand";
    EXPECT_TRUE(equals_a_fresh_paint(run, ticked, RECT{0, 0, 0, 0}, "specks_over_the_second_hand"));
}

// A readout the resized face no longer shows is not cleared again at its old place.
TEST(CleanFaceCountdown, AResizeDuringACountdownLeavesNoTraceOfTheOldReadout) {
    IsolatedEnvironment environment;
    const int32_t start = At(10, 8, 37);
    std::filesystem::create_directories(environment.settings_directory());
    std::ofstream(environment.settings_directory() + "/RURUDORO.INI")
        << "[RurUdoro]\nxPosi=0\nyPosi=0\nxSize=300\nySize=240\nStyle=2\nNeji=120000\nEndTime=" << start << "\n";
    ProgramRun run([] { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); },
                   static_cast<int64_t>(start) * 1000000 + 500000);
    clockState.timerMinutes = 10;
    clockState.timerLeft = 605;
    clockState.timerEnd = clockState.clockTime + 605;
    run.advance_seconds(3);  // " Timer 10:02 "
    MoveWindow(clock_window(), 0, 0, 400, 300, TRUE);
    run.settle();
    run.advance_seconds(4);  // " Timer 9:58 ", shorter
    ClientPixels ticked = testing_support::client_pixels(run, clock_window());
    EXPECT_TRUE(equals_a_fresh_paint(run, ticked, countdown_box(400, 300), "resized_during_a_countdown"));
}

// The pictures beside each other in the README: a clock that has ticked for a day, and a
// fresh paint of the same moment.
TEST(CleanFaceDay, TheReadmePicturesOfADayAndOfAFreshPaintAreTheSame) {
    IsolatedEnvironment environment;
    const int32_t start = At(10, 8, 37);
    std::filesystem::create_directories(environment.settings_directory());
    std::ofstream(environment.settings_directory() + "/RURUDORO.INI")
        << "[RurUdoro]\nxPosi=0\nyPosi=0\nxSize=240\nySize=200\nStyle=2\nNeji=120000\nEndTime=" << start
        << "\nGomi=200\nClsTime=4242\n";
    ProgramRun run([] { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); },
                   static_cast<int64_t>(start) * 1000000 + 500000);
    run.advance_seconds(DAY);
    ClientPixels ticked = testing_support::client_pixels(run, clock_window());
    EXPECT_TRUE(testing_support::matches_golden(ticked.canvas(), "face-after-a-day", "../docs"));
    EXPECT_TRUE(equals_a_fresh_paint(run, ticked, RECT{0, 0, 0, 0}, "readme_day"));
    ClientPixels fresh = testing_support::client_pixels(run, clock_window());
    EXPECT_TRUE(testing_support::matches_golden(fresh.canvas(), "face-fresh-paint", "../docs"));
}

INSTANTIATE_TEST_SUITE_P(Runs, CleanFace, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return file_name(info.param.name); });

}  // namespace
