// A folder at the same path in every run, in a /tmp that the run's process has to itself:
// the paths the user sees and edits (the sounds' fields, the Open dialog's folder) are then
// the same at every replay of a seed, whatever other programs leave in /tmp.
#pragma once

#include <string>

namespace random_run {

// The folder that stands alone in the private /tmp.
inline constexpr const char* FIXED_PLACE = "/tmp/horovane-random";

// Gives this process (single-threaded: just forked) a mount namespace of its own with an empty
// /tmp, and makes FIXED_PLACE in it. False where the system allows neither namespace (the
// caller then keeps to a folder of its own beside the others, and replays may drift).
bool EnterFixedPlace();

}  // namespace random_run
