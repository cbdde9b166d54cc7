// One timer tick of the clock in a 300 x 240 window: the cost of an ordinary second.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "clock/state.h"
#include "clock/tick.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"

namespace {

void BM_TimerTick(benchmark::State& state) {
    platform::host::HeadlessHost::Options options;
    options.start_wall_us = 1781697600LL * 1000000;
    auto owned = std::make_unique<platform::host::HeadlessHost>(options);
    platform::host::HeadlessHost* host = owned.get();
    platform::start_runtime(std::move(owned));
    clockState = ClockState{};
    clockState.neji = 100000;
    clockState.endTime = 1781697600;
    WNDCLASS wc;
    wc.style = CLOCK_CLASS_STYLE;
    wc.lpfnWndProc = ClockWndProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = CLOCK_CLASS;
    RegisterClass(&wc);
    HWND hwnd = CreateWindow(CLOCK_CLASS, CLOCK_TITLE, FRAME_STYLE_STANDARD, 30, 80, 300, 240, nullptr, nullptr,
                             platform::program_instance(), nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    int64_t wall = host->wall_clock_us();
    for (auto _ : state) {
        // Only ticks within a minute are timed: they move nothing but the second hand.
        state.PauseTiming();
        wall += 1000000;
        host->set_wall_clock(wall);
        if ((wall / 1000000) % 60 == 0) {
            ClockTick(hwnd, clockState.clientWidth, clockState.clientHeight, false);
            wall += 1000000;
            host->set_wall_clock(wall);
        }
        state.ResumeTiming();
        ClockTick(hwnd, clockState.clientWidth, clockState.clientHeight, false);
    }
    platform::stop_runtime();
}
BENCHMARK(BM_TimerTick);

}  // namespace
