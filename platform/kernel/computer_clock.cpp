// The computer's clock. The running host answers it, so that a virtual clock in tests
// drives time() and the timers together.
#include <ctime>

#include "platform/kernel/computer_clock.h"
#include "platform/win16/kernel.h"

namespace platform::kernel {

namespace {

int64_t system_wall_clock_us() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

void set_wall_clock_source(WallClockSource source) { wall_clock_source() = source; }

int64_t wall_clock_us() {
    const WallClockSource source = wall_clock_source();
    return source ? source() : system_wall_clock_us();
}

}  // namespace platform::kernel

int64_t GetComputerTime() {
    // Floor division: a clock before 1970 still counts whole seconds downward.
    const int64_t us = platform::kernel::wall_clock_us();
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}
