#pragma once

#include <string_view>

#include "engine/audio/audio_stream.hpp"

namespace engine {

// WAV through SDL, converted to 16-bit samples with one or two channels at the
// file's own rate.
class WavDecoder {
  public:
    static AudioLoadResult decode(std::string_view bytes);
};

}  // namespace engine
