// The clock's time model, one tick at a time on the headless host's virtual clock.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "clock/random.h"
#include "clock/state.h"
#include "tick/time_model.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsolatedEnvironment;

constexpr int32_t june = 1781697600;     // 2026-06-17 12:00:00 UTC, a Wednesday
constexpr int32_t december = 1797422400; // 2026-12-16 12:00:00 UTC

// A generator state whose next draw does (or does not) make the clock drift.
uint32_t state_whose_next_draw_drifts(bool drifts) {
    // Seeds are tried from 1 upward, and each trial draw advances randomState, so the caller has
    // to store the returned seed to get the state before that draw. Seed 1 draws 16838, and 16838
    // % 555 is 188, so it is the answer for false.
    for (uint32_t seed = 1;; ++seed) {
        clockState.randomState = seed;
        if ((NextRandom() % 555 == 0) == drifts) return seed;
    }
}

// The fixture runs AdvanceClockTime and KeepClockBooks without the painting, signals and alarms
// that ClockTick puts around them. SetUp runs once per test, not per table row, so loops over
// cases reset the clock's globals themselves.
class TimeModel : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::reset_clock_globals();
        platform::host::HeadlessHost::Options options;
        // Widened before multiplying: june in microseconds does not fit 32 bits.
        options.start_wall_us = static_cast<int64_t>(june) * 1000000;
        auto host = std::make_unique<platform::host::HeadlessHost>(options);
        // The raw pointer is taken before the move, since the runtime then owns the host; it is
        // for use only between SetUp and TearDown.
        host_ = host.get();
        platform::start_runtime(std::move(host));
    }
    void TearDown() override { platform::stop_runtime(); }

    void at(int64_t seconds) { host_->set_wall_clock(seconds * 1000000); }
    // One time advance with the previous-tick fields kept as a tick keeps them.
    void tick_at(int64_t seconds) {
        at(seconds);
        AdvanceClockTime();
        KeepClockBooks();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the runtime starts and
    // stops inside the isolated environment.
    IsolatedEnvironment environment_;
    platform::host::HeadlessHost* host_ = nullptr;
};

struct SpringCase {
    const char* situation;
    // The state before the tick: the reserve in seconds, its upper bound, the clock's offset from
    // the computer, and the clock time up to which the spring has already paid.
    int32_t neji, capacity, defTime, endTime;
    int32_t now;
    int32_t expect_neji, expect_clock, expect_end, expect_def;
};

// One AdvanceClockTime per row. The reserve pays for clock time, offset included, not computer
// time: in the first row the clock shows june + 20 + 10 and had paid up to june + 7, so 23 seconds
// go and 4977 remain.
TEST_F(TimeModel, SpringRunsStandsAndIsCut) {
    // When nothing is left, endTime moves on by the overdraft and the offset takes up the
    // difference. In the third row 100 - 1000 leaves -900, so the clock stands at june - 1000 +
    // 900 and the offset becomes -100. In the last row the elapsed time is -5000, which raises
    // 119000 to 124000 before the cut to 120000.
    const SpringCase cases[] = {
        {"running uses the elapsed clock time", 5000, 120000, 10, june + 7, june + 20,
         5000 - 23, june + 30, june + 30, 10},
        {"normal run-down stands on the previous second", 1, 120000, 0, june - 1, june,
         0, june - 1, june - 1, -1},
        {"overdraft at start-up stands later by the overdraft", 100, 120000, 0, june - 1000, june,
         0, june - 1000 + 900, june - 1000 + 900, -100},
        {"a standing clock keeps its time and corrects its offset", 0, 120000, -50, june - 80, june,
         0, june - 80, june - 80, -80},
        {"a reserve above the capacity is cut", 36000000, 120000, 0, june, june,
         120000, june, june, 0},
        {"a reserve one second above the capacity is cut by that second", 120001, 120000, 0, june, june,
         120000, june, june, 0},
        {"the cut comes after the elapsed time is paid", 120005, 120000, 0, june - 10, june,
         119995, june, june, 0},
        {"the computer's clock going back fills the reserve", 119000, 120000, 0, june + 5000, june,
         120000, june, june, 0},
    };
    for (const SpringCase& c : cases) {
        SCOPED_TRACE(c.situation);
        testing_support::reset_clock_globals();
        clockState.neji = c.neji;
        clockState.nejiCapacity = c.capacity;
        clockState.defTime = c.defTime;
        clockState.endTime = c.endTime;
        clockState.prevMinute = 0;  // no drift roll unless the minute changes
        clockState.minute = 0;
        // Some rows do change the minute: standing at june - 1 shows minute 59 against a
        // prevMinute of 0 and so draws. A seed whose draw misses keeps the expected offset the
        // work of the spring alone.
        clockState.randomState = state_whose_next_draw_drifts(false);
        at(c.now);
        AdvanceClockTime();
        EXPECT_EQ(clockState.neji, c.expect_neji);
        EXPECT_EQ(clockState.clockTime, c.expect_clock);
        EXPECT_EQ(clockState.endTime, c.expect_end);
        EXPECT_EQ(clockState.defTime, c.expect_def);
    }
}

// While the clock stands, each tick pushes the offset one second further back: -1 at june + 2, -39
// at june + 40. After winding, june + 41 therefore shows june + 2, and only the running seconds
// are paid for.
TEST_F(TimeModel, WoundAgainResumesFromWhereItStood) {
    clockState.neji = 2;
    clockState.endTime = june;
    clockState.randomState = state_whose_next_draw_drifts(false);
    tick_at(june + 1);
    tick_at(june + 2);  // runs out here and stands on the second it last showed
    ASSERT_EQ(clockState.neji, 0);
    for (int s = 3; s <= 40; ++s) tick_at(june + s);
    EXPECT_EQ(clockState.clockTime, june + 1);
    // Winding sets only the reserve. endTime still holds the standing time, so the next tick
    // charges one second and not the 38 ticks spent standing.
    clockState.neji = 1000;  // wound
    tick_at(june + 41);
    tick_at(june + 45);
    EXPECT_EQ(clockState.clockTime, june + 1 + 5) << "lags the computer by the time it stood";
    EXPECT_EQ(clockState.neji, 1000 - 5);
}

// The threshold is a fifteenth of the capacity and belongs to the weak side: 120000 / 15 is 8000,
// so 8000 shows 6 for second 7 while 8001 shows 7. No seed is chosen here, because a drift would
// change the offset only after the second has been filled in.
TEST_F(TimeModel, WeakSpringShowsEvenSecondsFromItsThreshold) {
    struct Case {
        int32_t neji, capacity;
        bool even_only;
    };
    const Case cases[] = {{8000, 120000, true},   {8001, 120000, false}, {56000, 840000, true},
                          {56001, 840000, false}, {2400000, 36000000, true}, {2400001, 36000000, false},
                          {1, 120000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neji);
        testing_support::reset_clock_globals();
        clockState.neji = c.neji;
        clockState.nejiCapacity = c.capacity;
        clockState.endTime = june + 7;  // no time elapsed: the reserve stays as set
        at(june + 7);                   // 12:00:07, an odd second
        AdvanceClockTime();
        EXPECT_EQ(clockState.second, c.even_only ? 6 : 7);
    }
}

// The direction comes from the clock's own month, April to September being forward, so the rows
// sit on both sides of each boundary.
TEST_F(TimeModel, DriftIsForwardInSummerAndBackInWinter) {
    struct Case {
        const char* month;
        int32_t now;
        int expected_step;
    };
    const int32_t day = 24 * 3600;
    const Case cases[] = {
        {"June", june, +1},
        {"December", december, -1},
        {"the last day of March", june - 78 * day, -1},  // 2026-03-31
        {"the first day of April", june - 77 * day, +1},
        {"the last day of September", june + 105 * day, +1},  // 2026-09-30
        {"the first day of October", june + 106 * day, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        testing_support::reset_clock_globals();
        clockState.neji = 100000;
        clockState.endTime = c.now;
        clockState.randomState = state_whose_next_draw_drifts(true);
        at(c.now);
        AdvanceClockTime();  // the first tick always rolls: prevMinute is still -1
        EXPECT_EQ(clockState.clockTime, c.now) << "the drift shows only from the next tick";
        EXPECT_EQ(clockState.defTime, c.expected_step);
        // Copies the minute into prevMinute. Without it the second advance would see a new minute
        // again and draw once more, and could move the offset a second time.
        KeepClockBooks();
        at(c.now + 1);
        AdvanceClockTime();
        EXPECT_EQ(clockState.clockTime, c.now + 1 + c.expected_step);
    }
}

TEST_F(TimeModel, NoDriftRollWithinAMinute) {
    clockState.neji = 100000;
    clockState.endTime = june;
    tick_at(june);
    // Taken after the first tick, which itself draws. From here a changed generator state is the
    // sign that a draw took place.
    const uint32_t state_after_first = clockState.randomState;
    tick_at(june + 1);
    tick_at(june + 2);
    EXPECT_EQ(clockState.randomState, state_after_first);
    tick_at(june + 60);
    EXPECT_NE(clockState.randomState, state_after_first) << "a new minute draws once";
}

// Each tick after the first: whether it drew for the drift. The clock's minute decides, not
// the computer's, nor the second hand standing on :00.
TEST_F(TimeModel, TheDriftDrawsOnlyWhenTheClockShowsANewMinute) {
    struct Case {
        const char* situation;
        int32_t neji;
        int32_t end_time;               // where a stopped clock stands
        std::vector<int32_t> ticks;     // computer times after the first tick, at june
        std::vector<bool> draws;        // for each of them
    };
    const Case cases[] = {
        {"a running clock through :00 of the next minutes", 100000, june,
         {june + 1, june + 59, june + 60, june + 61, june + 120}, {false, false, true, false, true}},
        {"a stopped clock standing on :00", 0, june, {june + 1, june + 60, june + 120, june + 180},
         {false, false, false, false}},
        {"a stopped clock standing at :59", 0, june - 1, {june + 1, june + 60, june + 120},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        testing_support::reset_clock_globals();
        clockState.neji = c.neji;
        clockState.endTime = c.end_time;
        // Makes the clock read exactly end_time at june, so the first tick finds no elapsed time
        // and a stopped clock stands where the row says.
        clockState.defTime = c.end_time - june;
        tick_at(june);
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            SCOPED_TRACE(c.ticks[i] - june);
            // By the recurrence given in the last test, multiplier and increment are both odd, so
            // a draw flips the lowest bit of the state and cannot leave it unchanged.
            const uint32_t before = clockState.randomState;
            tick_at(c.ticks[i]);
            EXPECT_EQ(clockState.randomState != before, c.draws[i]);
        }
    }
}

// The wrap tests for greater than, not equal: june plus the offset gives latestTime itself, which
// stays. The next second goes past it and becomes 0.
TEST_F(TimeModel, TheLatestTimeItselfStillShows) {
    clockState.neji = 1000;
    clockState.defTime = latestTime - june;
    clockState.endTime = latestTime - 1;
    tick_at(june);
    EXPECT_EQ(clockState.clockTime, latestTime);
    EXPECT_EQ(clockState.defTime, latestTime - june);
    tick_at(june + 1);
    EXPECT_EQ(clockState.clockTime, 0) << "one second later the scale starts again";
}

TEST_F(TimeModel, WrapsPastTheLatestTimeAndRefillsTheSpring) {
    clockState.neji = 1000;
    clockState.defTime = latestTime - june + 5;  // the clock shows 5 s past the latest time
    clockState.endTime = latestTime + 4;
    tick_at(june);
    EXPECT_EQ(clockState.clockTime, 0);
    EXPECT_EQ(clockState.defTime, -june + 5);
    EXPECT_EQ(clockState.year, 70);
    EXPECT_EQ(clockState.month, 1);
    tick_at(june + 1);
    EXPECT_EQ(clockState.clockTime, 6);
    // endTime was set before the wrap and still holds latestTime + 5. The clock now shows 6, so
    // the elapsed time is 1 - latestTime; subtracting it lifts the reserve far above the capacity,
    // and the cut leaves it full.
    EXPECT_EQ(clockState.neji, clockState.nejiCapacity) << "the huge negative elapsed time refills it";
}

// A computer time past the 32-bit range comes onto the clock's scale by whole latest times, as
// the wrap brings a clock time back; the offset, the standing time and the wipe time stay
// within 32 bits and the wrap of 2037 carries on across 2038-01-19.
TEST_F(TimeModel, AComputerClockPastThe32BitRangeComesOntoTheScale) {
    constexpr int64_t in2040 = 2223547200;  // 2040-06-17 12:00:00 UTC, 1973-06-17 on the scale
    constexpr int64_t in2100 = 4116916800;  // 2100-06-17, 2033-06-16 on the scale
    constexpr int64_t in2110 = 4432449600;  // 2110-06-17, twice past: 1976-06-15
    constexpr int64_t last32 = INT32_MAX;   // 2038-01-19 03:14:07 UTC
    struct Case {
        const char* situation;
        int64_t now;
        int32_t neji;
        // Kept in 64 bits so that the table's sums with in2040 and later times cannot overflow;
        // they are narrowed only when stored in the clock's state.
        int64_t defTime, endTime;  // each within 32 bits
        int64_t expect_clock, expect_def;
        int expect_year;
    };
    // Running rows set endTime one second before the expected clock time, so exactly one second is
    // paid. In the last row the sum is 2136916800, which fits 32 bits yet lies past the latest
    // time; taking latestTime off an offset of -1980000000 would leave the 32-bit range, so the
    // offset is expected unchanged.
    const Case cases[] = {
        {"2040, running", in2040, 1000, 0, in2040 - latestTime - 1, in2040 - latestTime, 0, 73},
        {"2100, running", in2100, 1000, 0, in2100 - latestTime - 1, in2100 - latestTime, 0, 133},
        {"2110, running", in2110, 1000, 0, in2110 - 2LL * latestTime - 1, in2110 - 2LL * latestTime, 0, 76},
        {"the last 32-bit second, wrapped in 2037", last32, 1000, -latestTime, last32 - latestTime - 1,
         last32 - latestTime, -latestTime, 71},
        {"the first second past it, wrapped in 2037", last32 + 1, 1000, -latestTime, last32 - latestTime,
         last32 - latestTime + 1, -latestTime, 71},
        {"2100, standing in 2030", in2100, 0, 0, 1900000000, 1900000000,
         1900000000 - (in2100 - latestTime), 130},
        {"2100, an offset that cannot move back by the latest time", in2100, 1000, -1980000000,
         in2100 - 1980000000 - latestTime - 1, in2100 - 1980000000 - latestTime, -1980000000, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        testing_support::reset_clock_globals();
        clockState.neji = c.neji;
        clockState.defTime = static_cast<int32_t>(c.defTime);
        clockState.endTime = static_cast<int32_t>(c.endTime);
        clockState.prevMinute = 0;  // no drift roll unless the minute changes
        clockState.minute = 0;
        clockState.randomState = state_whose_next_draw_drifts(false);
        at(c.now);
        AdvanceClockTime();
        EXPECT_EQ(clockState.clockTime, c.expect_clock);
        EXPECT_EQ(clockState.endTime, c.expect_clock);
        EXPECT_EQ(clockState.defTime, c.expect_def);
        // The clock keeps two digits of the year, so 133, for 2033, is stored as 33.
        EXPECT_EQ(clockState.year, c.expect_year % 100);
        EXPECT_GT(clockState.clsTime, 0) << "the wipe time, saved as it is, is never negative";
        if (c.neji > 0) {
            EXPECT_EQ(clockState.neji, c.neji - 1) << "one second paid";
        }
        // A second later the clock has moved one second on, in the same place on its scale.
        clockState.prevMinute = clockState.minute;
        at(c.now + 1);
        AdvanceClockTime();
        EXPECT_EQ(clockState.clockTime, c.expect_clock + (c.neji > 0 ? 1 : 0));
    }
}

// The wipe time is taken from the computer's time with offset 0, so the hour in defTime must not
// appear in it. Once gomi is not 0 it stays at the last value, june + 1. The ticks here are too
// few for KeepClockBooks to count dust, which it does once in 60.
TEST_F(TimeModel, WipeTimeFollowsTheComputerUntilDustIsCounted) {
    clockState.neji = 100000;
    clockState.defTime = 3600;  // the wipe time has no offset
    clockState.endTime = june + 3600;
    tick_at(june);
    EXPECT_EQ(clockState.clsTime, june);
    tick_at(june + 1);
    EXPECT_EQ(clockState.clsTime, june + 1);
    clockState.gomi = 1;
    tick_at(june + 2);
    EXPECT_EQ(clockState.clsTime, june + 1);
}

TEST_F(TimeModel, CalendarFieldsAndHourPosition) {
    clockState.neji = 100000;
    clockState.endTime = june + 8 * 3600 + 47 * 60 + 13;  // 20:47:13
    tick_at(june + 8 * 3600 + 47 * 60 + 13);
    EXPECT_EQ(clockState.hour, 20);
    EXPECT_EQ(clockState.minute, 47);
    EXPECT_EQ(clockState.second, 13);
    // The hour hand moves over 60 marks, five to the hour and one more for every 12 minutes: 20:47
    // gives 40 + 3 = 43.
    EXPECT_EQ(clockState.hourPos, 8 * 5 + 47 / 12);
    EXPECT_EQ(clockState.weekday, 3);
    EXPECT_EQ(clockState.day, 17);
    EXPECT_EQ(clockState.month, 6);
    EXPECT_EQ(clockState.year, 26);
    EXPECT_EQ(clockState.prevSecond, 13) << "the books copy this tick's fields";
}

TEST(RandomGenerator, FollowsItsRecurrenceAndSeedsFromSixteenBits) {
    testing_support::reset_clock_globals();
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 16838);  // (1 * 1103515245 + 12345) >> 16 & 0x7FFF
    EXPECT_EQ(NextRandom(), 5758);
    SeedRandom(0xFFFF);
    // The seed must arrive unsigned: passed through a signed 16-bit type, 0xFFFF would widen to
    // 0xFFFFFFFF.
    EXPECT_EQ(clockState.randomState, 0xFFFFu);
}

}  // namespace
