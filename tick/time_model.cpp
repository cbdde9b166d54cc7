// How the computer's time becomes the clock's own: an offset, a spring that runs down,
// a standing clock when it has run down, a second of drift now and then, and a bounded range.
#include <algorithm>
#include <ctime>

#include "clock/random.h"
#include "clock/state.h"
#include "clock/time_scale.h"
#include "tick/local_time.h"
#include "tick/time_model.h"
#include "settings/settings.h"

namespace {

constexpr int WEAK_SPRING_DIVISOR = 15;
constexpr int DRIFT_ODDS = 555;

int32_t to_int32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Adds with the wrap-around of 32-bit arithmetic, as the clock's time values have always had.
int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void FillCalendarFields() {
    ClockState& c = clockState;
    const time_t t = c.clockTime;
    const LocalTime fields = LocalTimeAt(t);
    c.year = static_cast<int16_t>(fields.year % 100);
    c.month = static_cast<int16_t>(fields.month + 1);
    c.weekday = static_cast<int16_t>(fields.weekday);
    c.day = static_cast<int16_t>(fields.day);
    c.hour = static_cast<int16_t>(fields.hour);
    c.minute = static_cast<int16_t>(fields.minute);
    c.second = static_cast<int16_t>(fields.second);
    c.hourPos = static_cast<int16_t>((fields.hour % 12) * 5 + fields.minute / 12);
    c.clockMinute = fields.minuteNumber;
}

}  // namespace

void AdvanceClockTime() {
    ClockState& c = clockState;
    // The computer's time; the wipe time follows it while no dust has been counted.
    const int64_t now = GetComputerTime();
    c.clockTime = ClockTimeFrom(now, 0);
    if (c.gomi == 0) c.clsTime = c.clockTime;
    // The clock's own offset; a sum past 32 bits comes onto the scale as the wrap would bring it.
    c.clockTime = ClockTimeFrom(now, c.defTime);
    // The spring pays for the clock time elapsed since the last tick.
    int64_t neji = c.neji;
    if (neji != 0 && c.adjustMode == ADJUST_CLOSED) neji -= static_cast<int64_t>(c.clockTime) - c.endTime;
    // Never more than the spring holds.
    if (neji > c.nejiCapacity) neji = c.nejiCapacity;
    // Run, or stand at the time the spring ran out.
    if (neji > 0) {
        c.neji = static_cast<int32_t>(neji);
        c.endTime = c.clockTime;
    } else {
        c.endTime = to_int32(c.endTime - neji);
        c.defTime = to_int32(static_cast<int64_t>(c.defTime) - (static_cast<int64_t>(c.clockTime) - c.endTime));
        c.clockTime = c.endTime;
        if (neji < 0) {
            // An overdraft (a long time away) is written at once, negative as it is.
            c.neji = to_int32(neji);
            SaveWindowSettings();
        }
        c.neji = 0;
    }
    // Beyond the latest time the clock starts again from the start of the scale.
    if (c.clockTime > latestTime) {
        c.clockTime = 0;
        c.defTime = wrapping_add(c.defTime, -latestTime);
    }
    // Calendar fields.
    FillCalendarFields();
    // A weak spring moves the second hand in two-second steps.
    if (c.neji > 0 && c.neji <= c.nejiCapacity / WEAK_SPRING_DIVISOR) c.second = static_cast<int16_t>(c.second & ~1);
    // Drift: forward in the summer months, back in the winter ones; shows from the next tick.
    if (c.minute != c.prevMinute && NextRandom() % DRIFT_ODDS == 0) {
        c.defTime = wrapping_add(c.defTime, c.month >= 4 && c.month <= 9 ? 1 : -1);
    }
}

void KeepClockBooks() {
    ClockState& c = clockState;
    c.tickCount = static_cast<int16_t>((c.tickCount + 1) % 60);
    if (c.tickCount == 0 && c.gomi < MAX_GOMI) ++c.gomi;
    c.prevYear = c.year;
    c.prevMonth = c.month;
    c.prevDay = c.day;
    c.prevHourPos = c.hourPos;
    c.prevMinute = c.minute;
    c.prevSecond = c.second;
    c.prevClockTime = c.clockTime;
    c.prevClockMinute = c.clockMinute;
}
