// The gate of the popup menu's two hidden items, the last step of a tick.
#pragma once

#include <cstdint>

// The hidden items open only on this day of the year, in an odd minute while the hour hand
// stands on an odd mark.
inline constexpr int16_t HIDDEN_GATE_MONTH = 11;
inline constexpr int16_t HIDDEN_GATE_DAY = 17;

// Sets hiddenGate from the clock's minute, day and hour hand.
void UpdateHiddenGate();
