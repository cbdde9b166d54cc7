// The SDL sound output on SDL's dummy driver: it holds the audio subsystem only while a clip
// plays, and takes it down again when the clip has ended, is stopped, or cannot be played.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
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
