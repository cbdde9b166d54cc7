// The tick: an ordinary second in a 300 x 240 window and in a 3840 x 2160 one, and a full
// repaint of a 1920 x 1080 face.
#include <benchmark/benchmark.h>

#include "bench/clock_fixture.h"
#include "tick/tick.h"

namespace {

void TimeOrdinaryTicks(benchmark::State& state, int width, int height) {
    BenchClock clock(width, height);
    int64_t wall = clock.host->wall_clock_us();
    for (auto _ : state) {
        // Only ticks within a minute are timed: they move nothing but the second hand.
        state.PauseTiming();
        wall += 1000000;
        clock.host->set_wall_clock(wall);
        if ((wall / 1000000) % 60 == 0) {
            ClockTick(clock.hwnd, clockState.clientWidth, clockState.clientHeight, false);
            wall += 1000000;
            clock.host->set_wall_clock(wall);
        }
        state.ResumeTiming();
        ClockTick(clock.hwnd, clockState.clientWidth, clockState.clientHeight, false);
    }
}

void BM_TimerTickSecondHandOnly(benchmark::State& state) { TimeOrdinaryTicks(state, 300, 240); }
BENCHMARK(BM_TimerTickSecondHandOnly);

void BM_TimerTickSecondHand3840x2160(benchmark::State& state) { TimeOrdinaryTicks(state, 3840, 2160); }
BENCHMARK(BM_TimerTickSecondHand3840x2160)->Unit(benchmark::kMicrosecond);

void BM_ClockFullRepaint1920x1080(benchmark::State& state) {
    BenchClock clock(1920, 1080);
    for (auto _ : state) {
        InvalidateRect(clock.hwnd, nullptr, TRUE);
        SendMessage(clock.hwnd, WM_PAINT, 0, 0);
    }
}
BENCHMARK(BM_ClockFullRepaint1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
