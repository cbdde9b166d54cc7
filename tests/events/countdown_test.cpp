// The countdown of the whole clock: its announcement, the face cleared after it, a spent
// spring that freezes it, and clock changes beyond the 16-bit range.
#include "events/countdown.h"

#include "tests/events/clock_events.h"

namespace {

using namespace clock_events;

// Both helpers work on a clock that is already running, so a case calls Start before either of
// them. The countdown is set through the clock's fields, and the readout is judged by pixels
// alone.
class Countdown : public ClockEvents {
protected:
    // Starts a countdown as the timer dialog does, from the last tick's clock time.
    static void StartCountdown(int16_t minutes) {
        clockState.timerMinutes = minutes;
        // The count is 16-bit, so a whole number of minutes fits up to 546, which gives 32760
        // seconds.
        clockState.timerLeft = static_cast<int16_t>(minutes * 60);
        // The end is kept as a moment in the clock's own time, and ticks work out what is left
        // from it. Three minutes from 12:00:00 give an end of 12:03:00.
        clockState.timerEnd = clockState.clockTime + clockState.timerLeft;
    }

    // Pixels of the client area's bottom right corner, where the readout stands, that are
    // not the face's background.
    int ReadoutInk() {
        // The clock is the last window in front-to-back order, so this finds it under an open box
        // too.
        const HWND clock = platform::top_level_windows().back();
        int w = 0, h = 0;
        auto pixels = run().host().read_pixels(run().main_host_window(), &w, &h);
        RECT outer, client;
        GetWindowRect(clock, &outer);
        GetClientRect(clock, &client);
        POINT origin{0, 0};
        ClientToScreen(clock, &origin);
        const int right = origin.x - outer.left + client.right;
        const int bottom = origin.y - outer.top + client.bottom;
        // The sample lies 30 rows above the bottom and 2 pixels in from the left, outside the 20
        // by 90 block counted below, so the readout cannot be taken for the background.
        const uint32_t background = pixels[static_cast<size_t>(bottom - 30) * w + (origin.x - outer.left) + 2];
        int ink = 0;
        for (int y = bottom - 20; y < bottom; ++y) {
            for (int x = right - 90; x < right; ++x) ink += pixels[static_cast<size_t>(y) * w + x] != background;
        }
        return ink;
    }
};

TEST_F(Countdown, ThreeMinutesAreAnnouncedAtOneEightyWithTheSoundFirst) {
    const int32_t start = At(12, 0, 0);
    WriteSettings(start, "TimerWAV=ring.wav\n");
    Start(start);
    StartCountdown(3);
    // The expected time comes from the clock's own reading, the same one the countdown's end was
    // set from.
    const int32_t t = clockState.clockTime;
    run().advance_seconds(179);
    EXPECT_TRUE(plays.empty());
    EXPECT_GT(ReadoutInk(), 0) << "the readout shows while it runs";
    run().advance_seconds(1);
    ASSERT_EQ(PlayList(), std::vector<std::string>{"ring.wav@" + ClockTimeText(t + 180)});
    EXPECT_EQ(plays[0].windows, 1u) << "the sound starts before the box";
    ASSERT_EQ(BoxCaptions(), std::vector<std::string>{"Horovane - Timer"});
    const HWND box = platform::top_level_windows().front();
    char text[64];
    GetDlgItemText(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "3 minutes have elapsed.");
    // The box is still open here, and the clock goes on ticking beneath it.
    run().advance_seconds(3);
    EXPECT_EQ(clockState.timerLeft, TIMER_RINGING) << "the ticks under the box neither count nor announce";
    EXPECT_EQ(plays.size(), 1u);
    PressEnter(run());
    EXPECT_EQ(clockState.timerLeft, TIMER_STOPPED);
    // Closing the box leaves the stopped state for one tick, which clears the readout and goes on
    // to idle.
    run().advance_seconds(1);
    EXPECT_EQ(clockState.timerLeft, TIMER_IDLE);
    EXPECT_EQ(ReadoutInk(), 0) << "the tick after the box repainted the face without the readout";
}

TEST_F(Countdown, ASpentSpringFreezesItUntilTheClockIsWoundAndCatchesUp) {
    const int32_t start = At(12, 0, 0);
    WriteSettings(start, "TimerWAV=ring.wav\n", 10);
    Start(start);
    StartCountdown(1);
    run().advance_seconds(30);
    // Read from the clock, because the count stops with the clock's time when the reserve of 10
    // runs out.
    const int16_t frozen = clockState.timerLeft;
    EXPECT_EQ(clockState.neji, 0) << "the clock stands";
    run().advance_seconds(60);
    EXPECT_EQ(clockState.timerLeft, frozen);
    EXPECT_TRUE(plays.empty());
    clockState.neji = 100000;  // wound
    // The 60 seconds spent standing are not counted: the sound comes after the frozen number of
    // seconds, not at once.
    run().advance_seconds(frozen - 1);
    EXPECT_TRUE(plays.empty());
    run().advance_seconds(1);
    EXPECT_EQ(PlayList().size(), 1u);
}

TEST_F(Countdown, ClockChangesBeyondSixteenBitsNeverWrapIntoTheRunningRangeOrAState) {
    struct Case {
        const char* situation;
        int32_t end_minus_now;
        int16_t expected;  // OUT: any value above the running range that is no state
    };
    // A marker that no exact expectation in the table uses.
    constexpr int16_t OUT = -1;
    const Case cases[] = {
        {"running", 125, 125},
        {"run out", -3, 0},
        {"far past its end", -70000, 0},
        {"set back beyond the running range", 6001, OUT},
        {"a difference whose low 16 bits read 100", 65536 + 100, OUT},
        {"a difference whose low 16 bits read TIMER_STOPPED", 65536 + TIMER_STOPPED, OUT},
        {"a difference whose low 16 bits read TIMER_RINGING", 65536 + TIMER_RINGING, OUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState = ClockState{};
        clockState.clockTime = At(12, 0, 0);
        // A running value that matches none of the expectations, so a call that left it alone
        // would fail in each case.
        clockState.timerLeft = 10;
        clockState.timerEnd = clockState.clockTime + c.end_minus_now;
        CountDownTimer();
        if (c.expected == OUT) {
            EXPECT_GT(clockState.timerLeft, 6000);
            for (int16_t state : {TIMER_RINGING, TIMER_STOPPED, TIMER_IDLE}) EXPECT_NE(clockState.timerLeft, state);
        } else {
            EXPECT_EQ(clockState.timerLeft, c.expected);
        }
    }
}

}  // namespace
