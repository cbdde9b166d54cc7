// KERNEL: the instance, the computer's clock and (later) the profile files.
#pragma once

#include "platform/win16/types.h"

// The computer's clock, in seconds since 1970-01-01 00:00:00 UTC, as time() counts them.
// Timers run on the same clock, so a virtual clock drives both together.
int32_t GetComputerTime();
