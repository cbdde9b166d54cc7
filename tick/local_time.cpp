// A zone's offset from UTC changes only at its transitions, a few a year. The offset found
// for a moment is kept with the span of time it is known to hold for: an hour on from the
// moment where the offset an hour on is the same, or up to the transition found between
// them. Two transitions that undo each other within one hour are the one case it would
// miss; no zone has them.
#include "tick/local_time.h"

#include <chrono>
#include <ctime>

#include "clock/state.h"
#include "events/alarm_time.h"

namespace {

constexpr int64_t SPAN_CHECKED = 3600;

// The wall clock's lead on UTC at a moment, from the fields themselves rather than tm_gmtoff,
// which leaves out the leap seconds of a zone that counts them.
int32_t OffsetAt(int64_t moment) {
    const time_t t = static_cast<time_t>(moment);
    tm fields{};
    if (localtime_r(&t, &fields) == nullptr) return 0;
    const std::chrono::year_month_day date{std::chrono::year{fields.tm_year + 1900},
                                           std::chrono::month{static_cast<unsigned>(fields.tm_mon + 1)},
                                           std::chrono::day{static_cast<unsigned>(fields.tm_mday)}};
    const int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
    const int64_t wall = days * 86400 + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
    return static_cast<int32_t>(wall - moment);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The offset at `moment` and the span it holds for.
void KeepOffsetAt(int64_t moment) {
    KeptZoneOffset& kept = clockState.keptZoneOffset;
    kept.zone = TimeZoneKey();
    kept.offset = OffsetAt(moment);
    kept.from = moment;
    int64_t same = moment;
    int64_t other = moment + SPAN_CHECKED;
    if (OffsetAt(other) == kept.offset) {
        kept.until = other;
    } else {
        // The first second of the new offset, between the two.
        while (other - same > 1) {
            const int64_t middle = same + (other - same) / 2;
            (OffsetAt(middle) == kept.offset ? same : other) = middle;
        }
        kept.until = other;
    }
    kept.valid = true;
}

}  // namespace

LocalTime LocalTimeAt(int64_t moment) {
    const KeptZoneOffset& kept = clockState.keptZoneOffset;
    if (!kept.valid || moment < kept.from || moment >= kept.until || kept.zone != TimeZoneKey()) KeepOffsetAt(moment);
    const int64_t local = moment + kept.offset;
    const int64_t days = FloorDiv(local, 86400);
    const int64_t inDay = local - days * 86400;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    LocalTime out;
    out.year = static_cast<int>(date.year()) - 1900;
    out.month = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.weekday = static_cast<int>(std::chrono::weekday{std::chrono::sys_days{std::chrono::days{days}}}.c_encoding());
    out.hour = static_cast<int>(inDay / 3600);
    out.minute = static_cast<int>(inDay / 60 % 60);
    out.second = static_cast<int>(inDay % 60);
    out.minuteNumber = FloorDiv(local, 60);
    return out;
}

void ForgetZoneOffset() { clockState.keptZoneOffset.valid = false; }
