// Runs a program body (WinMain, or a test's own loop) on its own thread over a stepped
// headless host, so that a test can grant virtual time, inject input and look at the result
// while the program waits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/host/headless_host.h"
#include "tests/support/private_environment.h"

namespace testing_support {

// 2026-06-17 12:00:00.500 UTC: a Wednesday in June, half-way through a second.
inline constexpr int64_t june_noon_us = 1781697600LL * 1000000 + 500000;

// A fresh settings directory and pinned zone and locale for the life of the object.
using IsolatedEnvironment = PrivateEnvironment;

class ProgramRun {
public:
    // Starts the runtime on a stepped headless host at the given wall time and runs body
    // on the program's thread. The program's global state is reset first.
    ProgramRun(std::function<int()> body, int64_t start_wall_us = june_noon_us,
               platform::Rect screen = platform::Rect{0, 0, 1024, 768});
    // Ends the program as a session end does, if it still runs, and stops the runtime.
    ~ProgramRun();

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

// Resets the clock's program-wide records to their values at load.
void reset_clock_globals();

}  // namespace testing_support
