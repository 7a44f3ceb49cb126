/*
 * Brings decoded samples into a form that readers can index without checks. Channels are forced to
 * 1 or 2 and the rate to at least 1, so frames() and length() never divide by zero.
 */
#include "engine/audio/audio_stream.hpp"

#include <algorithm>

namespace engine {

AudioStream::AudioStream(std::vector<int16_t> samples, int channels, int rate)
    : samples_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      rate_(std::max(rate, 1)) {
    // A stray half frame would be read past the end.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<const AudioStream> AudioStream::from_pcm16_mono(std::vector<int16_t> samples,
                                                                int rate) {
    return std::make_shared<const AudioStream>(std::move(samples), 1, rate);
}

}  // namespace engine
