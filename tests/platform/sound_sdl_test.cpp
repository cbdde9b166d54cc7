// The SDL sound output on SDL's dummy driver: it holds the audio subsystem only while a clip
// plays, and takes it down again when the clip has ended, is stopped, or cannot be played.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/host/sdl_audio.h"

namespace {

using platform::host::PcmClip;

PcmClip tone(int rate, int channels, int bits, int milliseconds) {
    PcmClip clip;
    clip.sample_rate = rate;
    clip.channels = channels;
    clip.bits_per_sample = bits;
    clip.samples.assign(static_cast<size_t>(rate) * milliseconds / 1000 * channels * (bits / 8), 0x40);
    clip.source = "tone";
    return clip;
}

class SdlAudio : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the test left the audio subsystem up";
    }
};

TEST_F(SdlAudio, ReleasesTheSubsystemOnceTheClipHasEnded) {
    // An odd rate and 8 bits: whatever the device makes of them, the clip still ends.
    for (const PcmClip& clip : {tone(11025, 1, 8, 80), tone(48000, 2, 16, 80)}) {
        auto audio = platform::host::create_sdl_audio();
        ASSERT_TRUE(audio->play(clip)) << SDL_GetError();
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        const int64_t first = audio->service();
        EXPECT_GE(first, 80000) << "the clip cannot be over before it has sounded";
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int64_t next = first;
        while (next >= 0 && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::min<int64_t>(next, 100000)));
            next = audio->service();
        }
        EXPECT_EQ(next, -1);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(audio->service(), -1);
    }
}

TEST_F(SdlAudio, StopAndANewClipReleaseAtOnce) {
    auto audio = platform::host::create_sdl_audio();
    ASSERT_TRUE(audio->play(tone(22050, 1, 16, 10000)));
    // A second clip replaces the first on one device: stopping once takes everything down.
    ASSERT_TRUE(audio->play(tone(22050, 2, 16, 10000)));
    EXPECT_GE(audio->service(), 9000000);
    audio->stop();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(audio->service(), -1);
    // Destroyed while playing, it leaves nothing behind either (checked in TearDown).
    ASSERT_TRUE(audio->play(tone(22050, 1, 16, 10000)));
}

TEST_F(SdlAudio, NoDeviceOrABadClipIsRefusedAndLeavesNothingUp) {
    auto audio = platform::host::create_sdl_audio();
    EXPECT_FALSE(audio->play(tone(22050, 1, 12, 100))) << "12-bit samples";
    EXPECT_FALSE(audio->play(tone(0, 1, 16, 100))) << "no rate";
    EXPECT_FALSE(audio->play(PcmClip{22050, 1, 16, {}, "empty"})) << "no samples";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(audio->play(tone(22050, 1, 16, 100)));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(audio->service(), -1);
}

TEST_F(SdlAudio, AMissingSoundCardIsQuiet) {
    // ALSA left to itself prints a page of errors on stderr for a card it cannot find.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CARD", "horovane-no-such-card", 1);
    auto audio = platform::host::create_sdl_audio();
    testing::internal::CaptureStderr();
    const bool played = audio->play(tone(22050, 1, 16, 100));
    const std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("ALSA_CARD");
    EXPECT_FALSE(played);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace

namespace {

// A device that will not take the clip's format gets it converted: a constant level stays
// that level in every channel at the device's rate and sample format.
TEST(SdlAudioConversion, KeepsTheLevelAndTheLengthAcrossFormats) {
    const PcmClip clip = tone(11025, 1, 8, 200);  // 0x40: a quarter below the 0x80 midpoint
    const struct {
        const char* name;
        int rate;
        int channels;
        SDL_AudioFormat format;
        double level;  // in the target's own units
    } cases[] = {
        {"16-bit stereo at 44100", 44100, 2, AUDIO_S16SYS, -16384},
        {"float stereo at 48000", 48000, 2, AUDIO_F32SYS, -0.5},
        {"16-bit mono at 8000", 8000, 1, AUDIO_S16SYS, -16384},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(platform::host::convert_samples(clip, c.rate, c.channels, c.format, &out)) << c.name;
        const size_t width = SDL_AUDIO_BITSIZE(c.format) / 8;
        const size_t frames = out.size() / width / c.channels;
        EXPECT_NEAR(static_cast<double>(frames), c.rate * 0.2, c.rate * 0.01) << c.name;
        // The resampler's filter rings at the two ends; the middle is flat.
        for (size_t frame = frames / 10; frame < frames * 9 / 10; ++frame) {
            for (int channel = 0; channel < c.channels; ++channel) {
                const uint8_t* p = out.data() + (frame * c.channels + channel) * width;
                double value;
                if (c.format == AUDIO_F32SYS) {
                    float f;
                    std::memcpy(&f, p, sizeof f);
                    value = f;
                } else {
                    int16_t s;
                    std::memcpy(&s, p, sizeof s);
                    value = s;
                }
                ASSERT_NEAR(value, c.level, std::abs(c.level) * 0.01) << c.name << " frame " << frame;
            }
        }
    }
}

TEST(SdlAudioConversion, RefusesAClipThatWouldGrowPastTheCap) {
    // Half an hour at 1000 Hz, 8 bits: some 2 MB, but 2.6 GB as float stereo at 192000 Hz.
    const PcmClip clip = tone(1000, 1, 8, 1800000);
    std::vector<uint8_t> out;
    EXPECT_FALSE(platform::host::convert_samples(clip, 192000, 2, AUDIO_F32SYS, &out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
