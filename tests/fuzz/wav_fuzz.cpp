// libFuzzer target for the WAVE decoder: any bytes must decode or be refused, never crash,
// never read outside the image, and a decoded clip must be whole frames of a sane format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/mmsystem/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::mmsystem;
    const WavDecodeResult result = decode_wav(data, size);
    if (!result.ok()) {
        if (!result.clip.samples.empty()) std::abort();
        return 0;
    }
    const platform::host::PcmClip& clip = result.clip;
    const bool sane_format = clip.sample_rate >= 1000 && clip.sample_rate <= 192000 && clip.channels >= 1 &&
                             clip.channels <= 2 && (clip.bits_per_sample == 8 || clip.bits_per_sample == 16);
    const size_t frame_bytes = static_cast<size_t>(clip.channels) * (clip.bits_per_sample / 8);
    if (!sane_format || clip.samples.empty() || clip.samples.size() % frame_bytes != 0 ||
        clip.samples.size() > max_decoded_bytes) {
        std::abort();
    }
    return 0;
}
