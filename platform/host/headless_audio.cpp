/*
 * Simulates playback by arithmetic on a clock callback: play() works out when the clip would end
 * and appends to a log. No timer runs, so an end is noticed only when play(), stop() or service()
 * next calls settle(). The log and the playing state share one mutex.
 */
#include "platform/host/headless_audio.h"

#include "platform/check.h"

namespace platform::host {

int64_t clip_duration_us(const PcmClip& clip) {
    if (clip.sample_rate <= 0 || clip.channels <= 0 ||
        (clip.bits_per_sample != 8 && clip.bits_per_sample != 16)) {
        return 0;
    }
    // 44100 Hz, 2 channels, 16 bits: 4 bytes a frame, so 176400 bytes are 44100 frames and last
    // 1000000 microseconds. A trailing part of a frame is dropped.
    const int64_t frame_bytes = static_cast<int64_t>(clip.channels) * (clip.bits_per_sample / 8);
    const int64_t frames = static_cast<int64_t>(clip.samples.size()) / frame_bytes;
    return frames * 1000000 / clip.sample_rate;
}

HeadlessAudio::HeadlessAudio(std::function<int64_t()> monotonic_us)
    : monotonic_us_(std::move(monotonic_us)) {
    PLATFORM_CHECK(monotonic_us_ != nullptr);
}

// Callers hold mutex_. The event is stamped with the computed end, not with now, so a late call
// still logs the right time.
bool HeadlessAudio::settle(int64_t now) {
    if (playing_ && now >= ends_at_us_) {
        AudioEvent event;
        event.kind = AudioEventKind::ended;
        event.source = source_;
        event.at_us = ends_at_us_;
        log_.push_back(event);
        playing_ = false;
    }
    return playing_;
}

bool HeadlessAudio::play(const PcmClip& clip) {
    if (clip.sample_rate <= 0 || clip.channels <= 0 ||
        (clip.bits_per_sample != 8 && clip.bits_per_sample != 16)) {
        return false;
    }
    // Read before locking: HeadlessHost's clock takes the host's own mutex when stepped, and this
    // order keeps the two locks from nesting.
    const int64_t now = monotonic_us_();
    std::lock_guard lock(mutex_);
    if (settle(now)) log_.push_back(AudioEvent{AudioEventKind::cut_off, source_, 0, 0, 0, 0, 0, now});
    AudioEvent event;
    event.kind = AudioEventKind::played;
    event.source = clip.source;
    event.sample_rate = clip.sample_rate;
    event.channels = clip.channels;
    event.bits_per_sample = clip.bits_per_sample;
    event.sample_bytes = clip.samples.size();
    event.duration_us = clip_duration_us(clip);
    event.at_us = now;
    log_.push_back(event);
    playing_ = true;
    source_ = clip.source;
    ends_at_us_ = now + event.duration_us;
    return true;
}

void HeadlessAudio::stop() {
    const int64_t now = monotonic_us_();
    std::lock_guard lock(mutex_);
    const bool was_playing = settle(now);
    log_.push_back(
        AudioEvent{AudioEventKind::stopped, was_playing ? source_ : std::string(), 0, 0, 0, 0, 0, now});
    playing_ = false;
}

int64_t HeadlessAudio::service() {
    const int64_t now = monotonic_us_();
    std::lock_guard lock(mutex_);
    // Above 0 while a clip plays, since settle() has already ended one that is due by now.
    return settle(now) ? ends_at_us_ - now : -1;
}

std::vector<AudioEvent> HeadlessAudio::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void HeadlessAudio::clear_log() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

std::unique_ptr<HeadlessAudio> create_headless_audio(std::function<int64_t()> monotonic_us) {
    return std::make_unique<HeadlessAudio>(std::move(monotonic_us));
}

}  // namespace platform::host
