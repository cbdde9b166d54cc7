#include "platform/host/system_audio.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::host {

namespace {

int64_t steady_now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The output devices keep this much in their buffers: the clip ends that much after its
// last sample was written.
constexpr int64_t device_latency_us = 100'000;

// One opened device: writes block until the device has taken the samples.
class Device {
public:
    virtual ~Device() = default;
    // False when the device failed; the clip is then cut short.
    virtual bool write(const uint8_t* data, size_t bytes) = 0;
    // Waits until what was written has sounded.
    virtual void drain() = 0;
};

// PulseAudio's simple interface, declared here from its documented interface: the library
// is only looked for when a sound plays.
struct PulseSampleSpec {
    int format;
    uint32_t rate;
    uint8_t channels;
};
constexpr int pulse_s16le = 3;
constexpr int pulse_playback = 1;

class PulseDevice final : public Device {
public:
    static std::unique_ptr<Device> open(void* library, const PcmClip& clip) {
        using New = void* (*)(const char*, const char*, int, const char*, const char*, const PulseSampleSpec*,
                              const void*, const void*, int*);
        auto create = reinterpret_cast<New>(dlsym(library, "pa_simple_new"));
        auto device = std::make_unique<PulseDevice>();
        device->write_ = reinterpret_cast<Write>(dlsym(library, "pa_simple_write"));
        device->drain_ = reinterpret_cast<Call>(dlsym(library, "pa_simple_drain"));
        device->free_ = reinterpret_cast<Free>(dlsym(library, "pa_simple_free"));
        if (!create || !device->write_ || !device->drain_ || !device->free_) return nullptr;
        // 8-bit clips go out widened to 16 bits: a server may pad a stream's last fragment
        // with zero bytes, which in unsigned 8-bit samples is a full-scale click.
        device->widen_ = clip.bits_per_sample == 8;
        const PulseSampleSpec spec{pulse_s16le, static_cast<uint32_t>(clip.sample_rate),
                                   static_cast<uint8_t>(clip.channels)};
        int error = 0;
        device->stream_ = create(nullptr, "Horovane", pulse_playback, nullptr, "sound", &spec, nullptr, nullptr, &error);
        if (device->stream_ == nullptr) return nullptr;
        return device;
    }
    ~PulseDevice() override {
        if (stream_ != nullptr) free_(stream_);
    }
    bool write(const uint8_t* data, size_t bytes) override {
        int error = 0;
        if (!widen_) return write_(stream_, data, bytes, &error) == 0;
        wide_.resize(bytes);
        for (size_t i = 0; i < bytes; ++i) wide_[i] = static_cast<int16_t>((data[i] - 128) * 256);
        return write_(stream_, wide_.data(), bytes * sizeof(int16_t), &error) == 0;
    }
    void drain() override {
        int error = 0;
        drain_(stream_, &error);
    }

private:
    using Write = int (*)(void*, const void*, size_t, int*);
    using Call = int (*)(void*, int*);
    using Free = void (*)(void*);
    void* stream_ = nullptr;
    bool widen_ = false;
    std::vector<int16_t> wide_;  // an 8-bit write, widened
    Write write_ = nullptr;
    Call drain_ = nullptr;
    Free free_ = nullptr;
};

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

class AlsaDevice final : public Device {
public:
    static std::unique_ptr<Device> open(void* library, const PcmClip& clip) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        // A machine without a sound card is an ordinary case here: ALSA keeps quiet about it.
        if (auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"))) {
            set_handler(ignore_alsa_message);
        }
        using Open = int (*)(void**, const char*, int, int);
        using SetParams = int (*)(void*, int, int, unsigned, unsigned, int, unsigned);
        auto open_pcm = reinterpret_cast<Open>(dlsym(library, "snd_pcm_open"));
        auto set_params = reinterpret_cast<SetParams>(dlsym(library, "snd_pcm_set_params"));
        auto device = std::make_unique<AlsaDevice>();
        device->writei_ = reinterpret_cast<Writei>(dlsym(library, "snd_pcm_writei"));
        device->recover_ = reinterpret_cast<Recover>(dlsym(library, "snd_pcm_recover"));
        device->drain_ = reinterpret_cast<Call>(dlsym(library, "snd_pcm_drain"));
        device->close_ = reinterpret_cast<Call>(dlsym(library, "snd_pcm_close"));
        if (!open_pcm || !set_params || !device->writei_ || !device->recover_ || !device->drain_ ||
            !device->close_) {
            return nullptr;
        }
        constexpr int playback = 0;
        constexpr int format_u8 = 1;
        constexpr int format_s16le = 2;
        constexpr int interleaved = 3;
        if (open_pcm(&device->pcm_, "default", playback, 0) < 0) {
            device->pcm_ = nullptr;
            return nullptr;
        }
        // The plug layer converts whatever the card cannot take.
        if (set_params(device->pcm_, clip.bits_per_sample == 8 ? format_u8 : format_s16le, interleaved,
                       static_cast<unsigned>(clip.channels), static_cast<unsigned>(clip.sample_rate), 1,
                       static_cast<unsigned>(device_latency_us)) < 0) {
            return nullptr;
        }
        device->frame_bytes_ = static_cast<size_t>(clip.channels) * static_cast<size_t>(clip.bits_per_sample / 8);
        return device;
    }
    ~AlsaDevice() override {
        if (pcm_ != nullptr) close_(pcm_);
    }
    bool write(const uint8_t* data, size_t bytes) override {
        size_t frames = bytes / frame_bytes_;
        while (frames > 0) {
            long written = writei_(pcm_, data, frames);
            if (written < 0) written = recover_(pcm_, static_cast<int>(written), 1) < 0 ? -1 : 0;
            if (written < 0) return false;
            data += static_cast<size_t>(written) * frame_bytes_;
            frames -= static_cast<size_t>(written);
        }
        return true;
    }
    void drain() override { drain_(pcm_); }

private:
    using Writei = long (*)(void*, const void*, unsigned long);
    using Recover = int (*)(void*, int, int);
    using Call = int (*)(void*);
    void* pcm_ = nullptr;
    size_t frame_bytes_ = 1;
    Writei writei_ = nullptr;
    Recover recover_ = nullptr;
    Call drain_ = nullptr;
    Call close_ = nullptr;
};

std::unique_ptr<Device> open_device(const PcmClip& clip) {
    if (void* library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL)) {
        if (auto device = PulseDevice::open(library, clip)) return device;
    }
    if (void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) return AlsaDevice::open(library, clip);
    return nullptr;
}

// The sound server is told that the stream is an event sound, so that the desktop's volume
// for alerts applies to it; properties the user gives the program, later in the list, win.
void mark_event_sound() {
    std::string properties = "media.role=event";
    if (const char* own = getenv("PULSE_PROP"); own != nullptr && *own != '\0') {
        properties += ' ';
        properties += own;
    }
    setenv("PULSE_PROP", properties.c_str(), 1);
}

// In the player process: opens the device, says whether it could (one byte on status),
// plays the clip out and ends. It never returns.
[[noreturn]] void run_player(const PcmClip& clip, int status, int64_t duration_us) {
    // Ends with the program, and takes none of the program's own signal handling along.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGALRM, SIGPIPE}) signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    mark_event_sound();
    std::unique_ptr<Device> device = open_device(clip);
    const char opened = device ? 1 : 0;
    [[maybe_unused]] const ssize_t said = write(status, &opened, 1);
    close(status);
    if (!device) _exit(1);
    const int64_t ends_at_us = steady_now_us() + duration_us;
    const size_t chunk = std::max<size_t>(static_cast<size_t>(clip.sample_rate) * static_cast<size_t>(clip.channels), 64);
    bool ok = true;
    for (size_t done = 0; ok && done < clip.samples.size(); done += chunk) {
        ok = device->write(clip.samples.data() + done, std::min(chunk, clip.samples.size() - done));
    }
    // Drained right after the last write: a server that holds a stream's tail until the
    // drain (PipeWire's PulseAudio server does) would otherwise leave a silent gap before it.
    if (ok) device->drain();
    // A device whose drain returns before the clip has sounded would be closed (and cut
    // off) early.
    while (ok && steady_now_us() < ends_at_us - device_latency_us) usleep(10'000);
    _exit(0);
}

// Each clip plays in a process of its own, forked for it: the audio libraries (PulseAudio's
// can never be unloaded once loaded) and their threads never enter the program itself.
class SystemAudio final : public AudioOutput {
public:
    ~SystemAudio() override { stop(); }

    bool play(const PcmClip& clip) override {
        stop();
        if (clip.sample_rate <= 0 || clip.sample_rate > 384000 || clip.channels <= 0 || clip.channels > 8 ||
            (clip.bits_per_sample != 8 && clip.bits_per_sample != 16) || clip.samples.empty()) {
            return false;
        }
        const int64_t bytes_per_second =
            static_cast<int64_t>(clip.sample_rate) * clip.channels * (clip.bits_per_sample / 8);
        const int64_t duration_us =
            static_cast<int64_t>(clip.samples.size()) * 1'000'000 / bytes_per_second + device_latency_us;
        int status[2];
        if (pipe2(status, O_CLOEXEC) != 0) return false;
        const pid_t child = fork();
        if (child == 0) {
            close(status[0]);
            run_player(clip, status[1], duration_us);
        }
        close(status[1]);
        if (child < 0) {
            close(status[0]);
            return false;
        }
        player_ = child;
        // Whether a device took the clip: the answer comes within moments, or never.
        pollfd answer{status[0], POLLIN, 0};
        char opened = 0;
        const bool answered = poll(&answer, 1, 3000) == 1 && read(status[0], &opened, 1) == 1;
        close(status[0]);
        if (!answered || opened != 1) {
            stop();
            return false;
        }
        // Opening a device may take a while: the clip starts now.
        ends_at_us_ = steady_now_us() + duration_us;
        return true;
    }

    void stop() override {
        if (player_ <= 0) return;
        kill(player_, SIGKILL);
        while (waitpid(player_, nullptr, 0) < 0 && errno == EINTR) {
        }
        player_ = -1;
    }

    int64_t service() override {
        if (player_ <= 0) return -1;
        if (waitpid(player_, nullptr, WNOHANG) == player_) {
            player_ = -1;
            return -1;
        }
        return std::max<int64_t>(ends_at_us_ - steady_now_us(), 10'000);
    }

private:
    pid_t player_ = -1;
    int64_t ends_at_us_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> create_system_audio() { return std::make_unique<SystemAudio>(); }

}  // namespace platform::host
