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
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    const std::vector<int16_t>& samples() const { return samples_; }
    // Seconds at normal pitch.
    double length() const { return static_cast<double>(frames()) / rate_; }

  private:
    std::vector<int16_t> samples_;
    int channels_;  // 1 or 2
    int rate_;      // at least 1
};

struct AudioLoadResult {
    bool ok = false;
    std::shared_ptr<const AudioStream> stream;
    std::string error;
};

}  // namespace engine
