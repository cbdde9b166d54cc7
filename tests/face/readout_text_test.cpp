// The readout texts for every style and regional variant.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clock/state.h"
#include "face/readouts.h"
#include "tests/support/program_run.h"

namespace {

// Thursday 17 November 1994, 21:05, with the default regional values.
void SetExampleTime(int16_t year = 94, int16_t hour = 21, int16_t minute = 5) {
    // The reset wipes everything an earlier case set, so a case must apply its own style and
    // regional values after this call, never before.
    testing_support::reset_clock_globals();
    ClockState& c = clockState;
    c.year = year;
    c.month = 11;
    c.day = 17;
    // Weekdays count from Sunday as 0, so 4 is Thursday; months count from 1.
    c.weekday = 4;
    c.hour = hour;
    c.minute = minute;
    c.iDate = 0;
    c.timeFormat = 2;
    std::strcpy(c.sDate, "/");
    std::strcpy(c.sTime, ":");
    std::strcpy(c.s1159, "AM");
    std::strcpy(c.s2359, "PM");
}

std::string Date() {
    // The caller supplies the buffer, which must hold READOUT_SIZE characters. Returning a
    // std::string copies the text before the array goes out of scope.
    char text[READOUT_SIZE];
    MakeDateLine(text);
    return text;
}

std::string Time() {
    char text[READOUT_SIZE];
    MakeTimeLine(text);
    return text;
}

TEST(ReadoutText, DateStylesAndOrders) {
    struct Case {
        int16_t style, iDate;
        const char* sDate;
        int16_t year;
        const char* expected;
    };
    // Style 1 follows iDate: 0 puts the month first, 1 the day, and other values, 2 and 7 here,
    // the year. Styles 2, 3 and 4 fix these orders whatever iDate says, as {2, 1, "."} shows. The
    // year is not padded, so 5 stays "5".
    const Case cases[] = {
        {1, 0, "/", 94, " 11/17/94 Thu "}, {2, 0, "/", 94, " 11/17/94 Thu "}, {3, 0, "/", 94, " 17/11/94 Thu "},
        {1, 1, "/", 94, " 17/11/94 Thu "}, {4, 0, "/", 94, " '94 11/17 Thu "}, {1, 2, "/", 94, " '94 11/17 Thu "},
        {1, 7, "/", 94, " '94 11/17 Thu "}, {2, 1, ".", 94, " 11.17.94 Thu "}, {1, 1, "-", 5, " 17-11-5 Thu "},
        {4, 0, "/", 0, " '0 11/17 Thu "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetExampleTime(c.year);
        clockState.dateStyle = c.style;
        clockState.iDate = c.iDate;
        std::strcpy(clockState.sDate, c.sDate);
        EXPECT_EQ(Date(), c.expected);
    }
}

TEST(ReadoutText, TimeStylesFormatsAndDesignators) {
    struct Case {
        int16_t style, timeFormat, hour, minute;
        const char* s1159;
        const char* s2359;
        const char* expected;
    };
    // Style 1 follows timeFormat: 0 puts the designator last, 2 puts it first, and 1 and 3 use 24
    // hours. Styles 2 and 3 write it in lower case, before and after the time. Hours 0 and 12 both
    // read 12 on the 12-hour clock, while style 4 pads midnight to "00:07".
    const Case cases[] = {
        {1, 2, 21, 5, "AM", "PM", " PM 9:05 "},    {1, 0, 21, 5, "AM", "PM", " 9:05 PM "},
        {1, 1, 21, 5, "AM", "PM", " 21:05 "},      {1, 3, 21, 5, "AM", "PM", " 21:05 "},
        {4, 2, 21, 5, "AM", "PM", " 21:05 "},      {2, 2, 21, 5, "AM", "PM", " pm 9:05 "},
        {3, 2, 21, 5, "AM", "PM", " 9:05 pm "},    {2, 2, 0, 7, "AM", "PM", " am 12:07 "},
        {4, 2, 0, 7, "AM", "PM", " 00:07 "},       {3, 2, 12, 0, "AM", "PM", " 12:00 pm "},
        {1, 2, 9, 30, "vorm", "nach", " vorm 9:30 "}, {1, 0, 15, 45, "vorm", "nach", " 3:45 nach "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetExampleTime(94, c.hour, c.minute);
        clockState.timeStyle = c.style;
        clockState.timeFormat = c.timeFormat;
        std::strcpy(clockState.s1159, c.s1159);
        std::strcpy(clockState.s2359, c.s2359);
        EXPECT_EQ(Time(), c.expected);
    }
}

TEST(ReadoutText, CountdownMinutesAndSeconds) {
    char text[READOUT_SIZE];
    // 125 seconds are 2 * 60 + 5. Minutes never roll over into hours, so 6000 seconds read 100:00,
    // and the seconds keep two digits.
    MakeTimerLine(text, 125);
    EXPECT_STREQ(text, " Timer 2:05 ");
    MakeTimerLine(text, 6000);
    EXPECT_STREQ(text, " Timer 100:00 ");
    MakeTimerLine(text, 0);
    EXPECT_STREQ(text, " Timer 0:00 ");
}

}  // namespace
