// The hourly and half-hourly signals of the whole clock, second by second in virtual time.
#include "events/signals.h"
#include "tests/events/clock_events.h"

namespace {

using namespace clock_events;

// The cases share the whole-clock fixture unchanged, and the name groups them.
class Signals : public ClockEvents {};

// The hour asks for twelve plays and a tick plays one, so they fill 12:00:00 to 12:00:11. The
// alarm check waits until none is left, which puts the alarm at 12:00:12.
TEST_F(Signals, TwelveOClockPlaysATwelveTimesThenTheAlarmInTheThirteenthTick) {
    const int32_t start = At(11, 59, 58);
    WriteSettings(start,
                  "SignalON=1\nSignalN=1\nSignalWAV=a.wav\nSignalWAV3=b.wav\n"
                  "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,12:0\nAlarm1WAV=alarm.wav\n");
    Start(start);
    // Fifteen seconds from 11:59:58 reach 12:00:13, one tick past the alarm, so a thirteenth A
    // would show in the list.
    run().advance_seconds(15);
    std::vector<std::string> expected;
    for (int s = 0; s < 12; ++s) expected.push_back("a.wav@" + ClockTimeText(At(12, 0, s)));
    expected.push_back("alarm.wav@12:00:12");
    EXPECT_EQ(PlayList(), expected);
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"Horovane - Alarm<1>"});
}

TEST_F(Signals, EachPatternPlaysAsItsTableSays) {
    struct Case {
        const char* situation;
        const char* settings;  // read first: a key given here wins over the defaults after it
        int32_t start;
        int seconds;
        int32_t neji;
        std::vector<std::string> expected;
    };
    // Added to the settings of each case, to show whether a signal delays the alarm. The midnight
    // and half-hour runs never pass 13:00, so their lists hold no alarm.
    const char* alarm_at_13 = "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,13:0\nAlarm1WAV=alarm.wav\n";
    // The times in the lists are the clock's time, while the patterns go by the second shown. At a
    // reserve of 5000 the two differ: 58 shows during 12:59:58 and 12:59:59, and 0 during 13:00:00
    // and 13:00:01. At a reserve of 0 the time stands still, so three ticks log the same moment.
    const Case cases[] = {
        {"pattern 0: one A, the alarm a second after the hour", "SignalN=0\n", At(12, 59, 55), 8, 100000,
         {"a.wav@13:00:00", "alarm.wav@13:00:01"}},
        {"pattern 1 at one o'clock: a single A", "SignalN=1\n", At(12, 59, 58), 5, 100000,
         {"a.wav@13:00:00", "alarm.wav@13:00:01"}},
        {"pattern 2: B in seconds 57 to 59, then A", "SignalN=2\n", At(12, 59, 55), 8, 100000,
         {"b.wav@12:59:57", "b.wav@12:59:58", "b.wav@12:59:59", "a.wav@13:00:00", "alarm.wav@13:00:01"}},
        {"pattern 3: A at 57 only, the alarm check left out at second 0", "SignalN=3\n", At(12, 59, 55), 8, 100000,
         {"a.wav@12:59:57", "alarm.wav@13:00:01"}},
        {"the half hour: one B at second 0 of minute 30", "SignalN=0\nSignalON30=1\n", At(13, 29, 58), 5, 100000,
         {"b.wav@13:30:00"}},
        {"signals off: no half hour, and pattern 3 does not hold the alarm back",
         "SignalON=0\nSignalN=3\nSignalON30=1\n", At(12, 59, 55), 8, 100000, {"alarm.wav@13:00:00"}},
        {"weak spring, pattern 2: B only while second 58 shows, then A", "SignalN=2\n", At(12, 59, 55), 8, 5000,
         {"b.wav@12:59:58", "b.wav@12:59:59", "a.wav@13:00:00", "alarm.wav@13:00:01"}},
        {"weak spring, pattern 3: second 57 never shows, and second 0 shows twice, holding the alarm back twice",
         "SignalN=3\n", At(12, 59, 55), 8, 5000, {"alarm.wav@13:00:02"}},
        {"pattern 1 at midnight: twelve A", "SignalN=1\n", At(23, 59, 59), 13, 100000,
         {"a.wav@00:00:00", "a.wav@00:00:01", "a.wav@00:00:02", "a.wav@00:00:03", "a.wav@00:00:04", "a.wav@00:00:05",
          "a.wav@00:00:06", "a.wav@00:00:07", "a.wav@00:00:08", "a.wav@00:00:09", "a.wav@00:00:10", "a.wav@00:00:11"}},
        {"a clock stopped at the half hour repeats B once a second", "SignalN=0\nSignalON30=1\n", At(13, 30, 0), 3, 0,
         {"b.wav@13:30:00", "b.wav@13:30:00", "b.wav@13:30:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        plays.clear();
        // The old run has to end first: Start builds the new one before it assigns it, so two
        // clocks would otherwise exist at once.
        run_.reset();
        // The case's own keys stand in front, so SignalON=0 in a case beats the SignalON=1 added
        // here.
        std::string settings = std::string(c.settings) + "SignalON=1\nSignalWAV=a.wav\nSignalWAV3=b.wav\n";
        WriteSettings(c.start, settings + alarm_at_13, c.neji);
        Start(c.start);
        run().advance_seconds(c.seconds);
        EXPECT_EQ(PlayList(), c.expected);
    }
}

// While the adjust-time dialog is open the ticks spend no reserve and end before the timer's
// end, the sounds, the alarms and the gate; a signal asked for meanwhile plays once it closes.
TEST_F(Signals, NothingRingsAndNoReserveIsSpentWhileTheClockIsAdjusted) {
    const int32_t start = At(12, 59, 58);
    WriteSettings(start, "SignalON=1\nSignalN=0\nSignalWAV=a.wav\nTimerWAV=timer.wav\n"
                         "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,13:0\nAlarm1WAV=alarm.wav\n");
    Start(start);
    // Set directly, without opening the dialog, so that no box adds to the windows or takes the
    // Enter keys pressed below.
    clockState.adjustMode = ADJUST_OPEN;
    clockState.hiddenGate = 7;  // no gate step gives this
    clockState.timerLeft = 2;
    // The countdown ends at 13:00:00, the same second as the hour's signal and the alarm, so the
    // three compete once the adjusting is over.
    clockState.timerEnd = clockState.clockTime + 2;
    const int32_t neji = clockState.neji;
    run().advance_seconds(4);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(plays.empty()) << PlayList().front();
    EXPECT_TRUE(BoxCaptions().empty());
    EXPECT_EQ(clockState.neji, neji);
    EXPECT_EQ(clockState.hiddenGate, 7);
    EXPECT_EQ(clockState.timerLeft, 0) << "counted down, but not ended";
    clockState.adjustMode = ADJUST_CLOSED;
    // The clock stands at 13:00:02 here. The next three ticks take one event each: the timer's
    // end, the waiting A, then the alarm that the A held back.
    run().advance_seconds(3);
    EXPECT_EQ(PlayList(), (std::vector<std::string>{"timer.wav@13:00:03", "a.wav@13:00:04", "alarm.wav@13:00:05"}))
        << "the timer's end, then the hour's A asked for meanwhile, then the alarm";
    // The alarm's box and the timer's box are both open, so Enter is pressed once for each.
    PressEnter(run());
    PressEnter(run());
    run().advance_seconds(1);
    EXPECT_NE(clockState.hiddenGate, 7) << "the gate steps again";
}

// The decisions of one tick, on the clock's fields alone.
TEST(SignalDecisions, OnlyTimerTicksDecideAndRequestsAreSetNotAdded) {
    struct Case {
        const char* situation;
        int16_t pattern, hour, minute, second, prevHourPos;
        bool isPaint;
        int16_t pendingA, pendingB;  // before
        int16_t expectA, expectB;
        bool alarmsRun;
    };
    // The expected counts are those left after one play. With 5 pending, a new request sets the
    // count to 1 and the play leaves 0; adding would have left 5. Midnight asks for 12 and leaves
    // 11. The last column is false where an A was played or pattern 3 holds the alarms back, but
    // true for the half hour: a B does not delay them.
    const Case cases[] = {
        {"the top of the hour on a timer tick", 0, 13, 0, 0, 5 * 12, false, 0, 0, 0, 0, false},
        {"the top of the hour on a paint decides nothing", 0, 13, 0, 0, 5 * 12, true, 0, 0, 0, 0, true},
        {"a request replaces one still pending", 0, 13, 0, 0, 5 * 12, false, 5, 0, 0, 0, false},
        {"pattern 1 at midnight asks for twelve", 1, 0, 0, 0, 5 * 11 + 11, false, 0, 0, 11, 0, false},
        {"the half hour replaces a pending B", 0, 13, 30, 0, 5 + 6, false, 0, 4, 0, 0, true},
        {"pattern 3 holds the alarms at second 0 of a timer tick", 3, 13, 0, 0, 5 + 0, false, 0, 0, 0, 0, false},
        {"but not on a paint", 3, 13, 0, 0, 5 + 0, true, 0, 0, 0, 0, true},
    };
    // This test has no fixture and writes to the state the whole program shares, so it puts the
    // old values back at the end.
    const ClockState saved = clockState;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState = ClockState{};
        clockState.signalOn = 1;
        clockState.signalOn30 = 1;
        clockState.signalN = c.pattern;
        clockState.hour = c.hour;
        clockState.minute = c.minute;
        clockState.second = c.second;
        // The hour hand's place on a dial of 60 steps, five to the hour and one for every 12
        // minutes: 13:30 gives 1 * 5 + 2 = 7.
        clockState.hourPos = static_cast<int16_t>((c.hour % 12) * 5 + c.minute / 12);
        clockState.prevHourPos = c.prevHourPos;
        clockState.pendingSignalA = c.pendingA;
        clockState.pendingSignalB = c.pendingB;
        // Requests are made before the play, so a signal asked for in this tick already sounds in
        // it.
        ScheduleSignals(c.isPaint);
        // One play of A (or else of B) in the tick, then the counts left over.
        EXPECT_EQ(PlayPendingSignal(c.isPaint), c.alarmsRun);
        EXPECT_EQ(clockState.pendingSignalA, c.expectA);
        EXPECT_EQ(clockState.pendingSignalB, c.expectB);
    }
    clockState = saved;
}

TEST_F(Signals, AnEmptyPathUsesUpItsRequestsInSilence) {
    const int32_t start = At(11, 59, 58);
    WriteSettings(start, "SignalON=1\nSignalN=1\nSignalWAV=\n"
                         "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,12:0\nAlarm1WAV=alarm.wav\n");
    Start(start);
    run().advance_seconds(6);
    // Six seconds from 11:59:58 reach 12:00:04. The plays at seconds 0 to 4 have used five of the
    // twelve requests, which leaves 7.
    EXPECT_EQ(clockState.pendingSignalA, 7) << "one request used up by each of the five plays";
    run().advance_seconds(9);
    std::vector<std::string> expected;
    // The player is still called with the empty path, so the log has entries with nothing before
    // the @, and the alarm waits just as long as behind audible signals.
    for (int s = 0; s < 12; ++s) expected.push_back("@" + ClockTimeText(At(12, 0, s)));
    expected.push_back("alarm.wav@12:00:12");
    EXPECT_EQ(PlayList(), expected);
}

}  // namespace
