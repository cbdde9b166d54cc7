// RIFF WAVE decoding. Every length comes from the bytes actually present; a header's claims
// only ever shrink what is read, so a hostile file cannot make us allocate or read past it.
#include "platform/mmsystem/wav.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::mmsystem {

namespace {

constexpr uint16_t format_pcm = 0x0001;
constexpr uint16_t format_ms_adpcm = 0x0002;
constexpr uint16_t format_ima_adpcm = 0x0011;
constexpr uint16_t format_extensible = 0xFFFE;

constexpr uint32_t min_rate = 1000;
constexpr uint32_t max_rate = 192000;
// decode_ms_block sizes its per-channel arrays with this, so parse_format has to refuse more
// channels before any decoding.
constexpr int max_channels = 2;

// The last 14 bytes of a KSDATAFORMAT_SUBTYPE_* GUID; the first two are the format tag.
constexpr uint8_t subformat_guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t read_i16(const uint8_t* p) { return static_cast<int16_t>(read_u16(p)); }
uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void write_i16(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int16_t clamp16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767)); }

struct Span {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

struct Chunks {
    Span format;
    Span data;
    bool has_format = false;
    bool has_data = false;
    uint32_t fact_frames = 0;
    bool has_fact = false;
};

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    uint32_t rate = 0;
    // Bytes per frame for PCM, per block for ADPCM; parse_format leaves it above 0 on success, and
    // the decoders divide by it.
    size_t block_align = 0;
    int bits = 0;                                   // bits per sample as stored (the container)
    size_t frames_per_block = 0;                    // ADPCM
    std::vector<std::pair<int, int>> coefficients;  // Microsoft ADPCM predictor pairs
};

// Walks the chunks after "WAVE", keeping the first "fmt ", "data" and "fact". A chunk that
// runs past the end is cut to what is there, and ends the walk.
Chunks find_chunks(const uint8_t* bytes, size_t size) {
    Chunks chunks;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* id = bytes + pos;
        const uint64_t claimed = read_u32(bytes + pos + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body within size, so the subtraction cannot wrap. A chunk
        // claiming 4294967295 bytes with 100 left gets 100.
        const size_t length = static_cast<size_t>(std::min<uint64_t>(claimed, size - body));
        const Span span{bytes + body, length};
        if (std::memcmp(id, "fmt ", 4) == 0 && !chunks.has_format) {
            chunks.format = span;
            chunks.has_format = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !chunks.has_data) {
            chunks.data = span;
            chunks.has_data = true;
        } else if (std::memcmp(id, "fact", 4) == 0 && !chunks.has_fact && length >= 4) {
            chunks.fact_frames = read_u32(span.data);
            chunks.has_fact = true;
        }
        if (length < claimed) break;
        // Chunks start on even offsets: an odd-sized one is followed by a pad byte.
        const uint64_t next = static_cast<uint64_t>(body) + claimed + (claimed & 1);
        // With body 20 and 5 bytes claimed the next chunk starts at 26. A final odd chunk without
        // its pad byte gives size + 1 and ends the walk.
        if (next > size) break;
        pos = static_cast<size_t>(next);
    }
    return chunks;
}

WavError parse_adpcm_extra(Format* format, const uint8_t* extra, size_t extra_size) {
    const size_t ch = static_cast<size_t>(format->channels);
    if (format->bits != 4) return WavError::unsupported_format;
    // A block holds a header per channel, then 4-bit codes: the frame count follows from it.
    const size_t header = format->tag == format_ima_adpcm ? 4 * ch : 7 * ch;
    if (format->block_align < header) return WavError::bad_format;
    // Two codes to a byte, shared among the channels, plus the header's frames: a mono block of
    // 256 bytes holds 252 * 2 + 1 = 505 IMA frames or 249 * 2 + 2 = 500 Microsoft ones.
    size_t frames;
    if (format->tag == format_ima_adpcm) {
        // Codes come in 4-byte words per channel, eight frames each, after the header frame.
        if ((format->block_align - header) % (4 * ch) != 0) return WavError::bad_format;
        frames = (format->block_align - header) * 2 / ch + 1;
    } else {
        // Two frames are in the header.
        frames = (format->block_align - header) * 2 / ch + 2;
    }
    // Zero, from the file or for want of the field, means no claim, and the computed capacity is
    // used below.
    uint16_t claimed = extra_size >= 2 ? read_u16(extra) : 0;
    if (format->tag == format_ms_adpcm) {
        if (extra_size < 4) return WavError::no_format;
        const size_t count = read_u16(extra + 2);
        if (count == 0) return WavError::bad_format;
        // The pairs start at offset 4 with 4 bytes each, so 7 pairs need 32 bytes. That is checked
        // before the loop reads them.
        if (extra_size < 4 + 4 * count) return WavError::no_format;
        for (size_t i = 0; i < count; ++i) {
            format->coefficients.emplace_back(read_i16(extra + 4 + 4 * i), read_i16(extra + 6 + 4 * i));
        }
    }
    // A block may hold fewer frames than it has room for, never more.
    if (claimed > frames) return WavError::bad_format;
    format->frames_per_block = claimed ? claimed : frames;
    return WavError::none;
}

WavError parse_format(Span chunk, Format* format) {
    if (chunk.size < 16) return WavError::no_format;
    const uint8_t* p = chunk.data;
    format->tag = read_u16(p);
    format->channels = read_u16(p + 2);
    format->rate = read_u32(p + 4);
    format->block_align = read_u16(p + 12);
    format->bits = read_u16(p + 14);
    // The size field counts only as far as the chunk has bytes behind it. A chunk of 16 or 17
    // bytes has no complete size field, and the 0 keeps the code below from reading at extra.
    const size_t extra_size = chunk.size >= 18 ? std::min<size_t>(read_u16(p + 16), chunk.size - 18) : 0;
    const uint8_t* extra = p + 18;

    if (format->tag == format_extensible) {
        if (extra_size < 22) return WavError::no_format;
        if (std::memcmp(extra + 8, subformat_guid_tail, sizeof subformat_guid_tail) != 0) {
            return WavError::unsupported_format;
        }
        // The real tag replaces the extensible one, so the checks and the choice of decoder below
        // treat the file as plain PCM.
        format->tag = read_u16(extra + 6);
        if (format->tag != format_pcm) return WavError::unsupported_format;
    }
    // Zeros are tested ahead of the range limits so that they count as an inconsistent header and
    // not as an unsupported one.
    if (format->channels == 0 || format->rate == 0 || format->bits == 0) return WavError::bad_format;
    if (format->channels > max_channels) return WavError::unsupported_format;
    if (format->rate < min_rate || format->rate > max_rate) return WavError::unsupported_format;

    switch (format->tag) {
    case format_pcm:
        if (format->bits % 8 != 0 || format->bits > 32) return WavError::unsupported_format;
        // The frame size follows from channels and bits; a wrong block align is ignored.
        format->block_align = static_cast<size_t>(format->channels) * (format->bits / 8);
        return WavError::none;
    case format_ima_adpcm:
    case format_ms_adpcm: return parse_adpcm_extra(format, extra, extra_size);
    default: return WavError::unsupported_format;
    }
}

bool fits(size_t frames, const Format& format, int out_bits) {
    const size_t frame_bytes = static_cast<size_t>(format.channels) * (out_bits / 8);
    // Dividing the limit instead of multiplying frames keeps the comparison free of overflow.
    return frames <= max_decoded_bytes / frame_bytes;
}

// 8 and 16 bits are kept as they are; 24 and 32 keep their upper 16 bits.
WavError decode_pcm(const Format& format, Span data, host::PcmClip* clip) {
    // A partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames and leave 2
    // bytes.
    const size_t frames = data.size / format.block_align;
    if (frames == 0) return WavError::no_data;
    const int out_bits = format.bits == 8 ? 8 : 16;
    if (!fits(frames, format, out_bits)) return WavError::too_large;
    const size_t values = frames * static_cast<size_t>(format.channels);
    clip->bits_per_sample = out_bits;
    if (format.bits <= 16) {
        clip->samples.assign(data.data, data.data + values * (format.bits / 8));
        return WavError::none;
    }
    const size_t stride = static_cast<size_t>(format.bits / 8);
    clip->samples.resize(values * 2);
    for (size_t i = 0; i < values; ++i) {
        // Samples are little-endian, so the upper 16 bits are the last two bytes: 56 34 12 becomes
        // 34 12. The lower bits are cut off without rounding.
        const uint8_t* sample = data.data + i * stride + stride - 2;
        clip->samples[2 * i] = sample[0];
        clip->samples[2 * i + 1] = sample[1];
    }
    return WavError::none;
}

constexpr int ima_step_table[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the whole code, but bit 3 is only the sign, so both halves are alike. Codes of small
// magnitude shrink the step and large ones raise it.
constexpr int ima_index_table[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannel {
    int predictor = 0;
    int index = 0;
    // Each shift drops its own fraction, so the sum must not be folded into one multiplication.
    // From predictor 0 and index 0, code 7 gives 0 + 1 + 3 + 7 = 11 and moves the index to 8; (2 *
    // 7 + 1) * 7 / 8 would give 13.
    int16_t next(int code) {
        const int step = ima_step_table[index];
        int difference = step >> 3;
        if (code & 1) difference += step >> 2;
        if (code & 2) difference += step >> 1;
        if (code & 4) difference += step;
        predictor = clamp16(code & 8 ? predictor - difference : predictor + difference);
        index = std::clamp(index + ima_index_table[code], 0, 88);
        return static_cast<int16_t>(predictor);
    }
};

// Frames in a block of the given length (the last block of a file may be short).
size_t adpcm_frames_in(const Format& format, size_t block_bytes) {
    const size_t ch = static_cast<size_t>(format.channels);
    size_t frames;
    if (format.tag == format_ima_adpcm) {
        if (block_bytes < 4 * ch) return 0;
        // Only complete groups of one word per channel count, because a channel's codes are found
        // by whole words. Ten bytes of mono hold one word and give 9 frames; the last 2 bytes are
        // ignored.
        frames = (block_bytes - 4 * ch) / (4 * ch) * 8 + 1;
    } else {
        if (block_bytes < 7 * ch) return 0;
        frames = (block_bytes - 7 * ch) * 2 / ch + 2;
    }
    return std::min(frames, format.frames_per_block);
}

// Each block starts afresh from its header, so no state passes between blocks. frames must come
// from adpcm_frames_in and be at least 1, which keeps the reads inside the block.
void decode_ima_block(const Format& format, const uint8_t* block, size_t frames, uint8_t* out) {
    const size_t ch = static_cast<size_t>(format.channels);
    for (size_t c = 0; c < ch; ++c) {
        ImaChannel state;
        state.predictor = read_i16(block + 4 * c);
        // The byte can be up to 255, and an index above 88 would read past the step table.
        state.index = std::min<int>(block[4 * c + 2], 88);
        write_i16(out + 2 * c, state.predictor);
        // Each word of a channel carries eight codes, low nibble first.
        for (size_t frame = 1; frame < frames; ++frame) {
            const size_t n = frame - 1;
            // Words alternate between channels. For stereo, channel 1 and frame 10, n is 9, the
            // byte is 8 + 8 + 4 + 0 = 20, and the odd n takes its high nibble.
            const uint8_t byte = block[4 * ch + (n / 8) * 4 * ch + 4 * c + (n % 8) / 2];
            const int code = n % 2 == 0 ? byte & 0x0F : byte >> 4;
            write_i16(out + 2 * (frame * ch + c), state.next(code));
        }
    }
}

// Factors in 256ths for the next delta, indexed by the unsigned nibble: codes near 0 shrink it to
// about nine tenths, and 8, which stands for -8, triples it.
constexpr int ms_adaptation_table[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                         768, 614, 512, 409, 307, 230, 230, 230};

// The header keeps each field for all channels together: for stereo, predictor numbers at 0,
// deltas at 2, newer samples at 6, older ones at 10, codes from 14. False means a predictor number
// beyond the coefficient table of the format chunk.
bool decode_ms_block(const Format& format, const uint8_t* block, size_t frames, uint8_t* out) {
    const size_t ch = static_cast<size_t>(format.channels);
    int coefficient1[max_channels], coefficient2[max_channels];
    int delta[max_channels], sample1[max_channels], sample2[max_channels];
    for (size_t c = 0; c < ch; ++c) {
        if (block[c] >= format.coefficients.size()) return false;
        coefficient1[c] = format.coefficients[block[c]].first;
        coefficient2[c] = format.coefficients[block[c]].second;
        delta[c] = read_i16(block + ch + 2 * c);
        sample1[c] = read_i16(block + 3 * ch + 2 * c);
        sample2[c] = read_i16(block + 5 * ch + 2 * c);
        // The header's older sample is the block's first frame.
        write_i16(out + 2 * c, sample2[c]);
        // A format that claims one frame per block leaves no room in out for a second.
        if (frames > 1) write_i16(out + 2 * (ch + c), sample1[c]);
    }
    // Codes follow frame by frame, channel by channel, high nibble first.
    for (size_t n = 0; n < (frames > 2 ? frames - 2 : 0) * ch; ++n) {
        // n counts codes over all channels. In stereo, n = 3 is channel 1 in the low nibble of
        // byte 15, and is written to frame 3.
        const size_t c = n % ch;
        const uint8_t byte = block[7 * ch + n / 2];
        const int code = n % 2 == 0 ? byte >> 4 : byte & 0x0F;
        // Two products of 16-bit values can add up to 2 to the 31, too much for a 32-bit int. With
        // samples 1000 and 900 and coefficients 512 and -256 the prediction is (512000 - 230400) /
        // 256 = 1100.
        const int64_t predicted = (static_cast<int64_t>(sample1[c]) * coefficient1[c] +
                                   static_cast<int64_t>(sample2[c]) * coefficient2[c]) /
                                  256;
        const int16_t sample =
            clamp16(predicted + static_cast<int64_t>(code >= 8 ? code - 16 : code) * delta[c]);
        sample2[c] = sample1[c];
        sample1[c] = sample;
        // Adapted only after the sample has used the old delta. The floor of 16 keeps it from
        // fading to nothing: 230 * 16 / 256 is 14 and goes back to 16.
        delta[c] = std::clamp(ms_adaptation_table[code] * delta[c] / 256, 16, 32767);
        write_i16(out + 2 * (2 * ch + n), sample);
    }
    return true;
}

WavError decode_adpcm(const Format& format, Span data, uint32_t fact_frames, bool has_fact,
                      host::PcmClip* clip) {
    const size_t whole_blocks = data.size / format.block_align;
    const size_t rest = data.size % format.block_align;
    // The loop below asks adpcm_frames_in for each block and gets the same numbers, so it fills
    // the buffer sized here exactly. A remainder too short for a header adds 0.
    const size_t frames = whole_blocks * format.frames_per_block + adpcm_frames_in(format, rest);
    if (frames == 0) return WavError::no_data;
    if (!fits(frames, format, 16)) return WavError::too_large;
    const size_t frame_bytes = 2 * static_cast<size_t>(format.channels);
    clip->bits_per_sample = 16;
    clip->samples.resize(frames * frame_bytes);
    size_t done = 0;
    for (size_t offset = 0; offset < data.size && done < frames; offset += format.block_align) {
        const size_t block_bytes = std::min(format.block_align, data.size - offset);
        const size_t block_frames = adpcm_frames_in(format, block_bytes);
        if (block_frames == 0) break;
        uint8_t* out = clip->samples.data() + done * frame_bytes;
        if (format.tag == format_ima_adpcm) {
            decode_ima_block(format, data.data + offset, block_frames, out);
        } else if (!decode_ms_block(format, data.data + offset, block_frames, out)) {
            return WavError::corrupt_data;
        }
        done += block_frames;
    }
    // The fact chunk gives the true length: the last block is padded to its full size.
    if (has_fact && fact_frames > 0 && fact_frames < done) done = fact_frames;
    // A fact count of 0, or one above what was decoded, has no effect.
    clip->samples.resize(done * frame_bytes);
    return WavError::none;
}

}  // namespace

const char* wav_error_name(WavError error) {
    switch (error) {
    case WavError::none: return "none";
    case WavError::unreadable: return "unreadable";
    case WavError::too_large: return "too large";
    case WavError::not_riff_wave: return "not a RIFF WAVE file";
    case WavError::no_format: return "no usable format chunk";
    case WavError::unsupported_format: return "unsupported format";
    case WavError::bad_format: return "inconsistent format";
    case WavError::no_data: return "no sample data";
    case WavError::corrupt_data: return "corrupt sample data";
    }
    return "?";
}

WavDecodeResult decode_wav(const uint8_t* bytes, size_t size) {
    WavDecodeResult result;
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        result.error = WavError::not_riff_wave;
        return result;
    }
    // All chunks are found before any is used, so the data may come ahead of the format.
    const Chunks chunks = find_chunks(bytes, size);
    if (!chunks.has_format) {
        result.error = WavError::no_format;
        return result;
    }
    Format format;
    result.error = parse_format(chunks.format, &format);
    if (!result.ok()) return result;
    if (!chunks.has_data) {
        result.error = WavError::no_data;
        return result;
    }
    result.clip.sample_rate = static_cast<int>(format.rate);
    result.clip.channels = format.channels;
    result.error = format.tag == format_pcm
                       ? decode_pcm(format, chunks.data, &result.clip)
                       : decode_adpcm(format, chunks.data, chunks.fact_frames, chunks.has_fact, &result.clip);
    // A decoder may fail with the clip partly filled, so it is emptied to leave nothing half
    // decoded beside an error.
    if (!result.ok()) result.clip = host::PcmClip{};
    return result;
}

namespace {

// Opens without blocking (a FIFO would wait for a writer) and without following into
// anything but a regular file.
WavError read_file(const std::string& path, std::vector<uint8_t>* bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return WavError::unreadable;
    struct stat info{};
    WavError error = WavError::none;
    // Asked of the open descriptor and not the path, so the answer holds for the very file that is
    // read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = WavError::unreadable;
    } else if (static_cast<uint64_t>(info.st_size) > max_wav_file_bytes) {
        error = WavError::too_large;
    } else {
        // The file may change under us: never read past the size it had, nor past the cap.
        bytes->resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = WavError::unreadable;
                break;
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        // Less than the size when the file shrank meanwhile; the zero bytes behind the data read
        // must go.
        bytes->resize(done);
    }
    close(fd);
    return error;
}

}  // namespace

WavDecodeResult load_wav_file(const std::string& path) {
    WavDecodeResult result;
    std::vector<uint8_t> bytes;
    result.error = read_file(path, &bytes);
    if (!result.ok()) return result;
    result = decode_wav(bytes.data(), bytes.size());
    // Set last, because the assignment above replaces the whole result.
    if (result.ok()) result.clip.source = path;
    return result;
}

}  // namespace platform::mmsystem
