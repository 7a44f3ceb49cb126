#pragma once

#include <string_view>

#include "engine/audio/audio_stream.hpp"

namespace engine {

// Decodes the sound formats the engine reads (Ogg Vorbis, WAV), told apart by
// their contents rather than by a file name; anything else fails with an error.
class AudioDecoder {
  public:
    static AudioLoadResult decode(std::string_view bytes);
};

}  // namespace engine
