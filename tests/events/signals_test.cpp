// The hourly and half-hourly signals of the whole clock, second by second in virtual time.
#include "tests/events/clock_events.h"

namespace {

using namespace clock_events;

class Signals : public ClockEvents {};

TEST_F(Signals, TwelveOClockPlaysATwelveTimesThenTheAlarmInTheThirteenthTick) {
    const int32_t start = At(11, 59, 58);
    WriteSettings(start,
                  "SignalON=1\nSignalN=1\nSignalWAV=a.wav\nSignalWAV3=b.wav\n"
                  "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,12:0\nAlarm1WAV=alarm.wav\n");
    Start(start);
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
    const char* alarm_at_13 = "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,13:0\nAlarm1WAV=alarm.wav\n";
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        plays.clear();
        run_.reset();
        std::string settings = std::string(c.settings) + "SignalON=1\nSignalWAV=a.wav\nSignalWAV3=b.wav\n";
        WriteSettings(c.start, settings + alarm_at_13, c.neji);
        Start(c.start);
        run().advance_seconds(c.seconds);
        EXPECT_EQ(PlayList(), c.expected);
    }
}

TEST_F(Signals, AnEmptyPathUsesUpItsRequestsInSilence) {
    const int32_t start = At(11, 59, 58);
    WriteSettings(start, "SignalON=1\nSignalN=1\nSignalWAV=\n"
                         "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,12:0\nAlarm1WAV=alarm.wav\n");
    Start(start);
    run().advance_seconds(6);
    EXPECT_EQ(clockState.pendingSignalA, 7) << "one request used up by each of the five plays";
    run().advance_seconds(9);
    std::vector<std::string> expected;
    for (int s = 0; s < 12; ++s) expected.push_back("@" + ClockTimeText(At(12, 0, s)));
    expected.push_back("alarm.wav@12:00:12");
    EXPECT_EQ(PlayList(), expected);
}

}  // namespace
