// The alarm dialog driven as a user would: the ten alarms in a working copy, chosen with the
// scroll bar, the number fields and their rewrite on leaving, the kinds and weekdays, the
// message and the sound; OK schedules and writes all ten, Cancel keeps them as they were.
// And the whole way: an alarm set here fires at its minute with its message and its sound.
#include "events/alarm_time.h"
#include "platform/user/dialog.h"
#include "tests/dialogs/sound_dialogs.h"
#include "res/ids.h"

namespace {

using sound_dialogs::heard;
using sound_dialogs::SoundDialogs;

using namespace alarm_ids;

constexpr int ARMED = ARMED_BOX, PASSED = PASSED_BOX;
constexpr int MONTH = MONTH_FIELD, DAY = DAY_FIELD, HOUR = HOUR_FIELD, MINUTE = MINUTE_FIELD;
constexpr int MESSAGE = MESSAGE_FIELD, PATH = PATH_FIELD;
constexpr int EVERY_DAY = EVERY_DAY_KIND, SUNDAY = SUNDAY_BOX, SATURDAY = SATURDAY_BOX;
constexpr int BROWSE = BROWSE_BUTTON, TEST = TEST_BUTTON;

class AlarmDialog : public SoundDialogs {
protected:
    // Gives the alarms different hours, minutes and messages, so that showing or storing the wrong
    // one is noticed: index 4 is 5:20 with "alarm 5", index 9 is 10:45. They start unarmed, set
    // for every day with all seven weekday bits.
    void SetUp() override {
        SoundDialogs::SetUp();
        for (int i = 0; i < ALARM_COUNT; ++i) {
            AlarmEntry& a = clockState.alarms[i];
            a = AlarmEntry{};
            a.type = 2;
            a.hour = static_cast<int16_t>(i + 1);
            a.minute = static_cast<int16_t>(i * 5);
            a.week = 127;
            std::snprintf(a.mes, sizeof a.mes, "alarm %d", i + 1);
        }
        // The values go by position, so they must keep the order of the fields in AlarmEntry. This
        // is the odd one out: armed, of the date kind, on 12/24 at 5:05, with 0x41 = 64 + 1 for
        // Sunday and Saturday.
        clockState.alarms[3] = AlarmEntry{1, 0, 12, 24, 5, 5, 0x41, "date", "/d.wav", 0};
    }
    void open() {
        open_from_menu('L');
        ASSERT_TRUE(dialog());
        ASSERT_EQ(caption(dialog()), "Horovane - Alarm");
    }
    // The scroll bar, focused, and one of its keys.
    void scroll_key(int vk) {
        SetFocus(item(CHOOSER));
        // Lets the change of focus finish before the key is sent, so that the scroll bar is the
        // one to get it.
        run().settle();
        tap(vk);
    }
    void show_alarm(int index) {
        SetFocus(item(CHOOSER));
        run().settle();
        // Home gives a known start at index 0, whatever was shown before; index 4 is then four
        // steps to the right.
        tap(VK_HOME);
        for (int i = 0; i < index; ++i) tap(VK_RIGHT);
        ASSERT_EQ(clockState.alarmIndex, index);
    }
};

TEST_F(AlarmDialog, ShowsEachAlarmAsTheScrollBarMoves) {
    clockState.alarmIndex = 3;
    open();
    EXPECT_EQ(GetScrollPos(item(CHOOSER), SB_CTL), 3);
    EXPECT_EQ(text(LABEL), "&ALARM4:");
    EXPECT_TRUE(checked(ARMED));
    EXPECT_FALSE(checked(PASSED));
    EXPECT_TRUE(checked(DATE_KIND));
    EXPECT_EQ(text(MONTH), "12");
    EXPECT_EQ(text(DAY), "24");
    EXPECT_EQ(text(HOUR), " 5") << "an hour of 5 is a space and 5";
    EXPECT_EQ(text(MINUTE), "05");
    for (int id = SUNDAY; id <= SATURDAY; ++id) EXPECT_EQ(checked(id), id == SUNDAY || id == SATURDAY) << id;
    EXPECT_EQ(text(MESSAGE), "date");
    EXPECT_EQ(text(PATH), "/d.wav");

    struct Step {
        int key;
        int index;
        const char* label;
    };
    const Step steps[] = {
        {VK_RIGHT, 4, "&ALARM5:"}, {VK_END, 9, "&ALARM0:"}, {VK_RIGHT, 9, "&ALARM0:"},
        {VK_LEFT, 8, "&ALARM9:"},  {VK_HOME, 0, "&ALARM1:"}, {VK_LEFT, 0, "&ALARM1:"},
        {VK_NEXT, 1, "&ALARM2:"},  {VK_PRIOR, 0, "&ALARM1:"},
    };
    for (const Step& s : steps) {
        scroll_key(s.key);
        EXPECT_EQ(clockState.alarmIndex, s.index) << s.label;
        EXPECT_EQ(GetScrollPos(item(CHOOSER), SB_CTL), s.index);
        EXPECT_EQ(text(LABEL), s.label);
        EXPECT_EQ(text(MONTH), "  ") << "an empty month is two spaces after a move";
        EXPECT_EQ(text(DAY), "  ") << "and so is an empty day";
        EXPECT_EQ(text(HOUR), s.index == 9 ? "10" : " " + std::to_string(s.index + 1));
        EXPECT_EQ(text(MESSAGE), "alarm " + std::to_string(s.index + 1));
        EXPECT_TRUE(checked(EVERY_DAY));
    }
    // The thumb, tracked and let go, with a stray position kept inside the range; an end
    // of scrolling moves nothing.
    struct Thumb {
        WPARAM code;
        int position;
        int index;
    };
    const Thumb thumbs[] = {
        {SB_THUMBTRACK, 7, 7}, {SB_THUMBPOSITION, 2, 2}, {SB_THUMBTRACK, 12, 9},
        {SB_THUMBPOSITION, -3, 0}, {SB_ENDSCROLL, 5, 0},
    };
    for (const Thumb& t : thumbs) {
        SCOPED_TRACE(std::to_string(t.code) + " at " + std::to_string(t.position));
        SendMessage(dialog(), WM_HSCROLL, t.code, MAKELPARAM(t.position, item(CHOOSER).value));
        run().settle();
        EXPECT_EQ(clockState.alarmIndex, t.index);
        EXPECT_EQ(GetScrollPos(item(CHOOSER), SB_CTL), t.index);
        EXPECT_EQ(text(MESSAGE), "alarm " + std::to_string(t.index + 1));
    }
    tap(VK_ESCAPE);

    clockState.alarmIndex = 0;
    open();
    EXPECT_EQ(text(MONTH), "") << "left empty on opening";
    EXPECT_EQ(text(DAY), "");
    tap(VK_ESCAPE);
}

TEST_F(AlarmDialog, TheFieldsReadAsTheyAreTypedAndAreRewrittenOnLeaving) {
    struct Case {
        int field;
        const char* typed;
        const char* left;  // the field after it lost the focus
        int16_t AlarmEntry::*value;
        int16_t stored;
    };
    const Case cases[] = {
        {HOUR, "ab", " 0", &AlarmEntry::hour, 0},
        {HOUR, "7", " 7", &AlarmEntry::hour, 7},
        {MINUTE, "5", "05", &AlarmEntry::minute, 5},
        {MONTH, "0", "", &AlarmEntry::month, 0},
        {MONTH, "3", " 3", &AlarmEntry::month, 3},
        {DAY, "0", "", &AlarmEntry::day, 0},
        {DAY, "99", "99", &AlarmEntry::day, 99},  // no range check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in field " + std::to_string(c.field));
        clockState.alarmIndex = 0;
        open();
        type_into(c.field, c.typed);
        EXPECT_EQ(text(c.field), c.typed) << "no rewrite while typing";
        leave_field();
        EXPECT_EQ(text(c.field), c.left);
        click(IDOK);
        EXPECT_EQ(clockState.alarms[0].*c.value, c.stored);
    }
}

TEST_F(AlarmDialog, FlagsKindsAndWeekdaysGoBackOnOK) {
    clockState.alarms[7].on = 2;  // passed alarms alone, left as it is
    clockState.alarms[8].on = 3;  // both, passed alarms cleared here
    clockState.alarmIndex = 0;
    open();
    click(ARMED);
    click(PASSED);
    show_alarm(1);
    click(PASSED);
    show_alarm(2);
    click(SUNDAY);
    EXPECT_FALSE(checked(SUNDAY));
    CheckDlgButton(dialog(), SATURDAY, 0);  // a box out of step with its bit
    click(WEEK_KIND);
    EXPECT_TRUE(checked(WEEK_KIND));
    EXPECT_FALSE(checked(SUNDAY));
    EXPECT_TRUE(checked(SATURDAY)) << "the weekdays shown again from the working bits";
    show_alarm(5);
    click(SUNDAY);
    click(SUNDAY);
    EXPECT_TRUE(checked(SUNDAY));
    click(SATURDAY);
    click(DATE_KIND);
    show_alarm(7);
    EXPECT_FALSE(checked(ARMED));
    EXPECT_TRUE(checked(PASSED)) << "read from the alarm's second bit";
    show_alarm(8);
    EXPECT_TRUE(checked(ARMED));
    EXPECT_TRUE(checked(PASSED));
    click(PASSED);
    EXPECT_FALSE(checked(PASSED));
    click(IDOK);
    const AlarmEntry* a = clockState.alarms;
    EXPECT_EQ(a[0].on, 3) << "armed with passed alarms";
    EXPECT_EQ(a[1].on, 2) << "passed alarms alone";
    EXPECT_EQ(a[7].on, 2) << "untouched, written back as it was";
    EXPECT_EQ(a[8].on, 1) << "passed alarms cleared, still armed";
    EXPECT_EQ(a[2].week, 63);
    EXPECT_EQ(a[2].type, 1);
    EXPECT_EQ(a[5].week, 126);
    EXPECT_EQ(a[5].type, 0);
    EXPECT_EQ(clockState.alarmIndex, 8);
    const std::string written = settings_text();
    for (const char* line : {"Alarm1ON=3\n", "Alarm2ON=2\n", "Alarm8ON=2\n", "Alarm9ON=1\n", "Alarm3Week=63\n", "Alarm3Type=1\n", "Alarm6Week=126\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << written;
    }
}

TEST_F(AlarmDialog, TheTextFieldsTakeTheirLimitAndKeepWhatFitsTheSetting) {
    struct Case {
        int field;
        const char* letter;  // typed again and again, past the limit
        size_t takes;        // bytes the field takes
        size_t kept;         // bytes the alarm keeps, before its terminating zero
        const char* key;
        const char* (*stored)(const AlarmEntry&);
    };
    const auto message = [](const AlarmEntry& a) -> const char* { return a.mes; };
    const auto path = [](const AlarmEntry& a) -> const char* { return a.wav; };
    const Case cases[] = {
        {MESSAGE, "m", 80, 80, "Alarm1MES=", message},
        {PATH, "p", 260, 259, "Alarm1WAV=", path},
        // Two bytes a character: no limit cuts one in half.
        {MESSAGE, "\xC3\xA9", 80, 80, "Alarm1MES=", message},
        {PATH, "\xC3\xA9", 260, 258, "Alarm1WAV=", path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + c.letter);
        clockState.alarmIndex = 0;
        open();
        std::string typed;
        while (typed.size() < c.takes + 5) typed += c.letter;
        type_into(c.field, typed);
        EXPECT_EQ(text(c.field), typed.substr(0, c.takes)) << "the field takes " << c.takes;
        click(IDOK);
        EXPECT_EQ(std::string(c.stored(clockState.alarms[0])), typed.substr(0, c.kept));
        EXPECT_NE(settings_text().find(c.key + typed.substr(0, c.kept) + "\n"), std::string::npos);
    }
}


TEST_F(AlarmDialog, CancelKeepsAllTenAndTheAlarmShownLast) {
    const char* const ways[] = {"Cancel", "Esc", "close box"};
    for (const std::string how : ways) {
        SCOPED_TRACE(how);
        AlarmEntry before[ALARM_COUNT];
        // A byte copy takes any padding along, so the memcmp after closing compares like with
        // like.
        std::memcpy(before, clockState.alarms, sizeof before);
        clockState.alarmIndex = 0;
        open();
        type_into(HOUR, "9");
        click(ARMED);
        show_alarm(6);
        type_into(MESSAGE, "changed");
        type_into(PATH, "/changed.wav");
        click(SUNDAY);
        close_by(how);
        EXPECT_FALSE(dialog());
        EXPECT_EQ(std::memcmp(before, clockState.alarms, sizeof before), 0);
        // The position is not part of what Cancel undoes: it stays at 6 although the edits made
        // there are dropped.
        EXPECT_EQ(clockState.alarmIndex, 6);
        EXPECT_EQ(settings_text(), "");
        open();
        EXPECT_EQ(text(LABEL), "&ALARM7:") << "opens on the alarm shown last";
        tap(VK_ESCAPE);
    }
}

TEST_F(AlarmDialog, OKAtOnceSchedulesAndWritesAllTen) {
    // Plants a value that OK has to replace, so an alarm that was skipped would still show 1. The
    // unarmed ones must be scheduled too.
    for (AlarmEntry& a : clockState.alarms) a.next = 1;
    open();
    click(IDOK);
    const std::string written = settings_text();
    for (int i = 0; i < ALARM_COUNT; ++i) {
        EXPECT_EQ(clockState.alarms[i].next, NextAlarmTime(i)) << i;
        EXPECT_NE(clockState.alarms[i].next, 1);
        // The tenth alarm is written with the digit 0: for i = 9, (9 + 1) % 10 gives Alarm0Next.
        const std::string key = "Alarm" + std::to_string((i + 1) % 10) + "Next=" + std::to_string(NextAlarmTime(i));
        EXPECT_NE(written.find(key + "\n"), std::string::npos) << key;
    }
}

TEST_F(AlarmDialog, BrowseAndTestWorkOnTheAlarmShown) {
    const std::string folder = sound_folder();
    clockState.alarmIndex = 9;
    open();
    // While the file dialog is up, dialog() returns that one, so the handle is kept to tell later
    // that the alarm dialog is back in front.
    const HWND alarm = dialog();
    click(BROWSE);
    // Here the tenth alarm is called 10, unlike the 0 on its label.
    EXPECT_EQ(caption(dialog()), "Horovane - Alarm<10> WAV Sound");
    tap(VK_ESCAPE);
    EXPECT_EQ(text(PATH), "");
    click(BROWSE);
    choose_in_open_dialog("bell.wav");
    ASSERT_EQ(dialog(), alarm);
    EXPECT_EQ(text(PATH), folder + "/bell.wav");
    click(TEST);
    show_alarm(3);
    click(TEST);
    // Both requests in order: the path just browsed for alarm ten, then the one alarm four already
    // had. The path comes from the alarm shown, not from the one the dialog opened on.
    EXPECT_EQ(heard, (std::vector<std::string>{folder + "/bell.wav/3", "/d.wav/3"}));
    click(IDOK);
    // Alarm four was on show when OK was clicked, yet the path chosen earlier for alarm ten is
    // stored as well.
    EXPECT_STREQ(clockState.alarms[9].wav, (folder + "/bell.wav").c_str());
}

TEST_F(AlarmDialog, LooksLikeTheClocksDialogs) {
    // Index 3 is the alarm with a date, a path and only some weekdays set, so the picture covers
    // filled fields.
    clockState.alarmIndex = 3;
    open();
    EXPECT_TRUE(matches_golden("alarm_dialog"));
    tap(VK_ESCAPE);
}

// The whole way: set with the keyboard and the mouse, confirmed, announced at its minute.
TEST_F(AlarmDialog, AnAlarmSetHereFiresAtItsMinuteWithItsMessageAndSound) {
    clockState.alarmIndex = 0;
    open();
    show_alarm(4);
    click(ARMED);
    click(EVERY_DAY);
    type_into(HOUR, "12");
    type_into(MINUTE, "2");
    leave_field();
    type_into(MESSAGE, "Tea is ready");
    type_into(PATH, "/kettle.wav");
    click(IDOK);
    EXPECT_FALSE(dialog());
    // Seconds become whole hours and then minutes: at noon on the first day, 43200 / 60 / 60 * 60
    // + 2 = 722.
    EXPECT_EQ(clockState.alarms[4].next, (clockState.clockTime / 60 / 60) * 60 + 2);

    // The clock starts at about 12:00, so this minute only reaches 12:01 and must stay silent; the
    // next one reaches 12:02.
    run().advance_seconds(60);
    EXPECT_FALSE(dialog()) << "not in the minute before";
    EXPECT_EQ(heard, std::vector<std::string>{});
    run().advance_seconds(60);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(caption(dialog()), "Horovane - Alarm<5>");
    // Comparing the whole list also proves that the sound was asked for just once.
    EXPECT_EQ(heard, (std::vector<std::string>{"/kettle.wav/3"}));
    char shown[128];
    GetWindowText(GetDlgItem(dialog(), platform::user::MESSAGE_BOX_TEXT_ID), shown, sizeof shown);
    // The box puts the time on a line of its own above the message typed in the dialog.
    EXPECT_STREQ(shown, "It's 12:02.\nTea is ready");
    tap(VK_RETURN);
    EXPECT_FALSE(dialog());
}

}  // namespace
