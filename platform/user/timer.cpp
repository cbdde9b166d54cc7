// Window timers. A timer of whole seconds is phase-locked to the computer clock's second
// boundary, so a clock's second hand moves when the real second changes; one of half-seconds
// to its half-second boundaries, so that every other wake-up it makes is the clock's tick's,
// not one beside it. A locked timer re-locks when the computer's clock is set.
#include <algorithm>
#include <optional>

#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

constexpr size_t max_timers = 16;
constexpr int64_t second_us = 1000000;
// Due this long after the boundary: enough that the wall clock read on waking is surely in
// the new second, and little beside the wake-up latency of the system itself.
constexpr int64_t lock_offset_us = 100;
constexpr int64_t clock_jump_us = second_us;   // a larger step of the wall clock was a setting

constexpr int64_t half_second_us = second_us / 2;

int64_t floor_to(int64_t us, int64_t step) {
    return (us >= 0 ? us / step : -((-us + step - 1) / step)) * step;
}

// The step a timer of this period locks to: a second for whole seconds, half a second for
// whole half-seconds, none for any other period.
int64_t lock_step_for(UINT period_ms) {
    if (period_ms == 0) return 0;
    if (period_ms % 1000 == 0) return second_us;
    if (period_ms % 500 == 0) return half_second_us;
    return 0;
}

// The first boundary (plus the lock offset) at least one period after the last one passed.
int64_t next_locked_due(int64_t now_wall, const Timer& t) {
    return floor_to(now_wall - lock_offset_us, t.lock_step_us) + static_cast<int64_t>(t.period_ms) * 1000 +
           lock_offset_us;
}

void schedule(Timer& t) {
    if (t.lock_step_us) {
        t.due_us = next_locked_due(now_wall_us(), t);
    } else {
        t.due_us = now_monotonic_us() + std::max<int64_t>(t.period_ms, 1) * 1000;
    }
}

int64_t now_for(const Timer& t) { return t.lock_step_us ? now_wall_us() : now_monotonic_us(); }

// The wall clock is read only when its estimate from the monotonic time (by the offset
// check_clock_jump saw last) is this near a timer's due time: a busy loop (a dust pass)
// asks at every turn, and the estimate may be off by what passed between two clock reads.
constexpr int64_t wall_read_margin_us = 2000;

// Marks due timers as fired (one pending WM_TIMER each, as Windows coalesces them) and
// schedules their next period.
void collect_due_timers(int64_t now_monotonic) {
    State& s = state();
    const int64_t wall_estimate = now_monotonic + s.wall_minus_monotonic_us;
    std::optional<int64_t> wall;
    for (Timer& t : s.timers) {
        // Further ahead than this, a second's timer was scheduled before the clock went back.
        const int64_t furthest = static_cast<int64_t>(t.period_ms) * 1000 + lock_offset_us;
        int64_t now = now_monotonic;
        if (t.lock_step_us) {
            const int64_t ahead = t.due_us - wall_estimate;
            if (ahead > wall_read_margin_us && ahead <= furthest) continue;  // not due, nor went back
            if (!wall) wall = now_wall_us();
            now = *wall;
            if (t.due_us - now > furthest) schedule(t);  // the clock went back: lock to the new second
        }
        if (now >= t.due_us) {
            t.fired = true;
            schedule(t);
        }
    }
}

}  // namespace

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    State& s = state();
    if (hwnd && !find_window(hwnd)) return 0;
    auto existing = std::find_if(s.timers.begin(), s.timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (existing == s.timers.end()) {
        if (s.timers.size() >= max_timers) return 0;
        s.timers.push_back(Timer{});
        existing = s.timers.end() - 1;
    }
    Timer& t = *existing;
    t.hwnd = hwnd;
    t.id = id;
    t.period_ms = elapse;
    t.proc = proc;
    t.fired = false;
    t.lock_step_us = lock_step_for(elapse);
    schedule(t);
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    State& s = state();
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == s.timers.end()) return FALSE;
    s.timers.erase(it);
    return TRUE;
}

namespace platform::user {

bool timer_due_now(HWND filter, Timer** timer, int64_t now_monotonic) {
    collect_due_timers(now_monotonic);
    for (Timer& t : state().timers) {
        if (t.fired && (!filter || t.hwnd == filter)) {
            *timer = &t;
            return true;
        }
    }
    return false;
}

int64_t microseconds_to_next_timer() {
    int64_t best = -1;
    for (const Timer& t : state().timers) {
        const int64_t wait = std::max<int64_t>(0, t.due_us - now_for(t));
        if (best < 0 || wait < best) best = wait;
    }
    return best;
}

void retire_timers_of(HWND hwnd) {
    auto& timers = state().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

// When the computer's clock is set, every top-level window hears of it.
void check_clock_jump() {
    State& s = state();
    const int64_t offset = now_wall_us() - now_monotonic_us();
    const int64_t step = offset - s.wall_minus_monotonic_us;
    if (step > clock_jump_us || step < -clock_jump_us) {
        s.wall_minus_monotonic_us = offset;
        for (Timer& t : s.timers) {
            if (t.lock_step_us) schedule(t);
        }
        const std::vector<HWND> windows = s.top_level;
        for (HWND hwnd : windows) SendMessage(hwnd, WM_TIMECHANGE, 0, 0);
    } else {
        // Follow slow adjustments so that they never add up to a false jump.
        s.wall_minus_monotonic_us = offset;
    }
}

}  // namespace platform::user
