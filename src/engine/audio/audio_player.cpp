#include "engine/audio/audio_player.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
    stream_ = std::move(stream);
    playing_ = false;
    frame_ = 0.0;
}

void AudioPlayer::set_pitch_scale(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 1.0f / 64.0f, 16.0f) : 1.0f;
}

void AudioPlayer::play(double from_seconds) {
    if (!stream_) return;
    // An empty stream still plays, and finishes at the next mix: whoever waits
    // for `finished` (one-shot players freed when done) gets it.
    double last = stream_->frames() > 0 ? static_cast<double>(stream_->frames() - 1) : 0.0;
    double f = std::isfinite(from_seconds) ? from_seconds * stream_->rate() : 0.0;
    frame_ = std::clamp(f, 0.0, last);
    playing_ = true;
}

double AudioPlayer::position() const {
    return stream_ ? frame_ / stream_->rate() : 0.0;
}

}  // namespace engine
