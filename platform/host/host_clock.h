// The machine's clocks in microseconds, as the screen hosts read them.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform::host {

inline int64_t read_clock_us(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

inline int64_t monotonic_now_us() { return read_clock_us(CLOCK_MONOTONIC); }

}  // namespace platform::host
