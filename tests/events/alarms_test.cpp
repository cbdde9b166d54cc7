// Alarms of the whole clock: two in one minute, passed alarms at start-up, the zone's changes,
// the texts.
#include "events/alarms.h"

#include <cstring>
#include <filesystem>
#include <iterator>

#include "events/alarm_time.h"
#include "face/readouts.h"

#include "tests/events/clock_events.h"

namespace {

using namespace clock_events;

class Alarms : public ClockEvents {};

TEST_F(Alarms, TwoInOneMinuteGiveTwoBoxesTheSecondOnTopFromATickUnderTheFirst) {
    const int32_t start = At(12, 0, 58);
    WriteSettings(start,
                  "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,12:1\nAlarm1WAV=one.wav\n"
                  "Alarm2ON=1\nAlarm2Type=2\nAlarm2Time=0/0,12:1\nAlarm2WAV=two.wav\nAlarm2MES=Party\n");
    Start(start);
    run().advance_seconds(3);
    EXPECT_EQ(PlayList(), (std::vector<std::string>{"one.wav@12:01:00", "two.wav@12:01:01"}));
    EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"Horovane - Alarm<2>", "Horovane - Alarm<1>"}));
    EXPECT_EQ(plays[0].windows, 1u) << "the sound starts before its box";
    PressEnter(run());
    PressEnter(run());
    run().advance_seconds(70);
    EXPECT_EQ(plays.size(), 2u) << "neither is announced again, in its minute or after";
    EXPECT_TRUE(BoxCaptions().empty());
    EXPECT_EQ(clockState.alarms[0].next, At(12, 1, 0) / 60 + 24 * 60) << "due again tomorrow";
}

// Past 2038-01-19 the computer's time no longer fits 32 bits: the clock takes it onto its
// scale as its wrap past the latest time takes a clock time, so the face, the file and the
// alarms all keep to that scale (2040 shows as 1973, 2100 as 2033), never a negative time.
TEST_F(Alarms, AComputerClockPastThe32BitRangeRingsOnTheClocksScale) {
    struct Case {
        const char* year;
        int64_t noon;           // 12:00:00 UTC that day, on the computer's clock
        int32_t shown_noon;     // the same moment on the clock's scale
        const char* date_line;
    };
    const Case cases[] = {
        {"2040-06-17", 2223547200, 109166400, " 6/17/73 Sun "},
        {"2100-06-17", 4116916800, 2002536000, " 6/16/33 Thu "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        plays.clear();
        const std::string file = environment_.settings_directory() + "/RURUDORO.INI";
        std::filesystem::create_directories(environment_.settings_directory());
        std::ofstream(file) << "[ALARM]\nAlarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,12:1\nAlarm1WAV=one.wav\n";
        Start(c.noon + 58);
        run().advance_seconds(3);
        EXPECT_EQ(PlayList(), (std::vector<std::string>{"one.wav@12:01:00"}));
        char line[READOUT_SIZE];
        MakeDateLine(line);
        EXPECT_STREQ(line, c.date_line);
        PressEnter(run());
        const int32_t tomorrow = (c.shown_noon + 60) / 60 + 24 * 60;
        EXPECT_EQ(clockState.alarms[0].next, tomorrow) << "due again tomorrow";
        run().end_session();
        std::ifstream in(file);
        const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& key : {"EndTime=" + std::to_string(c.shown_noon + 61), std::string("DefTime=0"),
                                      "Alarm1Next=" + std::to_string(tomorrow)}) {
            EXPECT_NE(saved.find("\n" + key + "\n"), std::string::npos) << key << "\n" << saved;
        }
        run_.reset();
    }
}

// Only on values 1 and 3 ring; only 3 rings for a due minute that has already passed, whether
// the clock was closed over it or runs ahead of the computer's clock that the load computed it
// from.
TEST_F(Alarms, WhichOnValuesRingForADueAndAPassedMinute) {
    struct Case {
        const char* situation;
        int16_t on;
        const char* time;
        const char* next;  // the stored due minute, "" when the load computes it
        int32_t start, defTime;
        std::vector<std::string> rings;
    };
    const std::string missed = std::to_string(At(7, 5, 0) / 60);  // this morning, while closed
    const Case cases[] = {
        {"due, on 1", 1, "12:1", "", At(12, 0, 58), 0, {"w.wav@12:01:00"}},
        {"due, on 3", 3, "12:1", "", At(12, 0, 58), 0, {"w.wav@12:01:00"}},
        {"due, on 2", 2, "12:1", "", At(12, 0, 58), 0, {}},
        {"due, on 5", 5, "12:1", "", At(12, 0, 58), 0, {}},
        {"due, on 7", 7, "12:1", "", At(12, 0, 58), 0, {}},
        {"passed while closed, on 3", 3, "7:5", missed.c_str(), At(12, 0, 10), 0, {"w.wav@12:00:10"}},
        {"passed while closed, on 1", 1, "7:5", missed.c_str(), At(12, 0, 10), 0, {}},
        {"passed while closed, on 7", 7, "7:5", missed.c_str(), At(12, 0, 10), 0, {}},
        {"the clock an hour ahead, on 3", 3, "12:30", "", At(12, 0, 10), 3600, {"w.wav@13:00:10"}},
        {"the clock an hour ahead, on 1", 1, "12:30", "", At(12, 0, 10), 3600, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        plays.clear();
        run_.reset();
        std::string lines = "Alarm1ON=" + std::to_string(c.on) + "\nAlarm1Type=2\nAlarm1Time=0/0," + c.time +
                            "\nAlarm1WAV=w.wav\n";
        if (c.next[0]) lines += std::string("Alarm1Next=") + c.next + "\n";
        WriteSettings(c.start, lines, 100000, c.defTime);
        Start(c.start);
        run().advance_seconds(3);
        EXPECT_EQ(PlayList(), c.rings);
        EXPECT_GT(clockState.alarms[0].next, clockState.clockTime / 60) << "rescheduled either way";
    }
}

// A date alarm whose due minute lands behind the clock (July's day 0 is 30 June, at 13:00 on
// that day an hour gone) is announced once with the passed-alarms bit, not at every tick with
// each box over the last.
TEST_F(Alarms, APassedAlarmWhoseDueMinuteNeverComesIsAnnouncedOnce) {
    const int32_t start = At(13, 0, 10) + 13 * 24 * 3600;  // Tuesday 2026-06-30
    WriteSettings(start, "Alarm1ON=3\nAlarm1Type=0\nAlarm1Time=7/0,12:0\nAlarm1WAV=w.wav\n");
    Start(start);
    run().advance_seconds(3);
    EXPECT_EQ(PlayList(), std::vector<std::string>{"w.wav@13:00:10"});
    run().advance_seconds(70);
    EXPECT_EQ(plays.size(), 1u) << "no tick under the box, nor the next minute, announces it again";
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"Horovane - Alarm<1>"});
    PressEnter(run());
    run().advance_seconds(70);
    EXPECT_EQ(plays.size(), 1u);
    EXPECT_TRUE(BoxCaptions().empty());
}

// The box names the weekday the alarm was due, read before its next due minute moves on.
TEST_F(Alarms, AWeekdayAlarmNamesTheDayItRang) {
    const int32_t monday = At(7, 4, 58) + 5 * 24 * 3600;  // Monday 2026-06-22
    WriteSettings(monday, "Alarm1ON=1\nAlarm1Type=1\nAlarm1Week=48\nAlarm1Time=0/0,7:5\nAlarm1WAV=w.wav\n");
    Start(monday);
    run().advance_seconds(3);
    ASSERT_EQ(BoxCaptions(), std::vector<std::string>{"Horovane - Alarm<1>"});
    EXPECT_EQ(FrontBoxText(), "It's 7:05 on Monday.");
    EXPECT_EQ(clockState.alarms[0].next, (monday + 2 + 24 * 3600) / 60) << "next on Tuesday";
}

// On the days the clocks change, a daily alarm rings once, at the first moment its wall time is
// shown: the earlier showing when the clocks go back, the jump when they skip it.
TEST_F(Alarms, DailyAlarmsRingOnceOnTheDaysTheClocksChange) {
    struct Case {
        const char* situation;
        const char* zone;
        int32_t start;  // local 00:30 of the day, as UTC seconds
        std::vector<std::string> rings;  // alarm@UTC hour:minute
    };
    auto utc = [](int year, int month, int day, int hour, int minute) {
        tm fields{};
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        return static_cast<int32_t>(timegm(&fields));
    };
    const Case cases[] = {
        {"New York, forward", "America/New_York", utc(2026, 3, 8, 5, 30),
         {"1:00@06:00", "1:30@06:30", "2:00@07:00", "2:30@07:00", "3:00@07:00"}},
        {"New York, back", "America/New_York", utc(2026, 11, 1, 4, 30),
         {"1:00@05:00", "1:30@05:30", "2:00@07:00", "2:30@07:30", "3:00@08:00"}},
        {"Berlin, forward", "Europe/Berlin", utc(2026, 3, 28, 23, 30),
         {"1:00@00:00", "1:30@00:30", "2:00@01:00", "2:30@01:00", "3:00@01:00"}},
        {"Berlin, back", "Europe/Berlin", utc(2026, 10, 24, 22, 30),
         {"1:00@23:00", "1:30@23:30", "2:00@00:00", "2:30@00:30", "3:00@02:00"}},
    };
    const char* const times[] = {"1:0", "1:30", "2:0", "2:30", "3:0"};
    const char* const names[] = {"1:00", "1:30", "2:00", "2:30", "3:00"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        plays.clear();
        run_.reset();
        setenv("TZ", c.zone, 1);
        tzset();
        std::string lines;
        for (int i = 0; i < 5; ++i) {
            const std::string key = "Alarm" + std::to_string(i + 1);
            // With the passed bit a second showing of the wall time would ring as well.
            lines += key + "ON=3\n" + key + "Type=2\n" + key + "Time=0/0," + times[i] + "\n" + key + "WAV=" +
                     names[i] + "\n";
        }
        WriteSettings(c.start, lines);
        Start(c.start);
        run().advance_seconds(4 * 3600);
        std::vector<std::string> rings;
        for (const Play& p : plays) rings.push_back(p.wav + "@" + p.at.substr(0, 5));
        EXPECT_EQ(rings, c.rings);
        for (int i = 0; i < 5; ++i) {
            EXPECT_GT(clockState.alarms[i].next, c.start / 60 + 20 * 60) << names[i] << " is due tomorrow";
        }
    }
    run_.reset();
    setenv("TZ", "UTC", 1);
    tzset();
}

// The zone file replaced while the clock runs: the platform reads it again and tells the
// window, and the due minutes follow at the next tick, though the zone's name and the clock's
// minute are as they were.
TEST_F(Alarms, DueMinutesFollowAZoneFileReplacedWithinAMinute) {
    namespace fs = std::filesystem;
    const std::string zone = environment_.directory() + "/localtime";
    fs::copy_file("/usr/share/zoneinfo/Europe/Berlin", zone);
    const std::string pinned = ":" + zone;
    testing_support::PrivateEnvironment::set_zone(pinned.c_str());
    const int32_t start = At(12, 0, 10);
    WriteSettings(start,
                  "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,18:0\n"
                  "Alarm2ON=1\nAlarm2Type=1\nAlarm2Week=1\nAlarm2Time=0/0,1:30\n"
                  "Alarm3ON=0\nAlarm3Type=0\nAlarm3Time=6/17,13:0\n");
    Start(start);
    run().advance_seconds(2);
    int32_t before[3];
    for (int i = 0; i < 3; ++i) before[i] = clockState.alarms[i].next;
    // Replaced as a package update replaces it, and read again as the platform does.
    fs::copy_file("/usr/share/zoneinfo/America/New_York", zone + ".new");
    fs::rename(zone + ".new", zone);
    testing_support::PrivateEnvironment::set_zone("UTC0");
    testing_support::PrivateEnvironment::set_zone(pinned.c_str());
    SendMessage(platform::top_level_windows().front(), WM_TIMECHANGE, 0, 0);
    run().advance_seconds(2);
    ASSERT_EQ(clockState.clockTime / 60, start / 60) << "still the same minute";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(clockState.alarms[i].next, NextAlarmTime(i)) << "alarm " << i + 1;
        EXPECT_NE(clockState.alarms[i].next, before[i]) << "alarm " << i + 1;
    }
    run_.reset();
    testing_support::PrivateEnvironment::set_zone("UTC");
}

TEST_F(Alarms, AnnouncementTexts) {
    struct Case {
        const char* situation;
        AlarmEntry alarm;
        const char* text;
    };
    auto entry = [](int16_t type, int16_t month, int16_t day, int16_t hour, int16_t minute, int16_t week,
                    const char* mes) {
        AlarmEntry a;
        a.on = 1;
        a.type = type;
        a.month = month;
        a.day = day;
        a.hour = hour;
        a.minute = minute;
        a.week = week;
        std::strcpy(a.mes, mes);
        return a;
    };
    const Case cases[] = {
        {"every day", entry(2, 0, 0, 7, 5, 0, ""), "It's 7:05."},
        {"a weekday names the day it was due", entry(1, 0, 0, 7, 5, 0x20, ""), "It's 7:05 on Monday."},
        {"a date, and its message on the next line", entry(0, 12, 24, 12, 0, 0, "Party"),
         "It's 12:00 December, 24.\nParty"},
        {"a day of every month", entry(0, 0, 15, 8, 30, 0, ""), "It's 8:30 day 15."},
        {"a month past the table is named as the calendar carries it", entry(0, 14, 3, 9, 0, 0, ""),
         "It's 9:00 February, 3."},
        {"a negative hour leaves the time out", entry(2, 0, 0, -1, 0, 0, ""), "It's ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState = ClockState{};
        clockState.alarms[9] = c.alarm;
        clockState.alarms[9].next = At(12, 0, 0) / 60 + 5 * 24 * 60 + 7 * 60;  // Monday 2026-06-22
        char text[ALARM_TEXT_SIZE];
        char caption[ALARM_CAPTION_SIZE];
        ComposeAlarmText(9, text, caption);
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(caption, "Horovane - Alarm<10>");
    }
    for (int32_t next : {INT32_MAX, INT32_MIN, -1}) {
        clockState.alarms[0] = entry(1, 0, 0, 7, 5, 0x7F, "");
        clockState.alarms[0].next = next;
        char text[ALARM_TEXT_SIZE];
        char caption[ALARM_CAPTION_SIZE];
        ComposeAlarmText(0, text, caption);
        EXPECT_EQ(std::strncmp(text, "It's 7:05", 9), 0) << "a due minute out of range still gives a text";
    }
}

}  // namespace
