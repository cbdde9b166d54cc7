// A full pass of dust, 30001 specks, as the idle loop draws it: a poll between specks.
#include <benchmark/benchmark.h>

#include "bench/clock_fixture.h"
#include "face/dust.h"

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

}  // namespace
