// A full pass of dust, 30001 specks, as the idle loop draws it: a poll between specks; and a
// minute's tick with the pass that follows it, which draws again only what the minute drew over.
#include <benchmark/benchmark.h>

#include "bench/clock_fixture.h"
#include "face/dust.h"
#include "tick/tick.h"

namespace {

void BM_FullDustPass(benchmark::State& state) {
    BenchClock clock(300, 240);
    clockState.gomi = 30000;
    clockState.clsTime = 12345;
    MSG msg;
    for (auto _ : state) {
        clockState.specksDrawn = 0;
        while (clockState.specksDrawn <= clockState.gomi) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
            } else {
                DrawDustSpeck(clock.hwnd);
            }
        }
    }
}
BENCHMARK(BM_FullDustPass)->Unit(benchmark::kMillisecond);

// Draws the rest of the pass under way, as the idle loop does.
void FinishPass(const BenchClock& clock) {
    MSG msg;
    while (clockState.specksDrawn <= clockState.gomi) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        } else {
            DrawDustSpeck(clock.hwnd);
        }
    }
}

void BM_MinuteWithItsDustPass(benchmark::State& state) {
    BenchClock clock(300, 240);
    clockState.gomi = 30000;
    clockState.clsTime = 12345;
    ClockTick(clock.hwnd, clockState.clientWidth, clockState.clientHeight, true);
    FinishPass(clock);
    for (auto _ : state) {
        clockState.defTime += 60;  // the next minute
        clockState.neji = 100000;
        ClockTick(clock.hwnd, clockState.clientWidth, clockState.clientHeight, false);
        FinishPass(clock);
    }
}
BENCHMARK(BM_MinuteWithItsDustPass)->Unit(benchmark::kMillisecond);

}  // namespace
