/*
 * Defines the one clock record that the whole program shares.
 */
#include "clock/state.h"

ClockState clockState;
