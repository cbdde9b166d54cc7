// Runs a program body (WinMain, or a test's own loop) on its own thread over a stepped
// headless host and a fresh runtime, so that a test can grant virtual time, inject input and
// look at the result while the program waits. Nothing of the clock is involved.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "platform/host/headless_host.h"

namespace testing_support {

// 2026-06-17 12:00:00.500 UTC: a Wednesday in June, half-way through a second.
inline constexpr int64_t june_noon_us = 1781697600LL * 1000000 + 500000;

class PlatformRun {
public:
    // Ends whatever runtime ran before, so that none of its windows, GDI objects, fonts,
    // resources or profile groups is left; starts a fresh one on a stepped headless host at
    // the given wall time, and runs body on the program's thread to its first wait.
    PlatformRun(std::function<int()> body, int64_t start_wall_us = june_noon_us,
                platform::Rect screen = platform::Rect{0, 0, 1024, 768});
    // Ends the program as a session end does, if it still runs, and stops the runtime.
    ~PlatformRun();
    PlatformRun(const PlatformRun&) = delete;
    PlatformRun& operator=(const PlatformRun&) = delete;

    platform::host::HeadlessHost& host() { return *host_; }
    void advance_us(int64_t us) { host_->advance(us); }
    void advance_seconds(double seconds) { host_->advance(static_cast<int64_t>(seconds * 1e6)); }
    // Runs what is ready now without moving the clocks.
    void settle() { host_->advance(0); }
    bool finished() { return host_->finished(); }
    // Ends the program as when the session ends; returns its exit code.
    int end_session();
    int exit_code() const { return exit_code_; }

    // The host window of the program's first top-level window, 0 when there is none.
    platform::host::WindowId main_host_window();

private:
    platform::host::HeadlessHost* host_ = nullptr;
    std::thread thread_;
    int exit_code_ = -1;
};

}  // namespace testing_support
