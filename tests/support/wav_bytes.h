// WAV files made by the tests: little-endian fields and a plain PCM file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes* b, uint32_t v) {
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(Bytes* b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A canonical PCM file: "fmt " at offset 12, the data chunk's header at 36, samples of a
// simple ramp.
inline Bytes pcm_wav(int channels, uint32_t rate, int bits, int milliseconds) {
    const uint32_t frame = static_cast<uint32_t>(channels * (bits / 8));
    const uint32_t data_bytes = static_cast<uint32_t>(rate * static_cast<uint32_t>(milliseconds) / 1000) * frame;
    Bytes b{'R', 'I', 'F', 'F'};
    put32(&b, 36 + data_bytes);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    put32(&b, 16);
    put16(&b, 1);
    put16(&b, static_cast<uint32_t>(channels));
    put32(&b, rate);
    put32(&b, rate * frame);
    put16(&b, frame);
    put16(&b, static_cast<uint32_t>(bits));
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    put32(&b, data_bytes);
    for (uint32_t i = 0; i < data_bytes; ++i) b.push_back(static_cast<uint8_t>(i * 7));
    return b;
}

}  // namespace testing_support
