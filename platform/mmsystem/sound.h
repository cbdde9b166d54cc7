// The platform's side of sndPlaySound: what the wait loop calls so that the sound output
// releases its device on time.
#pragma once

#include <cstdint>

namespace platform::mmsystem {

// Lets the host's sound output release its device once a clip has ended. Returns the
// microseconds until it wants to be called again, or -1 when no sound plays.
int64_t service_sound();

}  // namespace platform::mmsystem
