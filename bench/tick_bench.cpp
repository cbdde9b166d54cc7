// The tick: an ordinary second in a 300 x 240 window, and a full repaint of a 1920 x 1080 face.
#include <benchmark/benchmark.h>

#include "bench/clock_fixture.h"
#include "tick/tick.h"

namespace {

void BM_TimerTickSecondHandOnly(benchmark::State& state) {
    BenchClock clock(300, 240);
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
BENCHMARK(BM_TimerTickSecondHandOnly);

void BM_ClockFullRepaint1920x1080(benchmark::State& state) {
    BenchClock clock(1920, 1080);
    for (auto _ : state) {
        InvalidateRect(clock.hwnd, nullptr, TRUE);
        SendMessage(clock.hwnd, WM_PAINT, 0, 0);
    }
}
BENCHMARK(BM_ClockFullRepaint1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
