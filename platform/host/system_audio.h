// Sound output through the machine's sound server or card, loaded only while a clip plays:
// PulseAudio's simple interface (which PipeWire serves too), else ALSA, both opened with
// dlopen() in a player process of the clip's own, which ends with the clip; the program
// itself maps no audio library at all. Where neither plays, play() returns false and all
// stays silent.
#pragma once

#include <memory>

#include "platform/host/audio.h"

namespace platform::host {

std::unique_ptr<AudioOutput> create_system_audio();

}  // namespace platform::host
