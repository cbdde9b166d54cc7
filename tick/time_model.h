// The time model, two steps of the tick: the computer's time becomes the clock's own (the
// offset, the spring, standing, drift and range), and after painting the mechanism's books.
#pragma once

// The clock time, its calendar fields and the spring for this tick; an overdrawn spring is
// saved at once.
void AdvanceClockTime();
// The mechanism's counters and the previous-tick fields, after painting.
void KeepClockBooks();
