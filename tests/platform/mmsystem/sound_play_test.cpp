// sndPlaySound on files, heard through the headless sound output's log: background play, a
// new sound cutting off the old, the empty path, the end of a clip releasing the output,
// the flags it refuses, and files that must stay silent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/headless_audio.h"
#include "platform/mmsystem/sound.h"
#include "platform/mmsystem/wav.h"
#include "platform/runtime.h"
#include "platform/win16.h"
#include "tests/support/private_environment.h"
#include "tests/support/wav_bytes.h"

namespace {

using platform::host::AudioEvent;
using platform::host::AudioEventKind;
using platform::mmsystem::service_sound;
using platform::mmsystem::WavError;
using testing_support::Bytes;
using platform::Rect;

// Just enough of a host: a clock the test moves by hand and, optionally, the headless output.
class SoundHost final : public platform::host::Host {
public:
    // With with_audio false, audio_ stays null and audio() offers no output at all. The clock
    // lambda captures this and reads now_us on each call, so the host must stay at one address for
    // as long as the output lives.
    explicit SoundHost(bool with_audio) {
        if (with_audio) audio_ = platform::host::create_headless_audio([this] { return now_us; });
    }
    // In microseconds. The host itself never advances it, so elapsed time is exactly what a test
    // adds and expectations can be exact to the microsecond.
    int64_t now_us = 5000000;
    // Null for a host built without audio. The fixture's log() dereferences it, so a test must not
    // call log() after start(false).
    platform::host::HeadlessAudio* headless_audio() { return audio_.get(); }

    const char* name() const override { return "sound-test"; }
    int64_t wall_clock_us() override { return now_us; }
    int64_t monotonic_us() override { return now_us; }
    platform::host::WindowId create_window(const platform::host::WindowDesc&) override { return 1; }
    void destroy_window(platform::host::WindowId) override {}
    void set_window_rect(platform::host::WindowId, const Rect&) override {}
    void set_show_state(platform::host::WindowId, platform::host::ShowState) override {}
    void set_title(platform::host::WindowId, const std::string&) override {}
    void set_topmost(platform::host::WindowId, bool) override {}
    void raise_window(platform::host::WindowId) override {}
    void present(platform::host::WindowId, const uint32_t*, int, int, int, const Rect*, int) override {}
    bool poll_event(platform::host::Event*) override { return false; }
    // Returns at once without waiting or moving now_us, so the tests call service_sound themselves
    // where a message loop would.
    bool wait_event(platform::host::Event*, int64_t) override { return false; }
    void wake() override {}
    Rect screen_rect() override { return {0, 0, 640, 480}; }
    Rect work_area() override { return screen_rect(); }
    bool key_down_now(int) override { return false; }
    void beep() override {}
    platform::host::AudioOutput* audio() override { return audio_.get(); }

private:
    // Declared after now_us and therefore destroyed before it, so the clock lambda does not
    // outlive the value it reads.
    std::unique_ptr<platform::host::HeadlessAudio> audio_;
};

// 16-bit PCM at 22050 Hz lasting the given milliseconds: fmt at 12, data's header at 36.
Bytes pcm16_wav(int channels, int milliseconds) {
    return testing_support::pcm_wav(channels, 22050, 16, milliseconds);
}

// SetUp gives each test a running runtime with sound. A test that needs another kind of host calls
// platform::stop_runtime() first and then start() again.
class SoundPlay : public testing::Test {
protected:
    void SetUp() override { start(true); }
    void TearDown() override { platform::stop_runtime(); }

    // Ownership of the host passes to the runtime, and host_ is only a borrowed pointer, taken
    // before the move empties the unique_ptr. After platform::stop_runtime() it must not be used
    // until start() has set it again.
    void start(bool with_audio) {
        auto host = std::make_unique<SoundHost>(with_audio);
        host_ = host.get();
        platform::start_runtime(std::move(host));
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = env_.directory() + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed out. Writing a name a second time replaces the old contents.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Returns a copy, so events a test has kept do not change when later calls add to the log.
    std::vector<AudioEvent> log() { return host_->headless_audio()->log(); }

    testing_support::PrivateEnvironment env_;
    SoundHost* host_ = nullptr;
};

TEST_F(SoundPlay, PlaysInTheBackgroundAndReleasesTheOutputWhenTheClipEnds) {
    const std::string path = write("chime.wav", pcm16_wav(2, 500));
    const int64_t start = host_->now_us;
    ASSERT_EQ(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT), TRUE);

    ASSERT_EQ(log().size(), 1u);
    const AudioEvent played = log()[0];
    EXPECT_EQ(played.kind, AudioEventKind::played);
    EXPECT_EQ(played.source, path);
    EXPECT_EQ(played.sample_rate, 22050);
    EXPECT_EQ(played.channels, 2);
    EXPECT_EQ(played.bits_per_sample, 16);
    // Half a second is 11025 frames of 4 bytes (two channels of 16 bits), 44100 bytes in all.
    EXPECT_EQ(played.sample_bytes, 22050u / 2 * 4);
    EXPECT_EQ(played.duration_us, 500000);
    EXPECT_EQ(played.at_us, start);

    // The wait loop is told when to call again, and the end is logged once it is due.
    EXPECT_EQ(service_sound(), 500000);
    // One microsecond before the end: 1 is still left to wait, and no end may be logged yet.
    host_->now_us = start + 499999;
    EXPECT_EQ(service_sound(), 1);
    EXPECT_EQ(log().size(), 1u);
    // Serviced 200 ms late on purpose. The ended event must carry the time the clip was due to
    // end, start + 500000, not the time of the call that noticed it.
    host_->now_us = start + 700000;
    // -1 means there is no sound left to wait for.
    EXPECT_EQ(service_sound(), -1);
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].kind, AudioEventKind::ended);
    EXPECT_EQ(log()[1].source, path);
    EXPECT_EQ(log()[1].at_us, start + 500000);
    // A further call must not log the same end twice.
    EXPECT_EQ(service_sound(), -1);
    EXPECT_EQ(log().size(), 2u);
}

TEST_F(SoundPlay, ANewSoundCutsOffTheOldOne) {
    const std::string first = write("first.wav", pcm16_wav(1, 1000));
    const std::string second = write("second.wav", pcm16_wav(1, 200));
    // The 3 used from here on is SND_ASYNC | SND_NODEFAULT, the pair spelled out in the test
    // above.
    ASSERT_EQ(sndPlaySound(first.c_str(), 3), TRUE);
    host_->now_us += 300000;
    const int64_t cut_at = host_->now_us;
    ASSERT_EQ(sndPlaySound(second.c_str(), 3), TRUE);

    const std::vector<AudioEvent> events = log();
    // Played, cut off, played: the interrupted clip gets a cut_off event in place of an ended one,
    // and it comes before the new clip's played event.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, AudioEventKind::cut_off);
    EXPECT_EQ(events[1].source, first);
    EXPECT_EQ(events[1].at_us, cut_at);
    EXPECT_EQ(events[2].kind, AudioEventKind::played);
    EXPECT_EQ(events[2].source, second);
    // The second clip's end, not the first one's, is what the loop waits for.
    EXPECT_EQ(service_sound(), 200000);
}

TEST_F(SoundPlay, AnEmptyPathStopsTheSoundAndPlaysNothing) {
    const std::string path = write("long.wav", pcm16_wav(1, 2000));
    // Null and the empty string must behave alike. The log keeps growing over both passes, so each
    // pass looks at its last event only.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        ASSERT_EQ(sndPlaySound(path.c_str(), 3), TRUE);
        host_->now_us += 100000;
        EXPECT_EQ(sndPlaySound(empty, 3), TRUE);
        const AudioEvent last = log().back();
        EXPECT_EQ(last.kind, AudioEventKind::stopped);
        EXPECT_EQ(last.source, path) << "it should have cut off the playing clip";
        EXPECT_EQ(service_sound(), -1);
    }
    // With nothing playing it is still TRUE, and nothing is played.
    host_->headless_audio()->clear_log();
    // The log was cleared because the played events of the loop above would fail the check that
    // follows. A stopped event would be tolerated here; only a played one is ruled out.
    EXPECT_EQ(sndPlaySound("", 3), TRUE);
    for (const AudioEvent& event : log()) EXPECT_NE(event.kind, AudioEventKind::played);
}

TEST_F(SoundPlay, AnUnplayablePathIsSilentAndLeavesTheSoundPlaying) {
    const std::string path = write("long.wav", pcm16_wav(1, 2000));
    ASSERT_EQ(sndPlaySound(path.c_str(), 3), TRUE);
    // The new file has to be found playable before the old sound is touched. If the old one were
    // stopped first, the log would grow and service_sound would no longer report the full 2000000
    // left on a clock that has not moved.
    const size_t before = log().size();
    EXPECT_EQ(sndPlaySound((env_.directory() + "/missing.wav").c_str(), 3), FALSE);
    EXPECT_EQ(sndPlaySound(write("bad.wav", Bytes(100, 0)).c_str(), 3), FALSE);
    EXPECT_EQ(log().size(), before);
    EXPECT_EQ(service_sound(), 2000000);
}

TEST_F(SoundPlay, RefusedFlagsPlayNothing) {
    const std::string path = write("chime.wav", pcm16_wav(1, 100));
    // The file itself is playable, so a FALSE can only come from the flags. The first two lack
    // SND_ASYNC; the last two have it and add a flag that is refused.
    const struct {
        const char* name;
        UINT flags;
    } cases[] = {
        {"synchronous", SND_SYNC},
        {"synchronous, no default", SND_NODEFAULT},
        {"loop", SND_ASYNC | SND_NODEFAULT | SND_LOOP},
        {"memory image", SND_ASYNC | SND_MEMORY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sndPlaySound(path.c_str(), c.flags), FALSE) << c.name;
        EXPECT_TRUE(log().empty()) << c.name;
    }
}

TEST_F(SoundPlay, NoStopRefusesOnlyWhileASoundPlays) {
    const std::string path = write("chime.wav", pcm16_wav(1, 100));
    ASSERT_EQ(sndPlaySound(path.c_str(), 3), TRUE);
    // Refusal must leave the running clip alone, so the log still holds just its played event.
    EXPECT_EQ(sndPlaySound(path.c_str(), 3 | SND_NOSTOP), FALSE);
    EXPECT_EQ(log().size(), 1u);
    // Exactly the clip's length, so the sound counts as over at its due time and not one
    // microsecond later. service_sound is not called in between, so sndPlaySound has to notice the
    // end by itself.
    host_->now_us += 100000;
    EXPECT_EQ(sndPlaySound(path.c_str(), 3 | SND_NOSTOP), TRUE);
    EXPECT_EQ(log().back().kind, AudioEventKind::played);
}

TEST_F(SoundPlay, WithoutASoundOutputEverySoundIsSilent) {
    const std::string path = write("chime.wav", pcm16_wav(1, 100));
    // SetUp has already started a runtime with sound, so it is stopped to reach the state with
    // none.
    platform::stop_runtime();
    EXPECT_EQ(sndPlaySound(path.c_str(), 3), FALSE) << "no runtime at all";
    EXPECT_EQ(service_sound(), -1);
    start(false);
    EXPECT_EQ(sndPlaySound(path.c_str(), 3), FALSE) << "a host without sound";
    // Stopping succeeds even where there is no output to stop, unlike playing a file.
    EXPECT_EQ(sndPlaySound("", 3), TRUE);
    EXPECT_EQ(service_sound(), -1);
}

// Offsets in pcm16_wav's files: fmt size 16, channels 22, rate 24, bits 34, data size 40.
Bytes patched(Bytes b, size_t offset, std::initializer_list<uint8_t> bytes) {
    // The image is taken by value, so the caller's copy stays intact. std::copy overwrites and
    // does not grow the vector, so offset plus the number of bytes must stay within the file.
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<ptrdiff_t>(offset));
    return b;
}

TEST_F(SoundPlay, FilesThatCannotBePlayedAreRefusedSilently) {
    const Bytes good = pcm16_wav(1, 50);
    // A fmt chunk needs 16 bytes, so a claimed 14 must give no_format.
    Bytes short_fmt = patched(good, 16, {14});  // the chunk walk then lands mid-chunk
    const std::string directory = env_.directory() + "/sounds.wav";
    std::filesystem::create_directory(directory);
    const std::string fifo = env_.directory() + "/fifo.wav";
    // Nothing opens the writing end, so an ordinary blocking open for reading would hang the test
    // here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Larger than any sound we read; sparse, so it costs no disk.
    const std::string huge = env_.directory() + "/huge.wav";
    write("huge.wav", good);
    // truncate lengthens the valid little file to one byte over the cap. Its header is still good,
    // so the size alone must be what gets it refused.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(platform::mmsystem::max_wav_file_bytes) + 1), 0);

    // The header is judged in steps. At 30 bytes only 10 of the 16 fmt bytes are left, hence
    // no_format. A fmt size of 0x40000000 still has a readable format, but the chunk swallows the
    // data chunk behind it, hence no_data.
    const struct {
        const char* name;
        std::string path;
        WavError error;
    } cases[] = {
        {"missing file", env_.directory() + "/missing.wav", WavError::unreadable},
        {"a directory", directory, WavError::unreadable},
        {"a FIFO (must not block)", fifo, WavError::unreadable},
        {"a device", "/dev/zero", WavError::unreadable},
        {"0-byte file", write("empty.wav", {}), WavError::not_riff_wave},
        {"over the size cap", huge, WavError::too_large},
        {"cut inside the header", write("cut.wav", Bytes(good.begin(), good.begin() + 30)),
         WavError::no_format},
        {"wrong header", write("riff.wav", patched(good, 8, {'A', 'V', 'I', ' '})), WavError::not_riff_wave},
        {"fmt chunk too short", write("short.wav", short_fmt), WavError::no_format},
        {"zero channels", write("mute.wav", patched(good, 22, {0, 0})), WavError::bad_format},
        {"zero rate", write("still.wav", patched(good, 24, {0, 0, 0, 0})), WavError::bad_format},
        {"fmt claiming gigabytes", write("giant.wav", patched(good, 16, {0, 0, 0, 0x40})), WavError::no_data},
    };
    for (const auto& c : cases) {
        // sndPlaySound only says FALSE, so the loader is asked directly to prove that each file
        // fails for the expected reason and not for some other one.
        EXPECT_EQ(platform::mmsystem::load_wav_file(c.path).error, c.error) << c.name;
        EXPECT_EQ(sndPlaySound(c.path.c_str(), 3), FALSE) << c.name;
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(SoundPlay, DataLongerThanTheFilePlaysWhatIsThere) {
    const std::string path = write("cut.wav", patched(pcm16_wav(1, 50), 40, {0, 0, 0, 0x40}));  // claims 1 GB
    ASSERT_EQ(sndPlaySound(path.c_str(), 3), TRUE);
    // 50 ms is 1102 whole frames of 2 bytes, so 2204 bytes are played whatever the header claims.
    EXPECT_EQ(log().back().sample_bytes, 22050u / 20 * 2);
}

}  // namespace

namespace {

// Counts newlines, so a message without a final newline would not be counted.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A sound that stays silent is said once on stderr, with its path and why, however often the
// clock asks for it; one that plays says nothing, and a failure after it plays is said anew.
TEST_F(SoundPlay, AnUnplayableSoundIsSaidOnceWithItsPathAndWhy) {
    const std::string directory = env_.directory() + "/folder.wav";
    std::filesystem::create_directory(directory);
    struct Case {
        const char* situation;
        std::string path;
        bool with_audio;
        const char* reason;  // null: it plays, and nothing is said
    };
    // Each case has a path of its own, so a message already given for one cannot silence the next.
    const Case cases[] = {
        {"missing", env_.directory() + "/missing.wav", true, "No such file or directory"},
        {"a directory", directory, true, "not a regular file"},
        {"not a WAV", write("text.wav", Bytes(100, 'x')), true, "not a RIFF WAVE file"},
        {"no sound device", write("fine.wav", pcm16_wav(1, 50)), false, "no sound device could play it"},
        {"plays", write("chime.wav", pcm16_wav(1, 50)), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        platform::stop_runtime();
        start(c.with_audio);
        testing::internal::CaptureStderr();
        // The step of one second is far longer than the 50 ms clips, so each call finds nothing
        // playing and the three are alike.
        for (int signal = 0; signal < 3; ++signal) {
            EXPECT_EQ(sndPlaySound(c.path.c_str(), 3), c.reason ? FALSE : TRUE);
            host_->now_us += 1000000;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        if (!c.reason) {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(Lines(said), 1) << said;
        // The path and the reason must stand together in one message, joined by a colon and a
        // space.
        EXPECT_NE(said.find(c.path + ": " + c.reason), std::string::npos) << said;
    }

    // One path goes bad, good, bad. The file is read afresh on each call, and the successful play
    // in the middle is what lets the second failure be reported: two lines, where bad twice in a
    // row would give one.
    const std::string path = write("changing.wav", Bytes(100, 0));
    testing::internal::CaptureStderr();
    sndPlaySound(path.c_str(), 3);
    write("changing.wav", pcm16_wav(1, 50));
    EXPECT_EQ(sndPlaySound(path.c_str(), 3), TRUE);
    write("changing.wav", Bytes(100, 0));
    sndPlaySound(path.c_str(), 3);
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()), 2) << "said again once it had played";
}

}  // namespace
