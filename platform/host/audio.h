// Sound output of a host: one clip at a time, opened only while it plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::host {

// Decoded PCM, interleaved: 8-bit unsigned or 16-bit signed little-endian samples.
struct PcmClip {
    int sample_rate = 0;
    int channels = 0;
    int bits_per_sample = 0;
    std::vector<uint8_t> samples;
    std::string source;  // the path it came from, for logs
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts playing, cutting off any clip still playing. False when no device could play it.
    virtual bool play(const PcmClip& clip) = 0;
    // Stops at once and releases the device.
    virtual void stop() = 0;
    // Called from the platform's loop: releases the device once the clip has ended.
    // Returns the microseconds until it wants to be called again, or -1 when idle.
    virtual int64_t service() = 0;
};

}  // namespace platform::host
