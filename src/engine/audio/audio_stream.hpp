#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded sound: 16-bit samples, one or two interleaved channels, at the rate it
// was made for. Shared read-only by every player that plays it.
class AudioStream {
  public:
    AudioStream(std::vector<int16_t> samples, int channels, int rate);

    // A synthesized sound: 16-bit mono at `rate`.
    static std::shared_ptr<const AudioStream> from_pcm16_mono(std::vector<int16_t> samples,
                                                              int rate);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    size_t frames() const {
        return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0;
    }
    const std::vector<int16_t>& samples() const { return samples_; }
    // Seconds at normal pitch.
    double length() const { return rate_ > 0 ? static_cast<double>(frames()) / rate_ : 0.0; }

  private:
    std::vector<int16_t> samples_;
    int channels_;
    int rate_;
};

struct AudioLoadResult {
    bool ok = false;
    std::shared_ptr<const AudioStream> stream;
    std::string error;
};

}  // namespace engine
