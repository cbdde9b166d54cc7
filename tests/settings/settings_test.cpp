// Loading and saving the two sections of RURUDORO.INI.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "clock/state.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "tests/settings/settings_fixture.h"
#include "tests/settings/settings_state.h"

namespace {

// clockState is one global that the load and save calls read and write directly, so the fixture
// sets the old value aside, gives each test a fresh ClockState and puts the old value back
// afterwards. The computer's time is pinned to NOW because loading fills missing times from it;
// without that, the expected due times below would change from run to run.
class SettingsTest : public SettingsDirTest {
protected:
    // The base fixture is set up first and torn down last, so the swap of clockState lies wholly
    // inside its lifetime.
    void SetUp() override {
        SettingsDirTest::SetUp();
        saved_ = clockState;
        clockState = ClockState{};
        PinComputerTime(NOW);
    }
    void TearDown() override {
        clockState = saved_;
        SettingsDirTest::TearDown();
    }
    // Replaces the file with text typed as a user or another program might have left it, which
    // lets a test reach values that the save functions would not write.
    void WriteIni(const std::string& text) const { WriteSettingsFile("RURUDORO.INI", text); }
    std::string IniText() const { return ReadFile(SettingsFile("RURUDORO.INI")); }
    // Reads one key back through the profile call and not through the load functions, so a test
    // sees the stored text before any parsing or bounding. The default "(missing)" tells an absent
    // key from one with an empty value, and 300 bytes leave room for the longest path a field
    // holds, 259.
    static std::string Value(const char* section, const char* key) {
        char buffer[300];
        GetPrivateProfileString(section, key, "(missing)", buffer, sizeof buffer, "RURUDORO.INI");
        return buffer;
    }

    // Friday 2024-03-15 12:34:56 UTC.
    static constexpr int32_t NOW = 1710506096;
    ClockState saved_;
};

TEST_F(SettingsTest, DefaultsWithoutAFile) {
    LoadWindowSettings();
    LoadAlarmSettings();
    const ClockState& s = clockState;
    EXPECT_EQ(s.xPosi, 30);
    EXPECT_EQ(s.yPosi, 80);
    EXPECT_EQ(s.xSize, 300);
    EXPECT_EQ(s.ySize, 240);
    EXPECT_EQ(s.dateStyle, 1);
    EXPECT_EQ(s.timeStyle, 1);
    EXPECT_EQ(s.frameStyle, 0);
    EXPECT_EQ(s.showState, 0);
    EXPECT_EQ(s.topMost, 0);
    // One row per slot in slot order, each red, green, blue; a new slot needs a row here, or its
    // expected colour is taken as black.
    const int16_t colors[COLOR_SLOTS][3] = {{192, 192, 192}, {0, 0, 0}, {0, 0, 128}, {0, 128, 128}, {128, 0, 0}};
    for (int slot = 0; slot < COLOR_SLOTS; ++slot) {
        EXPECT_EQ(s.colors[slot].red, colors[slot][0]) << slot;
        EXPECT_EQ(s.colors[slot].green, colors[slot][1]) << slot;
        EXPECT_EQ(s.colors[slot].blue, colors[slot][2]) << slot;
    }
    EXPECT_EQ(s.gomi, 0);
    EXPECT_EQ(s.neji, 100000);
    EXPECT_EQ(s.clsTime, 0);
    EXPECT_EQ(s.defTime, 0);
    EXPECT_EQ(s.endTime, NOW);
    EXPECT_EQ(s.italic + s.underline + s.bold, 0);
    EXPECT_EQ(s.windMode, 0);
    EXPECT_EQ(s.nejiCapacity, NEJI_CAPACITY_NORMAL);

    EXPECT_EQ(s.signalOn, 0);
    EXPECT_EQ(s.signalN, 0);
    EXPECT_EQ(s.signalOn30, 0);
    EXPECT_STREQ(s.signalWav, "");
    EXPECT_STREQ(s.signalWav3, "");
    EXPECT_EQ(s.timerTime, 3);
    EXPECT_STREQ(s.timerWav, "");
    EXPECT_EQ(s.clockTime, NOW);
    // NOW / 86400 is 19797 whole days, so the next day starts at second 1710547200, which is
    // minute 28509120. An alarm's next is counted in minutes, while endTime and clockTime are in
    // seconds. The default alarm is set for 0:00 with all seven week bits on (127), so it falls
    // due at the coming midnight.
    const int32_t next_midnight = (NOW / 86400 + 1) * 86400 / 60;
    for (const AlarmEntry& alarm : s.alarms) {
        EXPECT_EQ(alarm.on, 0);
        EXPECT_EQ(alarm.type, 2);
        EXPECT_EQ(alarm.month + alarm.day + alarm.hour + alarm.minute, 0);
        EXPECT_EQ(alarm.week, 127);
        EXPECT_STREQ(alarm.mes, "");
        EXPECT_STREQ(alarm.wav, "");
        EXPECT_EQ(alarm.next, next_midnight);
    }
    EXPECT_FALSE(std::filesystem::exists(SettingsFile("RURUDORO.INI"))) << "loading writes nothing";
}

TEST_F(SettingsTest, SaveThenLoadKeepsEveryField) {
    FillEveryField(clockState, 7);
    const ClockState written = clockState;
    SaveWindowSettings();
    SaveAlarmSettings();
    // Emptying the state between save and load makes sure that what is compared afterwards came
    // from the file and not from memory.
    clockState = ClockState{};
    LoadWindowSettings();
    LoadAlarmSettings();
    ExpectSameSettings(clockState, written);
    // The capacity follows from the winding mode at load, so it is checked apart from the fields
    // that were filled in.
    EXPECT_EQ(clockState.nejiCapacity, NEJI_CAPACITY_YEAR);
}

// The tenth alarm's keys carry the digit 0, so the order in the file is Alarm1 to Alarm9 and then
// Alarm0. A loop that simply printed index + 1 would write Alarm10, which the last check rules
// out.
TEST_F(SettingsTest, FreshFileListsKeysInWriteOrder) {
    SaveWindowSettings();
    SaveAlarmSettings();
    EXPECT_EQ(SectionKeys("RurUdoro"), WindowKeys());
    EXPECT_EQ(SectionKeys("ALARM"), AlarmKeys());
    const std::string text = IniText();
    EXPECT_LT(text.find("Alarm9Next="), text.find("Alarm0ON=")) << "alarm 10 comes after alarm 9";
    EXPECT_EQ(text.find("Alarm10"), std::string::npos);
}

TEST_F(SettingsTest, TenthAlarmUsesTheDigitZero) {
    WriteIni("[ALARM]\nAlarm0ON=3\nAlarm0Type=1\nAlarm0Time=1/2,3:4\nAlarm0Week=5\nAlarm0MES=ten\n"
             "Alarm0WAV=/x.wav\nAlarm0Next=99\nAlarm1MES=one\n");
    LoadAlarmSettings();
    // Index 9 belongs to the digit 0, while index 0 belongs to the digit 1, as the last check of
    // this test shows.
    const AlarmEntry& ten = clockState.alarms[9];
    EXPECT_EQ(ten.on, 3);
    EXPECT_EQ(ten.type, 1);
    // Packs four one-digit fields into one number: 1/2,3:4 gives 1000 + 200 + 30 + 4 = 1234, so
    // two swapped fields would change the result.
    EXPECT_EQ(ten.month * 1000 + ten.day * 100 + ten.hour * 10 + ten.minute, 1234);
    EXPECT_EQ(ten.week, 5);
    EXPECT_STREQ(ten.mes, "ten");
    EXPECT_STREQ(ten.wav, "/x.wav");
    EXPECT_EQ(ten.next, 99);
    EXPECT_STREQ(clockState.alarms[0].mes, "one");
}

TEST_F(SettingsTest, SignalOnTwoMeansPatternOne) {
    // A stored SignalON of 2 wins over the stored pattern: it loads as on = 1 with pattern 1, and
    // the 3 is dropped. The save then writes 1 and 1, so the value 2 is gone from the file after
    // one load and save.
    WriteIni("[ALARM]\nSignalON=2\nSignalN=3\n");
    LoadAlarmSettings();
    EXPECT_EQ(clockState.signalOn, 1);
    EXPECT_EQ(clockState.signalN, 1);
    SaveAlarmSettings();
    EXPECT_EQ(Value("ALARM", "SignalON"), "1");
    EXPECT_EQ(Value("ALARM", "SignalN"), "1");
}

TEST_F(SettingsTest, StoredNextIsKeptAndZeroIsComputed) {
    // Only a value that reads as 0 is computed anew. "abc" has no digits and so counts as 0, like
    // a missing key, whereas -7 and the long past 12345 are not 0 and stay as they are.
    WriteIni("[ALARM]\nAlarm1Next=12345\nAlarm2Next=0\nAlarm3Next=abc\nAlarm4Next=-7\n"
             "Alarm5Time=3/15,12:40\nAlarm5Type=0\nAlarm5Next=0\n");
    LoadAlarmSettings();
    const int32_t next_midnight = (NOW / 86400 + 1) * 86400 / 60;
    EXPECT_EQ(clockState.alarms[0].next, 12345) << "a past due time is kept";
    EXPECT_EQ(clockState.alarms[1].next, next_midnight);
    EXPECT_EQ(clockState.alarms[2].next, next_midnight);
    EXPECT_EQ(clockState.alarms[3].next, -7);
    // NOW is 12:34:56, and 304 seconds later it is 12:40:00 on the same day, 3/15. That is second
    // 1710506400, or minute 28508440.
    EXPECT_EQ(clockState.alarms[4].next, (NOW + 304) / 60) << "today 12:40, from the computer's time";
    EXPECT_EQ(clockState.alarms[5].next, next_midnight) << "missing";
}

TEST_F(SettingsTest, EndTimeZeroBecomesNow) {
    const struct {
        const char* stored;
        // The expected values show the parsing: leading blanks are skipped and reading stops at
        // the first character that is no digit, so " 123x" gives 123. Every text that comes out as
        // 0, "-0" included, is replaced by the current time, but a negative time is kept.
        int32_t expected;
    } cases[] = {{nullptr, NOW}, {"0", NOW}, {"abc", NOW}, {"-0", NOW}, {"-5", -5}, {" 123x", 123}};
    for (const auto& c : cases) {
        // A null entry writes the section without the key, which is a different case from a key
        // whose value is 0.
        WriteIni(c.stored ? std::string("[RurUdoro]\nEndTime=") + c.stored + "\n" : "[RurUdoro]\n");
        LoadWindowSettings();
        EXPECT_EQ(clockState.endTime, c.expected) << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(SettingsTest, WindModeText) {
    clockState.windMode = WIND_YEAR;
    SaveWindowSettings();
    // The yearly mode is stored as a ten-character text in parentheses and not as the digit 2. The
    // test gets that text by saving once, so the cases below follow whatever the save writes.
    const std::string marker = Value("RurUdoro", "WeekNeji");
    ASSERT_EQ(marker.size(), 10u);
    EXPECT_EQ(marker.front(), '(');
    EXPECT_EQ(marker.back(), ')');

    // The stored text must match exactly. "01" is not taken as 1, "2" is not taken as the yearly
    // mode, and the marker with its last character cut off or one added falls back to mode 0 with
    // the normal capacity.
    const struct {
        std::string stored;
        int16_t mode;
        int32_t capacity;
    } cases[] = {
        {"1", 1, NEJI_CAPACITY_WEEK},     {"2", 0, NEJI_CAPACITY_NORMAL},   {"01", 0, NEJI_CAPACITY_NORMAL},
        {"", 0, NEJI_CAPACITY_NORMAL},    {"0", 0, NEJI_CAPACITY_NORMAL},   {marker, 2, NEJI_CAPACITY_YEAR},
        {marker.substr(0, 9), 0, NEJI_CAPACITY_NORMAL}, {marker + "x", 0, NEJI_CAPACITY_NORMAL},
    };
    for (const auto& c : cases) {
        WriteIni("[RurUdoro]\nWeekNeji=" + c.stored + "\n");
        // Each case starts from the normal capacity, so a weekly or yearly value can only come
        // from this load and not from the case before.
        clockState.nejiCapacity = NEJI_CAPACITY_NORMAL;
        LoadWindowSettings();
        EXPECT_EQ(clockState.windMode, c.mode) << c.stored;
        EXPECT_EQ(clockState.nejiCapacity, c.capacity) << c.stored;
    }
    // The other two modes are written as plain digits, the same texts that the load compares with.
    for (int16_t mode : {0, 1}) {
        clockState.windMode = mode;
        SaveWindowSettings();
        EXPECT_EQ(Value("RurUdoro", "WeekNeji"), std::to_string(mode));
    }
}

// The extremes of a 32-bit value must reach the file with sign and all digits. The reserve is
// checked only as stored text, because the load raises a negative reserve to 0 and INT32_MIN would
// not come back.
TEST_F(SettingsTest, LongsKeepTheirSign) {
    clockState.defTime = -3600;
    clockState.neji = INT32_MIN;
    clockState.clsTime = INT32_MAX;
    clockState.alarms[2].next = -123456789;
    SaveWindowSettings();
    SaveAlarmSettings();
    EXPECT_EQ(Value("RurUdoro", "DefTime"), "-3600");
    EXPECT_EQ(Value("RurUdoro", "Neji"), "-2147483648");
    EXPECT_EQ(Value("RurUdoro", "ClsTime"), "2147483647");
    clockState = ClockState{};
    LoadWindowSettings();
    LoadAlarmSettings();
    EXPECT_EQ(clockState.defTime, -3600);
    EXPECT_EQ(clockState.clsTime, INT32_MAX);
    EXPECT_EQ(clockState.alarms[2].next, -123456789);
}

// A negative reserve was written by a clock that ran out, its standing time already in EndTime
// and DefTime: it loads as a standing clock. More dust than the tick counts loads as the most.
TEST_F(SettingsTest, ReserveAndDustAreBoundedAtLoad) {
    // The reserve is bounded below only: -900 becomes 0, while 2147483647 stays. Dust is bounded
    // above only: 29999 stays, 30000 and more load as MAX_GOMI, and -5 is not raised to 0.
    const struct {
        const char* neji;
        const char* gomi;
        int32_t expectNeji;
        int16_t expectGomi;
    } cases[] = {
        {"-900", "32767", 0, MAX_GOMI},         {"-2147483648", "30001", 0, MAX_GOMI},
        {"0", "30000", 0, MAX_GOMI},            {"1", "29999", 1, 29999},
        {"120000", "-5", 120000, -5},           {"2147483647", "0", INT32_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.neji) + " " + c.gomi);
        // EndTime is given a value other than 0, since the load would replace 0 with the current
        // time and the last check could not tell whether bounding the reserve had touched it.
        WriteIni(std::string("[RurUdoro]\nNeji=") + c.neji + "\nGomi=" + c.gomi + "\nEndTime=5\n");
        clockState = ClockState{};
        LoadWindowSettings();
        EXPECT_EQ(clockState.neji, c.expectNeji);
        EXPECT_EQ(clockState.gomi, c.expectGomi);
        EXPECT_EQ(clockState.endTime, 5) << "the standing time is kept";
    }
}

TEST_F(SettingsTest, NegativeWindowPositionsReadBack) {
    // A window can lie partly off the left or top edge, so negative positions are valid; -32768 is
    // the lowest value that 16 bits hold.
    clockState.xPosi = -4;
    clockState.yPosi = -32768;
    SaveWindowSettings();
    EXPECT_EQ(Value("RurUdoro", "xPosi"), "-4");
    clockState = ClockState{};
    LoadWindowSettings();
    EXPECT_EQ(clockState.xPosi, -4);
    EXPECT_EQ(clockState.yPosi, -32768);
}

TEST_F(SettingsTest, ColourTexts) {
    // Parts that are missing, empty or not numeric become 0, so "12" gives 12, 0, 0 and ",,9"
    // gives 0, 0, 9. Nothing is limited to 255: 300 is kept, and 70000 keeps only its low 16 bits,
    // 70000 - 65536 = 4464.
    const struct {
        const char* stored;
        int16_t red, green, blue;
    } cases[] = {
        {"0, 128, 128", 0, 128, 128}, {"\t+5 ,-6,\t7", 5, -6, 7}, {"12", 12, 0, 0}, {"1,2", 1, 2, 0},
        {"", 0, 0, 0},                {",,9", 0, 0, 9},           {"300,70000,x", 300, 4464, 0},
        {"1,2,               9", 1, 2, 0},  // the read stops at 19 characters
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[RurUdoro]\nHandColor=") + c.stored + "\n");
        LoadWindowSettings();
        const ColorValue& hand = clockState.colors[COLOR_HAND];
        EXPECT_EQ(hand.red, c.red) << c.stored;
        EXPECT_EQ(hand.green, c.green) << c.stored;
        EXPECT_EQ(hand.blue, c.blue) << c.stored;
    }
}

TEST_F(SettingsTest, AlarmTimeTexts) {
    // The separators are looked for in the order slash, comma, colon, and a missing one leaves all
    // later parts 0. In "1/2:3,4" the day is 2, the text up to the comma is passed over, 4 becomes
    // the hour and no colon is left for a minute. "6,7:8" has no slash, so only the month is read.
    // Ranges are not checked, which is why negative parts come through.
    const struct {
        const char* stored;
        int16_t month, day, hour, minute;
    } cases[] = {
        {"12/31,23:59", 12, 31, 23, 59}, {" 1 / 2 , 3 : 4", 1, 2, 3, 4}, {"5", 5, 0, 0, 0},
        {"7/8,9", 7, 8, 9, 0},           {"1/2:3,4", 1, 2, 4, 0},         {"6,7:8", 6, 0, 0, 0},
        {"a/b,c:d", 0, 0, 0, 0},         {"-1/-2,-3:-4", -1, -2, -3, -4},
        {"1/2,3:                       7", 1, 2, 3, 0},  // the read stops at 29 characters
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[ALARM]\nAlarm3Time=") + c.stored + "\n");
        LoadAlarmSettings();
        const AlarmEntry& alarm = clockState.alarms[2];
        EXPECT_EQ(alarm.month, c.month) << c.stored;
        EXPECT_EQ(alarm.day, c.day) << c.stored;
        EXPECT_EQ(alarm.hour, c.hour) << c.stored;
        EXPECT_EQ(alarm.minute, c.minute) << c.stored;
    }
}

// What a text field can hold (80 bytes of message, 259 of path) goes through the file whole;
// a longer text written by hand is cut to that at the load and then saved as cut.
TEST_F(SettingsTest, TextsKeepWhatTheirFieldHoldsAndCutTheRest) {
    // written is the length of the text put into the file by hand, kept the length expected in the
    // field; field returns the buffer that belongs to key, so both must be changed together.
    struct Case {
        const char* situation;
        const char* key;
        char* (*field)();
        size_t written, kept;
    };
    const Case cases[] = {
        {"an empty message", "Alarm1MES", [] { return clockState.alarms[0].mes; }, 0, 0},
        {"a message as long as the field takes", "Alarm1MES", [] { return clockState.alarms[0].mes; }, 80, 80},
        {"a message one longer", "Alarm1MES", [] { return clockState.alarms[0].mes; }, 81, 80},
        {"a message far longer", "Alarm0MES", [] { return clockState.alarms[9].mes; }, 90, 80},
        {"an empty alarm path", "Alarm1WAV", [] { return clockState.alarms[0].wav; }, 0, 0},
        {"an alarm path as long as the field takes", "Alarm1WAV", [] { return clockState.alarms[0].wav; }, 259, 259},
        {"an alarm path one longer", "Alarm1WAV", [] { return clockState.alarms[0].wav; }, 260, 259},
        {"a signal path as long as the field takes", "SignalWAV", [] { return clockState.signalWav; }, 259, 259},
        {"a signal path one longer", "SignalWAV", [] { return clockState.signalWav; }, 260, 259},
        {"a timer path one longer", "TimerWAV", [] { return clockState.timerWav; }, 260, 259},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState = ClockState{};
        const std::string text(c.written, 'x');
        const std::string kept(c.kept, 'x');
        WriteIni("[ALARM]\n" + std::string(c.key) + "=" + text + "\n");
        LoadAlarmSettings();
        EXPECT_EQ(std::string(c.field()), kept) << "by hand";
        SaveAlarmSettings();
        // The line end is part of the search, so a longer value that merely begins with the kept
        // text would not match. For 81 written characters the saved line must hold exactly 80.
        EXPECT_NE(IniText().find(std::string(c.key) + "=" + kept + "\n"), std::string::npos) << "saved whole";
        clockState = ClockState{};
        LoadAlarmSettings();
        EXPECT_EQ(std::string(c.field()), kept) << "read back whole";
    }
}

TEST_F(SettingsTest, SaveKeepsForeignLinesAndOtherSections) {
    WriteIni("; written by hand\n[Other]\nkeep=1\n\n[RurUdoro]\nxPosi=1\nUnknown=yes\n");
    SaveWindowSettings();
    const std::string text = IniText();
    // The search may match only at position 0, so this compares the start of the file: xPosi is
    // changed where it stood, and the comment, the other section and the unknown key keep their
    // places. Keys that were absent may follow after this text.
    EXPECT_EQ(text.rfind("; written by hand\n[Other]\nkeep=1\n\n[RurUdoro]\nxPosi=0\nUnknown=yes\n", 0), 0u);
    EXPECT_EQ(Value("RurUdoro", "WeekNeji"), "0");
}

// A failed save says so in its result and once on stderr, however often it fails the same way.
TEST_F(SettingsTest, FailedSaveLeavesStateAndFileAlone) {
    FillEveryField(clockState, 3);
    EXPECT_TRUE(SaveWindowSettings());
    EXPECT_TRUE(SaveAlarmSettings());
    const std::string before = IniText();
    FillEveryField(clockState, 4);
    // The state differs from the file on purpose (round 4 against round 3), so a failed save that
    // changed either one to match the other would be noticed.
    const ClockState in_memory = clockState;

    // The INI file itself serves as the configuration folder, and nothing can be created beneath a
    // regular file, so the saves fail even for a user whom permissions would not stop.
    setenv("XDG_CONFIG_HOME", (root_ / "config" / "horovane" / "RURUDORO.INI").c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveWindowSettings());  // the settings "directory" is a regular file
    EXPECT_FALSE(SaveAlarmSettings());
    EXPECT_FALSE(SaveWindowSettings());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("RURUDORO.INI"), std::string::npos) << said;
    ExpectSameSettings(clockState, in_memory);
    EXPECT_EQ(clockState.clockTime, in_memory.clockTime);
    // Points the settings back at the folder whose file must still hold the bytes of round 3.
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    EXPECT_TRUE(IniText() == before);
}

// Messages and paths are UTF-8: German and Japanese survive a save and a load byte for byte,
// bytes written elsewhere that are not UTF-8 are kept, and the fields' byte limits cut only
// between characters.
TEST_F(SettingsTest, TextInAnyLanguageSurvivesASaveAndALoad) {
    struct Case {
        const char* name;
        std::string message;
        std::string wav;
    };
    const Case cases[] = {
        {"german", "Weckruf: Frühstück um 7 Uhr, Größe egal", "/home/jörg/Klänge/Glocke.wav"},
        {"japanese", "\xE8\xB5\xB7\xE3\x81\x8D\xE3\x82\x8B\xE6\x99\x82\xE9\x96\x93",  // 起きる時間
         "/home/\xE5\xA4\xAA\xE9\x83\x8E/\xE9\x9F\xB3.wav"},                                // 太郎/音.wav
        {"code page 1252 from elsewhere", "Caf\xE9 \x80 5", "C:\\Sounds\\b\xE4r.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clockState = ClockState{};
        // strcpy checks no length, so a new case must stay within 80 bytes of message and 259 of
        // path.
        std::strcpy(clockState.alarms[3].mes, c.message.c_str());
        std::strcpy(clockState.alarms[3].wav, c.wav.c_str());
        SaveAlarmSettings();
        // Looks at the raw bytes before loading; a conversion in the save that the load undid
        // again would pass the checks below but not this one.
        EXPECT_NE(IniText().find("Alarm4MES=" + c.message + "\n"), std::string::npos) << "written unchanged";
        clockState = ClockState{};
        LoadAlarmSettings();
        EXPECT_EQ(std::string(clockState.alarms[3].mes), c.message);
        EXPECT_EQ(std::string(clockState.alarms[3].wav), c.wav);
    }
    // 26 Japanese characters are 78 bytes; one more does not fit the 80 bytes the field holds.
    std::string japanese;
    // 27 characters of three bytes make 81, so the limit of 80 falls inside the last one and a
    // plain byte cut would leave two stray bytes.
    for (int i = 0; i < 27; ++i) japanese += "\xE6\x99\x82";
    // A path of 258 bytes and an "ä": byte 259 is the middle of the "ä", which goes whole.
    const std::string path(258, 'p');
    WriteIni("[ALARM]\nAlarm1MES=" + japanese + "\nAlarm1WAV=" + path + "\xC3\xA4\n");
    LoadAlarmSettings();
    EXPECT_EQ(std::string(clockState.alarms[0].mes), japanese.substr(0, 78));
    EXPECT_EQ(std::string(clockState.alarms[0].wav), path);
}

}  // namespace
