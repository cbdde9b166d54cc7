// Sound output through SDL. The audio subsystem is brought up for each clip and taken down
// once it has ended, so an idle program holds no audio device and no audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/audio.h"

namespace platform::host {

// Never null; its play() returns false where SDL finds no device.
std::unique_ptr<AudioOutput> create_sdl_audio();

// What play() does when the device differs from the clip: converts the clip's samples to
// another rate, channel count and sample format (an SDL_AudioFormat value). False when SDL
// cannot convert them.
bool convert_samples(const PcmClip& clip, int rate, int channels, uint16_t format, std::vector<uint8_t>* out);

}  // namespace platform::host
