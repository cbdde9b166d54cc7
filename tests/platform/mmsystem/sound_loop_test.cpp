// A sound played from the program's thread: the waiting loop wakes when it ends, so the
// device is released on time even when nothing else happens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"
#include "tests/support/wav_bytes.h"

namespace {

void write_one_second_wav(const std::string& path) {
    const testing_support::Bytes bytes = testing_support::pcm_wav(1, 44100, 16, 1000);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SoundInTheLoop, TheWaitEndsWhenTheSoundDoesAndTheDeviceGoes) {
    testing_support::PrivateEnvironment environment;
    const std::string path = environment.directory() + "/second.wav";
    write_one_second_wav(path);
    testing_support::PlatformRun run([&] {
        EXPECT_EQ(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT), TRUE);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        return 0;
    });
    auto log = run.host().sound_log().log();
    ASSERT_EQ(log.size(), 1u);
    const int64_t start = log[0].at_us;
    run.advance_seconds(2);
    log = run.host().sound_log().log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].kind, platform::host::AudioEventKind::ended);
    EXPECT_EQ(log[1].at_us, start + 1000000);
}

}  // namespace
