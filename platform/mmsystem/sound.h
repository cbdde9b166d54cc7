// The platform's side of sndPlaySound: what the wait loop calls so that the sound output
// releases its device on time, and what it says of sounds it cannot play.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform::mmsystem {

// What was last said on stderr about each sound that could not be played, by path, so that a
// problem that stays is said once and not at every signal. The runtime keeps it.
using SaidSounds = std::map<std::string, std::string>;
SaidSounds& said_sounds();

// Lets the host's sound output release its device once a clip has ended. Returns the
// microseconds until it wants to be called again, or -1 when no sound plays.
int64_t service_sound();

}  // namespace platform::mmsystem
