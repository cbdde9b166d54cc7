// The clock's time scale: 32-bit seconds of time() that the clock shows from 0 to latestTime,
// and how a time beyond what 32 bits hold comes onto it.
#pragma once

#include <cstdint>

// The clock's time for a computer time (64-bit, as the computer's clock counts) and the
// offset. Within 32 bits it is their sum, which the tick's wrap brings back to the start of
// the scale once it passes latestTime, moving the offset back by latestTime. A sum past the
// 32-bit range (a computer clock past 2038-01-19), or one whose offset cannot move back that
// far, is brought back the same way here, by whole latestTimes into 1..latestTime, the offset
// left as it is; the result is the same each time, so the offset saved with it stays true.
int32_t ClockTimeFrom(int64_t computerTime, int32_t offset);

// The computer's time on the clock's scale, without the offset.
int32_t ComputerTimeOnScale();
