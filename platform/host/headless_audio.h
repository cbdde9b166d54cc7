// Sound output without a speaker: plays nothing, keeps a log of what it was asked to play and
// when each clip ended, on the host's clock (virtual on a stepped headless host).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/audio.h"

namespace platform::host {

enum class AudioEventKind {
    played,   // play() started a clip
    stopped,  // stop() was called; source names the clip it cut off, empty when none played
    cut_off,  // a new play() cut off the clip named by source
    ended,    // the clip played to its end; at_us is when it ended
};

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::played;
    std::string source;
    int sample_rate = 0;  // played: the clip's format and size
    int channels = 0;
    int bits_per_sample = 0;
    size_t sample_bytes = 0;
    int64_t duration_us = 0;  // played: how long the clip lasts
    int64_t at_us = 0;        // on the monotonic clock
};

class HeadlessAudio final : public AudioOutput {
public:
    // monotonic_us reads the clock the log is kept on.
    explicit HeadlessAudio(std::function<int64_t()> monotonic_us);

    bool play(const PcmClip& clip) override;
    void stop() override;
    int64_t service() override;

    // Safe to call from another thread than the program's.
    std::vector<AudioEvent> log() const;
    void clear_log();

private:
    // Logs the end of the clip if it has ended by now; true when one is still playing.
    bool settle(int64_t now);

    std::function<int64_t()> monotonic_us_;
    mutable std::mutex mutex_;
    std::vector<AudioEvent> log_;
    bool playing_ = false;
    std::string source_;
    int64_t ends_at_us_ = 0;
};

// A clip's length from its sample count; 0 for a clip whose format makes no sense.
int64_t clip_duration_us(const PcmClip& clip);

// The log is kept on the clock it is handed: the host's own, or a test's.
std::unique_ptr<HeadlessAudio> create_headless_audio(std::function<int64_t()> monotonic_us);

}  // namespace platform::host
