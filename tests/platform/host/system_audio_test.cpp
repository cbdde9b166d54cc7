// The sound output on ALSA's null device (no sound server is reachable in the test): the
// clip plays in a process of its own that ends with the clip, when it is stopped, or when
// it cannot be played, and no audio library ever enters the program itself.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/host/system_audio.h"
#include "tests/support/xvfb.h"

namespace {

using platform::host::PcmClip;
using testing_support::ScopedEnv;

PcmClip tone(int rate, int channels, int bits, int milliseconds) {
    PcmClip clip;
    clip.sample_rate = rate;
    clip.channels = channels;
    clip.bits_per_sample = bits;
    clip.samples.assign(static_cast<size_t>(rate) * milliseconds / 1000 * channels * (bits / 8), 0x40);
    clip.source = "tone";
    return clip;
}

bool audio_library_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    const std::string all = text.str();
    return all.find("libasound.so") != std::string::npos || all.find("libpulse") != std::string::npos;
}

class SystemAudio : public testing::Test {
protected:
    void SetUp() override {
        char path[] = "/tmp/horovane-alsa-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        config_ = path;
        write_config("pcm.!default { type null }\n");
        // Other tests may have left one mapped; then the release cannot be seen here.
        mapped_before_ = audio_library_mapped();
    }
    void TearDown() override {
        unlink(config_.c_str());
        if (!mapped_before_) {
            EXPECT_FALSE(audio_library_mapped()) << "the test left an audio library mapped";
        }
    }
    void write_config(const std::string& text) { std::ofstream(config_) << text; }
    void expect_released() {
        if (!mapped_before_) {
            EXPECT_FALSE(audio_library_mapped()) << "an audio library in the program";
        }
    }

    std::string config_;
    bool mapped_before_ = false;
    // No sound server: the ALSA fallback, on the device the test's configuration names.
    ScopedEnv server_{"PULSE_SERVER", "unix:/nonexistent/horovane-test"};
    std::unique_ptr<ScopedEnv> alsa_;
    void use_config() { alsa_ = std::make_unique<ScopedEnv>("ALSA_CONFIG_PATH", config_.c_str()); }
};

TEST_F(SystemAudio, ThePlayerEndsWithTheClip) {
    use_config();
    // An odd rate and 8 bits: whatever the device makes of them, the clip still ends.
    for (const PcmClip& clip : {tone(11025, 1, 8, 80), tone(48000, 2, 16, 80)}) {
        auto audio = platform::host::create_system_audio();
        ASSERT_TRUE(audio->play(clip));
        expect_released();
        const int64_t first = audio->service();
        EXPECT_GE(first, 70000) << "the clip cannot be over before it has sounded";
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int64_t next = first;
        while (next >= 0 && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::min<int64_t>(next, 100000)));
            next = audio->service();
        }
        EXPECT_EQ(next, -1);
        expect_released();
        EXPECT_EQ(audio->service(), -1);
    }
}

TEST_F(SystemAudio, StopAndANewClipReleaseAtOnce) {
    use_config();
    auto audio = platform::host::create_system_audio();
    ASSERT_TRUE(audio->play(tone(22050, 1, 16, 10000)));
    ASSERT_TRUE(audio->play(tone(22050, 2, 16, 10000)));
    EXPECT_GE(audio->service(), 9000000);
    const auto start = std::chrono::steady_clock::now();
    audio->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "cut off, not played out";
    expect_released();
    EXPECT_EQ(audio->service(), -1);
    // Destroyed while playing, it leaves nothing behind either (checked in TearDown).
    ASSERT_TRUE(audio->play(tone(22050, 1, 16, 10000)));
}

TEST_F(SystemAudio, NoDeviceOrABadClipIsRefusedQuietly) {
    auto audio = platform::host::create_system_audio();
    EXPECT_FALSE(audio->play(tone(22050, 1, 12, 100))) << "12-bit samples";
    EXPECT_FALSE(audio->play(tone(0, 1, 16, 100))) << "no rate";
    EXPECT_FALSE(audio->play(PcmClip{22050, 1, 16, {}, "empty"})) << "no samples";
    // ALSA left to itself prints a page of errors on stderr for a card it cannot find.
    write_config("pcm.!default { type hw card 37 }\n");
    use_config();
    testing::internal::CaptureStderr();
    const bool played = audio->play(tone(22050, 1, 16, 100));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(played);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(audio->service(), -1);
    expect_released();
}

}  // namespace
