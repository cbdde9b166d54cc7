// The adjust-time dialog driven as a user would: the arrows running and stopped, their limits,
// Pause, Set to computer clock, and what OK, Cancel, Esc and the close box keep or put back.
#include "tests/dialogs/clock_dialogs.h"
#include "res/ids.h"

namespace {

using clock_dialogs::ClockDialogs;

using namespace adjust_ids;

constexpr int SECONDS = SECOND_ARROWS, MINUTES = MINUTE_ARROWS, HOURS = HOUR_ARROWS, DAYS = DAY_ARROWS;
constexpr int MONTHS = MONTH_ARROWS, YEARS = YEAR_ARROWS;

class AdjustTimeDialog : public ClockDialogs {
protected:
    // The caption check makes sure the menu key led to this dialog before any control is looked up
    // by number.
    void open() {
        open_from_menu('J');
        ASSERT_TRUE(dialog());
        char caption[64];
        GetWindowText(dialog(), caption, sizeof caption);
        ASSERT_STREQ(caption, "Horovane - Adjust time");
    }
    // The clock as a running one: a reserve and its time now.
    void run_clock(int32_t reserve = 50000) {
        // The tick that follows already runs on this reserve, so tests that need the exact figure
        // read neji again after opening.
        clockState.neji = reserve;
        run().advance_seconds(1);
    }
    // Sets no stop time of its own: the clock stands at the endTime that clockState already holds.
    void stop_clock() {
        clockState.neji = 0;
        run().advance_seconds(1);
    }
};

TEST_F(AdjustTimeDialog, EachArrowStepsTheOffsetOfARunningClockOrTheStopTimeOfAStoppedOne) {
    struct Case {
        const char* situation;
        bool running;
        int control;
        bool up;
        int32_t step;
    };
    // Months and years do not follow the calendar: a month is 30 * 86400 = 2592000 seconds, and a
    // year is twelve of those, 31104000.
    const Case cases[] = {
        {"running, a second later", true, SECONDS, true, 1},
        {"running, a minute later", true, MINUTES, true, 60},
        {"running, an hour earlier", true, HOURS, false, -3600},
        {"running, a day later", true, DAYS, true, 86400},
        {"running, a month of 30 days earlier", true, MONTHS, false, -2592000},
        {"running, a year of 360 days earlier", true, YEARS, false, -31104000},
        {"stopped, a minute later", false, MINUTES, true, 60},
        {"stopped, a year later", false, YEARS, true, 31104000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        c.running ? run_clock() : stop_clock();
        open();
        // Taken after opening and right before the click, so the differences below are the step
        // alone.
        const int32_t offset = clockState.defTime, stop = clockState.endTime, shown = clockState.clockTime;
        click_near(c.control, c.up);
        EXPECT_EQ(clockState.adjustMode, 1) << "the step was painted";
        EXPECT_EQ(clockState.clockTime, shown + c.step) << "the face follows at once";
        if (c.running) {
            EXPECT_EQ(clockState.defTime, offset + c.step);
        } else {
            EXPECT_EQ(clockState.endTime, stop + c.step) << "a standing clock's tick takes its offset from here";
        }
        click(IDOK);
        EXPECT_FALSE(dialog());
        EXPECT_EQ(clockState.adjustMode, 0);
        // Back to the computer's time for the next case.
        clockState.defTime = 0;
        // A stopped clock goes by endTime, so resetting defTime alone would let one stopped case
        // start from the time the last one stepped to.
        clockState.endTime = GetComputerTime();
    }
}

TEST_F(AdjustTimeDialog, AStepOutOfTheClocksRangeIsRefusedOneOntoItsEdgesKeptAndBothRepaint) {
    struct Case {
        const char* situation;
        bool running;
        int32_t time;  // the clock's time at the step
        int control;
        bool up;
        bool kept;
    };
    const Case cases[] = {
        {"running, before 1970", true, 100, HOURS, false, false},
        {"running, onto 1970 exactly", true, 3600, HOURS, false, true},
        {"stopped, before 1970", false, 30, MINUTES, false, false},
        {"stopped, onto 1970 exactly", false, 60, MINUTES, false, true},
        {"running, past the latest time", true, latestTime - 100, HOURS, true, false},
        {"running, onto the latest time exactly", true, latestTime - 3600, HOURS, true, true},
        {"stopped, past the latest time", false, latestTime - 10, MINUTES, true, false},
        {"stopped, onto the latest time exactly", false, latestTime - 60, MINUTES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState.neji = c.running ? 50000 : 0;
        clockState.defTime = c.time - (GetComputerTime() + 1);
        clockState.endTime = c.time;
        run().advance_seconds(1);
        open();
        const int32_t offset = clockState.defTime, stop = clockState.endTime, shown = clockState.clockTime;
        ASSERT_EQ(shown, c.time);
        // The step as its arrow sends it: marked as a step until the clock has painted it.
        SendMessage(dialog(), WM_VSCROLL, c.up ? SB_LINEUP : SB_LINEDOWN, MAKELPARAM(0, item(c.control).value));
        EXPECT_EQ(clockState.adjustMode, 2);
        run().settle();
        EXPECT_EQ(clockState.adjustMode, 1) << "the clock was repainted";
        const int32_t step = c.kept ? (c.up ? 1 : -1) * (c.control == HOURS ? 3600 : 60) : 0;
        EXPECT_EQ(clockState.clockTime, shown + step);
        if (c.running) {
            EXPECT_EQ(clockState.defTime, offset + step);
        } else {
            EXPECT_EQ(clockState.endTime, stop + step);
        }
        tap(VK_ESCAPE);
    }
}

TEST_F(AdjustTimeDialog, WhileOpenTheClockSpendsNoWindAndTheKeyboardStepsToo) {
    run_clock(50000);
    open();
    const int32_t shown = clockState.clockTime, reserve = clockState.neji;
    run().advance_seconds(5);
    EXPECT_EQ(clockState.neji, reserve) << "no wind spent while adjusting";
    EXPECT_EQ(clockState.clockTime, shown + 5);
    // The hour arrows, focused: their page and line keys step, Home and End do not.
    SetFocus(item(HOURS));
    run().settle();
    struct Key {
        int vk;
        int32_t step;
    };
    const Key keys[] = {{VK_PRIOR, 3600}, {VK_NEXT, -3600}, {VK_UP, 3600}, {VK_DOWN, -3600}, {VK_HOME, 0}, {VK_END, 0}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.vk);
        const int32_t before = clockState.clockTime;
        tap(k.vk);
        EXPECT_EQ(clockState.clockTime, before + k.step);
        EXPECT_EQ(clockState.adjustMode, 1);
    }
    EXPECT_EQ(clockState.clockTime, shown + 5);
    tap(VK_ESCAPE);
}

TEST_F(AdjustTimeDialog, ASecondPauseGivesTheReserveBackAndTheClockRunsOnFromWhereItStood) {
    run_clock(50000);
    open();
    const int32_t reserve = clockState.neji;
    click(PAUSE);
    EXPECT_EQ(clockState.neji, 0);
    run().advance_seconds(1);
    const int32_t stood = clockState.clockTime;
    run().advance_seconds(3);
    ASSERT_EQ(clockState.clockTime, stood);
    click(PAUSE);
    EXPECT_FALSE(IsDlgButtonChecked(dialog(), PAUSE));
    EXPECT_EQ(clockState.neji, reserve);
    run().advance_seconds(2);
    EXPECT_EQ(clockState.clockTime, stood + 2);
    EXPECT_EQ(clockState.neji, reserve) << "still no wind spent while adjusting";
    click(PAUSE);
    EXPECT_EQ(clockState.neji, 0) << "and a third pauses again";
    tap(VK_ESCAPE);
}

TEST_F(AdjustTimeDialog, OKDuringAPauseRunsOnFromWhereTheClockStood) {
    run_clock(50000);
    open();
    const int32_t reserve = clockState.neji;
    // Pausing works by setting the reserve to zero, so the dialog has to remember the old value
    // for OK or Cancel to give back.
    click(PAUSE);
    EXPECT_EQ(clockState.neji, 0);
    // One tick passes before the standing time is read, so the five seconds after it are measured
    // on a clock that has already stopped.
    run().advance_seconds(1);
    const int32_t stood = clockState.clockTime;
    run().advance_seconds(5);
    EXPECT_EQ(clockState.clockTime, stood) << "paused";
    click_near(MINUTES, true);
    EXPECT_EQ(clockState.clockTime, stood + 60) << "a paused clock's steps move its stop time";
    click(IDOK);
    EXPECT_EQ(clockState.neji, reserve) << "the reserve came back";
    // The time spent paused is not caught up. Although seconds went by while the clock stood, one
    // second after OK it shows the stop time, the 60 stepped and 1 more.
    run().advance_seconds(1);
    EXPECT_EQ(clockState.clockTime, stood + 61) << "not the computer's time plus the old offset";
    const std::string text = settings_text();
    EXPECT_NE(text.find("[RurUdoro]"), std::string::npos) << "both sections written";
    EXPECT_NE(text.find("[ALARM]"), std::string::npos);
    // OK must put the reserve back before it writes; otherwise the file would hold the zero of the
    // pause.
    EXPECT_NE(text.find("Neji=" + std::to_string(reserve) + "\n"), std::string::npos) << text;
}

TEST_F(AdjustTimeDialog, CancelAfterStepsAndAPausePutsEverythingBackAndWritesNothing) {
    const char* const ways[] = {"Cancel", "Esc", "close box"};
    for (const std::string how : ways) {
        SCOPED_TRACE(how);
        run_clock(50000);
        const int32_t offset = clockState.defTime;
        open();
        const int32_t reserve = clockState.neji, opened_at = GetComputerTime();
        // Together these steps move the clock on by 86400 + 3600 + 3600 + 1 = 93601 seconds, all
        // of which must be gone from defTime after cancelling.
        for (int control : {DAYS, HOURS, HOURS, SECONDS}) click_near(control, true);
        click(PAUSE);
        run().advance_seconds(2);
        // Read after the pause has taken hold, since from then on a step moves endTime and no
        // longer the offset.
        const int32_t stop = clockState.endTime;
        click_near(MINUTES, false);
        EXPECT_EQ(clockState.endTime, stop - 60);
        close_by(how);
        EXPECT_FALSE(dialog());
        // OK gives back the full reserve, but cancelling charges the time the dialog was open:
        // after two seconds the reserve is two lower.
        EXPECT_EQ(clockState.neji, reserve - (GetComputerTime() - opened_at))
            << "the reserve back, less the seconds the clock has run since it opened";
        EXPECT_EQ(clockState.adjustMode, 0);
        EXPECT_EQ(clockState.defTime, offset);
        EXPECT_EQ(settings_text(), "");
        const int32_t now = GetComputerTime();
        run().advance_seconds(1);
        EXPECT_EQ(clockState.clockTime, now + 1 + offset) << "running on the computer's time again";
    }
}

TEST_F(AdjustTimeDialog, SetToComputerClockMakesAStoppedClockStandAtTheComputersTime) {
    stop_clock();
    clockState.defTime = -86400;
    // Both values go back a day, because a stopped clock is shown from endTime and the offset
    // alone would not make it late.
    clockState.endTime -= 86400;
    run().advance_seconds(1);
    open();
    click(SET_TO_COMPUTER_CLOCK);
    EXPECT_TRUE(dialog()) << "the dialog stays open";
    EXPECT_EQ(clockState.defTime, 0);
    EXPECT_EQ(clockState.endTime, GetComputerTime());
    EXPECT_EQ(clockState.clockTime, GetComputerTime());
    EXPECT_TRUE(matches_golden("adjust_time_dialog"));
    click(IDOK);
    run().advance_seconds(3);
    EXPECT_EQ(clockState.neji, 0);
    EXPECT_EQ(clockState.clockTime, GetComputerTime() - 3) << "still stands, now at the computer's time";
}

TEST_F(AdjustTimeDialog, AnAlarmPassedOverByTheStepsIsNotSounded) {
    // Every day at 12:05, passed alarms also sound; the clock shows 12:00 with a reserve.
    AlarmEntry& alarm = clockState.alarms[0];
    // The value is made of two bits, 1 for armed and 2 for passed alarms. With the second set, an
    // alarm that was jumped over could still sound, which is what must not happen here.
    alarm.on = 3;
    alarm.type = 2;
    alarm.hour = 12;
    alarm.minute = 5;
    run_clock(50000);  // its tick computes the due minute
    const int32_t due = alarm.next;
    // Due times count minutes while the clock counts seconds. Dividing by 60 twice drops to the
    // whole hour, so 43200 seconds give 12, then 720, and 725 with the five minutes.
    ASSERT_EQ(due, (GetComputerTime() / 60 / 60) * 60 + 5);
    open();
    click_near(HOURS, true);
    click(IDOK);
    EXPECT_EQ(alarm.next, due + 24 * 60) << "tomorrow's, from the new clock time";
    run().advance_seconds(3);
    // The one window left is the clock itself; an alarm box would be a second.
    EXPECT_EQ(platform::top_level_windows().size(), 1u) << "no alarm box";
}

// With the computer's clock in 2100, one latest time past the clock's scale, setting the clock
// to the computer's clock and stepping it keep it on the scale, and the alarms follow it there.
TEST_F(AdjustTimeDialog, PastThe32BitRangeTheComputersClockIsTakenOntoTheScale) {
    constexpr int64_t noon2100 = 4116916800;  // 2100-06-17 12:00:00 UTC
    run_.reset();
    run_ = std::make_unique<testing_support::ProgramRun>(clock_dialogs::RunClock, noon2100 * 1000000 + 500000);
    clock_ = platform::top_level_windows().front();
    AlarmEntry& alarm = clockState.alarms[0];
    alarm.on = 1;
    alarm.type = 2;
    alarm.hour = 12;
    alarm.minute = 5;
    clockState.defTime = 86400;
    run_clock();
    open();
    click(SET_TO_COMPUTER_CLOCK);
    EXPECT_EQ(clockState.defTime, 0);
    EXPECT_EQ(clockState.clockTime, GetComputerTime() - latestTime);
    EXPECT_EQ(clockState.endTime, clockState.clockTime);
    click_near(HOURS, true);
    click(IDOK);
    const int32_t shown = static_cast<int32_t>(GetComputerTime() - latestTime + 3600);
    EXPECT_EQ(clockState.clockTime, shown);
    EXPECT_EQ(alarm.next, shown / 86400 * 1440 + 1440 + 12 * 60 + 5) << "12:05 tomorrow on the scale";
    EXPECT_NE(settings_text().find("\nDefTime=3600\n"), std::string::npos) << settings_text();
}

}  // namespace
