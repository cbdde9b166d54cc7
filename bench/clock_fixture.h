// A clock window on a stepped headless host, ready for ticks and specks, for the benchmarks.
#pragma once

#include <memory>

#include "app/app.h"
#include "clock/state.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "platform/user/state.h"

// Starts the runtime on a headless host at a fixed wall-clock time, fills the global clockState
// with known values, and shows a painted clock window driven by the real ClockWndProc. The runtime
// owns the host, and the pointer kept here only borrows it. Destruction stops the runtime.
struct BenchClock {
    platform::host::HeadlessHost* host = nullptr;
    HWND hwnd;

    BenchClock(int width, int height) {
        platform::host::HeadlessHost::Options options;
        options.start_wall_us = 1781697600LL * 1000000;  // 2026-06-17 12:00:00 UTC
        auto owned = std::make_unique<platform::host::HeadlessHost>(options);
        host = owned.get();
        platform::user::pin_time_zone();  // as the program does at start
        platform::start_runtime(std::move(owned));
        // clockState is global, so it is reset to drop what an earlier benchmark left. This must
        // precede CreateWindow, because WM_CREATE stores the menu, icon and brush in it.
        clockState = ClockState{};
        clockState.neji = 100000;
        clockState.endTime = 1781697600;
        clockState.colors[COLOR_BACK] = {192, 192, 192};
        clockState.colors[COLOR_DIAL] = {0, 0, 128};
        clockState.colors[COLOR_DIAL5] = {0, 128, 128};
        clockState.colors[COLOR_CHAR] = {128, 0, 0};
        clockState.dateStyle = 1;
        clockState.timeStyle = 1;
        clockState.timerLeft = TIMER_IDLE;
        WNDCLASS wc;
        wc.style = CLOCK_CLASS_STYLE;
        wc.lpfnWndProc = ClockWndProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = CLOCK_CLASS;
        RegisterClass(&wc);
        // A bare popup style has no frame, so the client area is the full width by height.
        hwnd = CreateWindow(CLOCK_CLASS, CLOCK_TITLE, FRAME_STYLE_NONE, 0, 0, width, height, nullptr, nullptr,
                            platform::program_instance(), nullptr);
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
    }
    ~BenchClock() { platform::stop_runtime(); }
};
