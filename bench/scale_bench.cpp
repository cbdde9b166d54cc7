// The screen's share of a second on a large screen: an ordinary tick of a 3840 x 2160 face,
// and enlarging what a second hand damages to the screen's scale.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/clock_fixture.h"
#include "tick/tick.h"
#include "platform/host/scale.h"

namespace {

void BM_TimerTickSecondHand3840x2160(benchmark::State& state) {
    BenchClock clock(3840, 2160);
    int64_t wall = clock.host->wall_clock_us();
    for (auto _ : state) {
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
BENCHMARK(BM_TimerTickSecondHand3840x2160)->Unit(benchmark::kMicrosecond);

// A 1280 x 720 face at 3 fills a 3840 x 2160 screen; a second hand's two boxes there are
// about 200 x 300 runtime pixels each.
void BM_EnlargeSecondHandDamageAt3(benchmark::State& state) {
    constexpr int width = 1280, height = 720, scale = 3;
    std::vector<uint32_t> runtime(static_cast<size_t>(width) * height, 0xC0C0C0);
    std::vector<uint32_t> device(runtime.size() * scale * scale);
    const platform::Rect boxes[] = {{640, 60, 840, 360}, {600, 60, 800, 360}};
    for (auto _ : state) {
        for (const platform::Rect& box : boxes) {
            platform::host::enlarge_pixels(runtime.data() + box.top * width + box.left, width, box.width(),
                                           box.height(), scale,
                                           device.data() + static_cast<size_t>(box.top * scale) * width * scale +
                                               box.left * scale,
                                           width * scale);
        }
        benchmark::DoNotOptimize(device.data());
    }
}
BENCHMARK(BM_EnlargeSecondHandDamageAt3)->Unit(benchmark::kMicrosecond);

}  // namespace
