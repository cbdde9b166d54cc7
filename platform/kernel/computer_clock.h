#pragma once

#include <cstdint>

namespace platform::kernel {

// Microseconds since 1970-01-01 UTC. The runtime points this at its host when it starts;
// before that (and in tests that run without a host) it reads the system's clock.
using WallClockSource = int64_t (*)();
void set_wall_clock_source(WallClockSource source);  // null: the system's clock
int64_t wall_clock_us();

// The running runtime's source; null reads the system's clock.
WallClockSource& wall_clock_source();

}  // namespace platform::kernel
