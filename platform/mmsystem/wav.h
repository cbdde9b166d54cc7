// RIFF WAVE decoding: bytes in, interleaved PCM out. Pure: no I/O besides load_wav_file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/audio.h"

namespace platform::mmsystem {

// Files larger than this are refused before they are read: a desk clock's sounds are short.
inline constexpr size_t max_wav_file_bytes = 64u << 20;
// Decoded samples may grow past the file (ADPCM to 16 bits, four times); this bounds them.
inline constexpr size_t max_decoded_bytes = 128u << 20;

enum class WavError {
    none,
    unreadable,          // missing, not a regular file, or a read failed
    too_large,           // larger than max_wav_file_bytes, or decodes to more than max_decoded_bytes
    not_riff_wave,       // no "RIFF" .... "WAVE" header
    no_format,           // no "fmt " chunk, or one too short for its format
    unsupported_format,  // a format tag, sample size or channel count we do not play
    bad_format,          // a format that contradicts itself (zero rate, zero channels, ...)
    no_data,             // no "data" chunk, or not one whole sample frame in it
    corrupt_data,        // compressed blocks that cannot be decoded
};

const char* wav_error_name(WavError error);

struct WavDecodeResult {
    WavError error = WavError::none;
    host::PcmClip clip;  // valid when error is none
    bool ok() const { return error == WavError::none; }
};

// Decodes a whole RIFF WAVE image: PCM of 8, 16, 24 or 32 bits (the last two are cut to 16),
// WAVE_FORMAT_EXTENSIBLE with a PCM subformat, IMA ADPCM and Microsoft ADPCM (both to 16
// bits); mono or stereo; 1000 to 192000 frames a second. Chunks may come in any order;
// unknown ones are skipped. A data chunk that claims more than the image holds is played
// as far as it goes (a file cut short still plays its beginning).
WavDecodeResult decode_wav(const uint8_t* bytes, size_t size);

// Reads a regular file of at most max_wav_file_bytes (anything else is refused unopened or
// unread: directories, devices, pipes) and decodes it; the clip's source is the path.
WavDecodeResult load_wav_file(const std::string& path);

}  // namespace platform::mmsystem
