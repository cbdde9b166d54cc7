// Sound output through SDL. The audio subsystem is brought up for each clip and taken down
// once it has ended, so an idle program holds no audio device and no audio thread.
#pragma once

#include <memory>

#include "platform/host/audio.h"

namespace platform::host {

// Never null; its play() returns false where SDL finds no device.
std::unique_ptr<AudioOutput> create_sdl_audio();

}  // namespace platform::host
