// The WAVE decoder on images built here byte by byte: every format it plays, the chunk walk,
// cut-short and hostile headers, and the two ADPCM kinds against a reference decoder's output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/wav_bytes.h"
#include "platform/mmsystem/wav.h"

namespace {

using platform::mmsystem::decode_wav;
using platform::mmsystem::WavDecodeResult;
using platform::mmsystem::WavError;
using testing_support::Bytes;
using testing_support::put16;
using testing_support::put32;

// A chunk with its pad byte; claimed replaces the true size in the header when non-zero.
Bytes chunk(const char* id, const Bytes& body, uint32_t claimed = 0) {
    // Reads exactly four characters, so id must have at least that many; "fmt " needs its trailing
    // space.
    Bytes b(id, id + 4);
    // The size leaves out the pad byte: a 3-byte body is written with size 3 but takes up 12
    // bytes, 4 + 4 + 3 + 1.
    put32(&b, claimed ? claimed : static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
    return b;
}

// The RIFF size counts "WAVE" and the chunks, not the 8 bytes before them. The first chunk's
// header therefore starts at offset 12 and its body at 20, which the patched offsets further down
// depend on.
Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes inner{'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
    Bytes b{'R', 'I', 'F', 'F'};
    put32(&b, static_cast<uint32_t>(inner.size()));
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

// An aggregate that tests fill by position, as in {0xFFFE, 2, 48000, 16, 0, extra}, so the order
// of the fields must not change. {} gives plain 16-bit mono PCM.
struct Fmt {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint16_t block_align = 0;  // 0: channels × bytes per sample
    Bytes extra;               // after cbSize, which is written when this is not empty
};

Fmt pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    Fmt f;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    return f;
}

Bytes fmt_body(const Fmt& f) {
    Bytes b;
    // The ADPCM files must set block_align themselves: with 4 bits per sample, bits / 8 is 0 and
    // so would be the computed value.
    const uint16_t align = f.block_align ? f.block_align : static_cast<uint16_t>(f.channels * (f.bits / 8));
    put16(&b, f.tag);
    put16(&b, f.channels);
    put32(&b, f.rate);
    put32(&b, f.rate * align);
    put16(&b, align);
    put16(&b, f.bits);
    // Without extra the body is the plain 16 bytes; with it, 18 plus the extra bytes.
    if (!f.extra.empty()) {
        put16(&b, static_cast<uint16_t>(f.extra.size()));
        b.insert(b.end(), f.extra.begin(), f.extra.end());
    }
    return b;
}

// A fixed generator, so a given length and seed yield the same bytes on each run; the recorded
// ADPCM digests depend on that. It takes bits 16 to 23 because the low bits of such a generator
// repeat after a few steps.
Bytes pattern(size_t n, uint32_t seed = 1) {
    Bytes b(n);
    for (uint8_t& v : b) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>(seed >> 16);
    }
    return b;
}

// When f.extra is empty, the data chunk's header is at offset 36 and the samples start at 44.
Bytes pcm_file(const Fmt& f, const Bytes& data) {
    return riff({chunk("fmt ", fmt_body(f)), chunk("data", data)});
}

WavDecodeResult decode(const Bytes& b) { return decode_wav(b.data(), b.size()); }

// n must not exceed the size of b.
Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<ptrdiff_t>(n)); }

Bytes patched(Bytes b, size_t offset, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<ptrdiff_t>(offset));
    return b;
}

struct PcmCase {
    const char* name;
    uint16_t bits;
    uint16_t channels;
    uint32_t rate;
};

class PcmFormats : public testing::TestWithParam<PcmCase> {};

TEST_P(PcmFormats, DecodeToTheSameSamples) {
    const PcmCase& c = GetParam();
    // 301 frames make the 8-bit mono data an odd 301 bytes, so the comparison with data would also
    // catch a pad byte taken for a sample.
    const Bytes data = pattern(static_cast<size_t>(c.channels) * (c.bits / 8) * 301);
    const WavDecodeResult r = decode(pcm_file(pcm(c.channels, c.rate, c.bits), data));
    ASSERT_TRUE(r.ok()) << wav_error_name(r.error);
    EXPECT_EQ(r.clip.sample_rate, static_cast<int>(c.rate));
    EXPECT_EQ(r.clip.channels, c.channels);
    EXPECT_EQ(r.clip.bits_per_sample, c.bits);
    EXPECT_EQ(r.clip.samples, data);
}

// The names become part of the test names, so gtest needs them to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Wav, PcmFormats,
    testing::Values(PcmCase{"u8_mono_11025", 8, 1, 11025}, PcmCase{"u8_stereo_22050", 8, 2, 22050},
                    PcmCase{"s16_mono_44100", 16, 1, 44100}, PcmCase{"s16_stereo_48000", 16, 2, 48000},
                    PcmCase{"s16_mono_8000", 16, 1, 8000}, PcmCase{"u8_mono_192000", 8, 1, 192000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Wav, WideSamplesKeepTheirUpperSixteenBits) {
    for (uint16_t bits : {24, 32}) {
        const size_t width = bits / 8;
        // 50 stereo frames: at 24 bits 300 bytes go in and 100 samples of 2 bytes come out, 200 in
        // all.
        const Bytes data = pattern(width * 2 * 50);
        const WavDecodeResult r = decode(pcm_file(pcm(2, 44100, bits), data));
        ASSERT_TRUE(r.ok()) << bits;
        EXPECT_EQ(r.clip.bits_per_sample, 16);
        ASSERT_EQ(r.clip.samples.size(), data.size() / width * 2);
        // Samples are little-endian, so the upper 16 bits are the last two bytes: bytes 1 and 2 of
        // a 24-bit sample, 2 and 3 of a 32-bit one. The rest is cut off without rounding.
        for (size_t i = 0; i < data.size() / width; ++i) {
            EXPECT_EQ(r.clip.samples[2 * i], data[i * width + width - 2]) << bits << " sample " << i;
            EXPECT_EQ(r.clip.samples[2 * i + 1], data[i * width + width - 1]) << bits << " sample " << i;
        }
    }
}

// Builds the 22 bytes that follow cbSize: 2 + 4 + 2 + 14. guid_last lets a test spoil the GUID's
// last byte while the format tag in front stays valid.
Bytes extensible_extra(uint16_t subformat, uint8_t guid_last = 0x71) {
    Bytes e;
    put16(&e, 16);         // valid bits
    put32(&e, 0x3);        // front left and right
    put16(&e, subformat);  // the GUID's first bytes are the format tag
    const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, guid_last};
    e.insert(e.end(), tail, tail + 14);
    return e;
}

TEST(Wav, ExtensibleIsPlayedOnlyWithAPcmSubformat) {
    const Bytes data = pattern(400);
    const WavDecodeResult pcm = decode(pcm_file({0xFFFE, 2, 48000, 16, 0, extensible_extra(1)}, data));
    ASSERT_TRUE(pcm.ok()) << wav_error_name(pcm.error);
    EXPECT_EQ(pcm.clip.channels, 2);
    EXPECT_EQ(pcm.clip.samples, data);
    // Subformat 3 is the tag for floating-point samples. The second refusal has the PCM tag but a
    // wrong last GUID byte, so checking the tag alone would not be enough.
    EXPECT_EQ(decode(pcm_file({0xFFFE, 2, 48000, 16, 0, extensible_extra(3)}, data)).error,
              WavError::unsupported_format);
    EXPECT_EQ(decode(pcm_file({0xFFFE, 2, 48000, 16, 0, extensible_extra(1, 0x72)}, data)).error,
              WavError::unsupported_format);
}

TEST(Wav, ChunkWalkSkipsUnknownAndOddSizedChunksInAnyOrder) {
    const Bytes data = pattern(101);  // odd: its pad byte must not become a sample
    const Fmt mono8 = pcm(1, 11025, 8);
    // A 3-byte body, so a walk that forgets the pad byte lands one byte early and misreads the
    // next chunk's id.
    const Bytes odd_list = chunk("LIST", Bytes{'a', 'b', 'c'});
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"odd chunk before fmt", riff({odd_list, chunk("fmt ", fmt_body(mono8)), chunk("data", data)})},
        {"odd chunk between", riff({chunk("fmt ", fmt_body(mono8)), odd_list, chunk("data", data)})},
        {"data before fmt", riff({chunk("data", data), odd_list, chunk("fmt ", fmt_body(mono8))})},
        {"fact and junk after data", riff({chunk("fmt ", fmt_body(mono8)), chunk("data", data),
                                           chunk("fact", Bytes{1, 0, 0, 0}), chunk("junk", pattern(7))})},
    };
    // With data before fmt, the decoder has to remember where the samples are until it knows their
    // format.
    for (const auto& c : cases) {
        const WavDecodeResult r = decode(c.file);
        ASSERT_TRUE(r.ok()) << c.name << ": " << wav_error_name(r.error);
        EXPECT_EQ(r.clip.samples, data) << c.name;
    }
}

TEST(Wav, DataCutShortPlaysTheWholeFramesThatArePresent) {
    // A data chunk that claims 4 GB in a file of a few hundred bytes: nothing is allocated
    // from the claim, and a frame cut in half is dropped.
    const Bytes data = pattern(4 * 75 + 3);
    // The data chunk is appended after riff() has written its size, so it lies beyond the end the
    // RIFF header states and must still be found.
    Bytes file = riff({chunk("fmt ", fmt_body(pcm(2, 22050, 16)))});
    const Bytes data_chunk = chunk("data", data, 0xFFFFFFF0u);
    // The pad byte has to go: 303 bytes and one more would make a whole 76th frame and hide the
    // case under test.
    file.insert(file.end(), data_chunk.begin(), data_chunk.end() - 1);  // no pad byte
    const WavDecodeResult r = decode(file);
    ASSERT_TRUE(r.ok()) << wav_error_name(r.error);
    EXPECT_EQ(r.clip.samples, Bytes(data.begin(), data.begin() + 4 * 75));
}

// Offsets in a file whose fmt chunk comes first: the chunk size 16, tag 20, channels 22,
// rate 24, block align 32, bits 34, extra from 38.
TEST(Wav, BrokenImagesAreRefused) {
    const Bytes data = pattern(64);
    // 108 bytes: 12 of RIFF header, 24 of fmt chunk, 8 of data header and 64 of samples. Cutting
    // 72 off the end leaves exactly the header and the fmt chunk.
    const Bytes good = pcm_file({}, data);
    // Zero fields give bad_format, while values that make sense but are not played give
    // unsupported_format. The rates sit just outside the limits: 0x03E7 is 999 and 0x02EE01 is
    // 192001. Three bytes are less than one 4-byte stereo frame, so there is no data to play.
    const struct {
        const char* name;
        Bytes file;
        WavError error;
    } cases[] = {
        {"empty", {}, WavError::not_riff_wave},
        {"shorter than a RIFF header", prefix(good, 11), WavError::not_riff_wave},
        {"big-endian RIFX", patched(good, 0, {'R', 'I', 'F', 'X'}), WavError::not_riff_wave},
        {"not WAVE", patched(good, 8, {'A', 'V', 'I', ' '}), WavError::not_riff_wave},
        {"header only", prefix(good, 12), WavError::no_format},
        {"cut inside fmt", prefix(good, 30), WavError::no_format},
        {"no fmt", riff({chunk("data", data)}), WavError::no_format},
        {"fmt too short", riff({chunk("fmt ", prefix(fmt_body({}), 14)), chunk("data", data)}),
         WavError::no_format},
        {"fmt claiming gigabytes swallows the rest", patched(good, 16, {0xF0, 0xFF, 0xFF, 0xFF}),
         WavError::no_data},
        {"zero channels", patched(good, 22, {0, 0}), WavError::bad_format},
        {"zero rate", patched(good, 24, {0, 0, 0, 0}), WavError::bad_format},
        {"zero bits", patched(good, 34, {0, 0}), WavError::bad_format},
        {"rate below 1000", patched(good, 24, {0xE7, 0x03, 0, 0}), WavError::unsupported_format},
        {"rate above 192000", patched(good, 24, {0x01, 0xEE, 0x02, 0}), WavError::unsupported_format},
        {"three channels", patched(good, 22, {3, 0}), WavError::unsupported_format},
        {"12-bit PCM", patched(good, 34, {12, 0}), WavError::unsupported_format},
        {"MPEG layer 3", patched(good, 20, {0x55, 0}), WavError::unsupported_format},
        {"no data", riff({chunk("fmt ", fmt_body({}))}), WavError::no_data},
        {"cut before the data", prefix(good, good.size() - 64 - 8), WavError::no_data},
        {"less than one frame", pcm_file(pcm(2, 8000, 16), Bytes{1, 2, 3}), WavError::no_data},
    };
    for (const auto& c : cases) {
        const WavDecodeResult r = decode(c.file);
        EXPECT_EQ(r.error, c.error) << c.name << ": got " << wav_error_name(r.error);
        // A refusal must not hand back samples decoded before the error was found.
        EXPECT_TRUE(r.clip.samples.empty()) << c.name;
    }
}

// ADPCM: blocks of random codes behind valid headers.
Bytes ima_file(uint16_t channels, uint16_t block_align, size_t blocks, size_t tail_bytes) {
    // Each channel's 4-byte header carries one sample and each byte after it two codes. Mono with
    // 256-byte blocks gives (256 - 4) * 2 + 1 = 505 frames; stereo with 512 gives 504 * 2 / 2 + 1,
    // also 505.
    const uint16_t frames_per_block = static_cast<uint16_t>((block_align - 4 * channels) * 2 / channels + 1);
    Bytes extra;
    put16(&extra, frames_per_block);
    Bytes data = pattern(block_align * blocks + tail_bytes, 7);
    for (size_t offset = 0; offset < data.size(); offset += block_align) {
        // The bound on data.size() matters for a last block too short to hold its headers.
        for (size_t c = 0; c < channels && offset + 4 * c + 3 < data.size(); ++c) {
            // The step table has 89 entries, so the remainder keeps the index within 0 to 88.
            data[offset + 4 * c + 2] %= 89;  // step index
            data[offset + 4 * c + 3] = 0;
        }
    }
    return riff(
        {chunk("fmt ", fmt_body({0x11, channels, 22050, 4, block_align, extra})), chunk("data", data)});
}

// predictor_limit bounds the coefficient index in each block header. The default 7 keeps it within
// the table of seven pairs; a larger limit makes a file that points past it.
Bytes ms_file(uint16_t channels, uint16_t block_align, size_t blocks, size_t tail_bytes,
              uint8_t predictor_limit = 7) {
    static const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                           {240, 0}, {460, -208}, {392, -232}};
    // The 7-byte header of each channel holds two samples, hence the + 2: mono with 256-byte
    // blocks gives 249 * 2 + 2 = 500 frames, stereo with 512 gives 498 * 2 / 2 + 2, also 500.
    const uint16_t frames_per_block = static_cast<uint16_t>((block_align - 7 * channels) * 2 / channels + 2);
    Bytes extra;
    put16(&extra, frames_per_block);
    put16(&extra, 7);
    for (const auto& pair : coefficients) {
        // Negative coefficients are stored in two's complement, so -256 is written as 0xFF00.
        put16(&extra, static_cast<uint16_t>(pair[0]));
        put16(&extra, static_cast<uint16_t>(pair[1]));
    }
    // Codes that mostly shrink the step, now and then any code: the signal moves and the
    // step grows and shrinks without running away (real encoders keep it in range too).
    Bytes data = pattern(block_align * blocks + tail_bytes, 11);
    const Bytes choice = pattern(data.size() * 2, 13);
    for (size_t i = 0; i < data.size(); ++i) {
        uint8_t codes[2];
        for (int n = 0; n < 2; ++n) {
            const uint8_t r = choice[2 * i + n];
            // One r in eight gives any code from 0 to 15. Otherwise the result is 0, 2, 13 or 15,
            // which as signed 4-bit values are 0, 2, -3 and -1. For example r = 0x35 gives 3 % 4 +
            // 12 = 15.
            codes[n] = r % 8 == 0 ? (r >> 4) : static_cast<uint8_t>((r >> 4) % 4 + ((r & 0x10) ? 12 : 0));
        }
        data[i] = static_cast<uint8_t>(codes[0] << 4 | codes[1]);
    }
    // The codes above filled whole blocks, so the headers must be written after them, over the
    // start of each block. The offset is part of the seed, which gives the blocks different
    // headers.
    for (size_t offset = 0; offset < data.size(); offset += block_align) {
        const Bytes header = pattern(7 * channels, static_cast<uint32_t>(offset) + 3);
        // The fields are interleaved by channel: first one predictor byte for each channel, then
        // the 16-bit values.
        for (size_t c = 0; c < channels && offset + c < data.size(); ++c) {
            data[offset + c] = header[c] % predictor_limit;
        }
        for (size_t i = channels; i < 7u * channels && offset + i < data.size(); ++i) {
            data[offset + i] = header[i];
        }
        // Starting steps below 512.
        for (size_t c = 0; c < channels && offset + channels + 2 * c + 1 < data.size(); ++c) {
            // This is the high byte of a little-endian step; as 0 or 1 it keeps the step at 511 or
            // less.
            data[offset + channels + 2 * c + 1] = header[channels + 2 * c + 1] % 2;
        }
    }
    return riff(
        {chunk("fmt ", fmt_body({0x02, channels, 22050, 4, block_align, extra})), chunk("data", data)});
}

// FNV-1a over the decoded bytes.
uint64_t digest(const Bytes& bytes) {
    // The recorded digests hold for exactly these two constants and for the xor coming before the
    // multiplication. The product is meant to wrap at 64 bits.
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The reference is another, independent decoder's output for the same files, recorded as
// its length and digest.
TEST(Wav, AdpcmDecodesToTheReferenceSamples) {
    // The sizes follow from the frames per block: 5 * 505 * 2 = 5050 and 4 * 505 * 4 = 8080 for
    // IMA, 5 * 500 * 2 = 5000 and 4 * 500 * 4 = 8000 for MS. Changing pattern(), a seed or either
    // file builder changes the input, and the digests would have to be recorded again.
    const struct {
        const char* name;
        Bytes file;
        int channels;
        size_t bytes;
        uint64_t digest;
    } cases[] = {
        {"IMA mono", ima_file(1, 256, 5, 0), 1, 5050, 0xbbd3046f8ee3faaaull},
        {"IMA stereo", ima_file(2, 512, 4, 0), 2, 8080, 0x32a8584c1cb7917cull},
        {"MS mono", ms_file(1, 256, 5, 0), 1, 5000, 0x1bffa2b088c783a0ull},
        {"MS stereo", ms_file(2, 512, 4, 0), 2, 8000, 0xafd69b5a43863c9full},
    };
    for (const auto& c : cases) {
        const WavDecodeResult r = decode(c.file);
        ASSERT_TRUE(r.ok()) << c.name << ": " << wav_error_name(r.error);
        EXPECT_EQ(r.clip.bits_per_sample, 16) << c.name;
        EXPECT_EQ(r.clip.channels, c.channels) << c.name;
        EXPECT_EQ(r.clip.samples.size(), c.bytes) << c.name;
        EXPECT_EQ(digest(r.clip.samples), c.digest) << c.name;
    }
}

TEST(Wav, AdpcmLastBlockMayBeShortAndFactTrimsIt) {
    // IMA mono, 256-byte blocks of 505 frames; a last block of 4 + 8 bytes holds 17 frames.
    const WavDecodeResult cut = decode(ima_file(1, 256, 2, 12));
    ASSERT_TRUE(cut.ok()) << wav_error_name(cut.error);
    EXPECT_EQ(cut.clip.samples.size(), (2 * 505 + 17) * 2u);
    // MS stereo, a last block of its header alone: two frames.
    const WavDecodeResult header_only = decode(ms_file(2, 512, 1, 14));
    ASSERT_TRUE(header_only.ok()) << wav_error_name(header_only.error);
    EXPECT_EQ(header_only.clip.samples.size(), (500 + 2) * 4u);

    Bytes with_fact = ima_file(1, 256, 2, 0);
    const Bytes fact = chunk("fact", Bytes{0xE8, 0x03, 0, 0});  // 1000 frames
    // Offset 12 puts the fact chunk before fmt, so its count is met before the format is known.
    // The two blocks hold 1010 frames, and the count of 1000 trims the last 10.
    with_fact.insert(with_fact.begin() + 12, fact.begin(), fact.end());
    const WavDecodeResult trimmed = decode(with_fact);
    ASSERT_TRUE(trimmed.ok()) << wav_error_name(trimmed.error);
    EXPECT_EQ(trimmed.clip.samples.size(), 1000 * 2u);
}

TEST(Wav, BrokenAdpcmIsRefused) {
    const Bytes ima = ima_file(1, 256, 1, 0);
    // Each file breaks one rule. A block of 255 leaves 251 code bytes, not a multiple of 4. 0x01FA
    // claims 506 frames where 505 fit. The MS extra bytes announce 7 coefficient pairs and hold
    // none. A stereo MS block of 13 is one byte short of its 14-byte header.
    const struct {
        const char* name;
        Bytes file;
        WavError error;
    } cases[] = {
        {"IMA of 3 bits", patched(ima, 34, {3}), WavError::unsupported_format},
        {"IMA block align between code words", patched(ima, 32, {255}), WavError::bad_format},
        {"IMA claims more frames than a block holds", patched(ima, 38, {0xFA, 0x01}), WavError::bad_format},
        {"IMA block align zero", patched(ima, 32, {0, 0}), WavError::bad_format},
        {"MS predictor past the table", ms_file(1, 256, 2, 0, 255), WavError::corrupt_data},
        {"MS without its coefficients",
         riff({chunk("fmt ", fmt_body({0x02, 1, 22050, 4, 256, Bytes{0xF4, 0x01, 7, 0}})),
               chunk("data", pattern(256))}),
         WavError::no_format},
        {"MS block smaller than its header", patched(ms_file(2, 512, 1, 0), 32, {13, 0}),
         WavError::bad_format},
    };
    for (const auto& c : cases) {
        const WavDecodeResult r = decode(c.file);
        EXPECT_EQ(r.error, c.error) << c.name << ": got " << wav_error_name(r.error);
    }
}

}  // namespace
