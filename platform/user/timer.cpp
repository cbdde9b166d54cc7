// Window timers. A timer of whole seconds is phase-locked to the computer clock's second
// boundary, so a clock's second hand moves when the real second changes; it re-locks when
// the computer's clock is set.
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

int64_t floor_to_second(int64_t us) {
    return (us >= 0 ? us / second_us : -((-us + second_us - 1) / second_us)) * second_us;
}

// The first boundary (plus the lock offset) at least one period after the last one passed.
int64_t next_locked_due(int64_t now_wall, UINT period_ms) {
    return floor_to_second(now_wall - lock_offset_us) + static_cast<int64_t>(period_ms) * 1000 + lock_offset_us;
}

void schedule(Timer& t) {
    if (t.whole_seconds) {
        t.due_us = next_locked_due(now_wall_us(), t.period_ms);
    } else {
        t.due_us = now_monotonic_us() + std::max<int64_t>(t.period_ms, 1) * 1000;
    }
}

int64_t now_for(const Timer& t) { return t.whole_seconds ? now_wall_us() : now_monotonic_us(); }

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
        if (t.whole_seconds) {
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
    t.whole_seconds = elapse > 0 && elapse % 1000 == 0;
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
            if (t.whole_seconds) schedule(t);
        }
        const std::vector<HWND> windows = s.top_level;
        for (HWND hwnd : windows) SendMessage(hwnd, WM_TIMECHANGE, 0, 0);
    } else {
        // Follow slow adjustments so that they never add up to a false jump.
        s.wall_minus_monotonic_us = offset;
    }
}

}  // namespace platform::user
