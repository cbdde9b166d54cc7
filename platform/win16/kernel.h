// KERNEL: the instance, the computer's clock and (later) the profile files.
#pragma once

#include "platform/win16/types.h"

// The computer's clock, in seconds since 1970-01-01 00:00:00 UTC, as time() counts them, in
// full: past 2038-01-19 the count no longer fits 32 bits, and what to make of that is the
// caller's. Timers run on the same clock, so a virtual clock drives both together.
int64_t GetComputerTime();
