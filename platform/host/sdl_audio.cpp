#include "platform/host/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace platform::host {

namespace {

// The most a clip may take once converted for the device.
constexpr uint64_t max_converted_bytes = 256u << 20;

int64_t steady_now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints to stderr when it finds no sound card, from inside SDL's backend; a machine
// without sound is an ordinary case here and stays quiet. Installing the handler loads the
// library SDL would load (one instance per process), and keeps it loaded, so that the
// handler is still in place when SDL opens it.
void quiet_alsa() {
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set_handler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
        set_handler(ignore_alsa_message);
    }
}

class SdlAudio final : public AudioOutput {
public:
    ~SdlAudio() override { stop(); }

    bool play(const PcmClip& clip) override {
        stop();
        if (clip.sample_rate <= 0 || clip.channels <= 0 || clip.channels > 8 ||
            (clip.bits_per_sample != 8 && clip.bits_per_sample != 16) || clip.samples.empty() ||
            clip.samples.size() > static_cast<size_t>(SDL_MAX_SINT32)) {
            return false;
        }
        if (!alsa_quieted_) {
            quiet_alsa();
            alsa_quieted_ = true;
        }
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            subsystem_ours_ = true;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = clip.sample_rate;
        wanted.format = clip.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(clip.channels);
        wanted.samples = 2048;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                          SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) {
            stop();
            return false;
        }
        std::vector<uint8_t> converted;
        const std::vector<uint8_t>* samples = &clip.samples;
        if (obtained.freq != wanted.freq || obtained.format != wanted.format ||
            obtained.channels != wanted.channels) {
            if (!convert_samples(clip, obtained.freq, obtained.channels, obtained.format, &converted)) {
                stop();
                return false;
            }
            samples = &converted;
        }
        bytes_per_second_ =
            static_cast<int64_t>(obtained.freq) * obtained.channels * SDL_AUDIO_BITSIZE(obtained.format) / 8;
        // What the device has taken from the queue still has to sound: one buffer, and as
        // much again for the backend's own.
        tail_us_ =
            bytes_per_second_ > 0 ? 2 * static_cast<int64_t>(obtained.size) * 1000000 / bytes_per_second_ : 0;
        if (bytes_per_second_ <= 0 ||
            SDL_QueueAudio(device_, samples->data(), static_cast<Uint32>(samples->size())) != 0) {
            stop();
            return false;
        }
        ends_at_us_ = steady_now_us() + queued_us(samples->size()) + tail_us_;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void stop() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (subsystem_ours_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystem_ours_ = false;
        }
    }

    int64_t service() override {
        if (device_ == 0) return -1;
        const int64_t now = steady_now_us();
        const size_t queued = SDL_GetQueuedAudioSize(device_);
        // A device that plays slower than its clock claims pushes the end out.
        if (queued > 0) ends_at_us_ = std::max(ends_at_us_, now + queued_us(queued) + tail_us_);
        if (now < ends_at_us_) return ends_at_us_ - now;
        stop();
        return -1;
    }

private:
    int64_t queued_us(size_t bytes) const {
        return static_cast<int64_t>(bytes) * 1000000 / bytes_per_second_;
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ours_ = false;
    bool alsa_quieted_ = false;
    int64_t bytes_per_second_ = 0;
    int64_t tail_us_ = 0;
    int64_t ends_at_us_ = 0;
};

}  // namespace

bool convert_samples(const PcmClip& clip, int rate, int channels, uint16_t format,
                     std::vector<uint8_t>* out) {
    const int frame_bytes = clip.channels * clip.bits_per_sample / 8;
    if (frame_bytes <= 0 || clip.sample_rate <= 0 || rate <= 0 || channels <= 0 ||
        clip.samples.size() > static_cast<size_t>(SDL_MAX_SINT32 / 2)) {
        return false;
    }
    const size_t frames = clip.samples.size() / static_cast<size_t>(frame_bytes);
    const size_t out_frame_bytes = static_cast<size_t>(channels) * SDL_AUDIO_BITSIZE(format) / 8;
    const uint64_t out_frames =
        static_cast<uint64_t>(frames) * static_cast<uint64_t>(rate) / static_cast<uint64_t>(clip.sample_rate);
    // A long clip at a low rate may grow a hundredfold for a fast float device.
    if (out_frame_bytes == 0 || out_frames > max_converted_bytes / out_frame_bytes) return false;
    const size_t wanted = static_cast<size_t>(out_frames) * out_frame_bytes;
    const SDL_AudioFormat from = clip.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioStream* stream = SDL_NewAudioStream(from, static_cast<Uint8>(clip.channels), clip.sample_rate,
                                                 format, static_cast<Uint8>(channels), rate);
    if (!stream) return false;
    // The resampler holds back the last stretch of its input even when flushed: feed a
    // tail of silence after the clip, and cut what comes out to the clip's own length.
    const std::vector<uint8_t> silence(static_cast<size_t>(frame_bytes) * (clip.sample_rate / 10 + 1024),
                                       clip.bits_per_sample == 8 ? 0x80 : 0x00);
    bool ok = SDL_AudioStreamPut(stream, clip.samples.data(), static_cast<int>(clip.samples.size())) == 0 &&
              SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    out->clear();
    for (int available; ok && (available = SDL_AudioStreamAvailable(stream)) > 0;) {
        const size_t done = out->size();
        out->resize(done + static_cast<size_t>(available));
        const int got = SDL_AudioStreamGet(stream, out->data() + done, available);
        ok = got > 0;
        out->resize(done + static_cast<size_t>(std::max(got, 0)));
    }
    SDL_FreeAudioStream(stream);
    if (ok && out->size() > wanted) out->resize(wanted);
    return ok;
}

std::unique_ptr<AudioOutput> create_sdl_audio() { return std::make_unique<SdlAudio>(); }

}  // namespace platform::host
