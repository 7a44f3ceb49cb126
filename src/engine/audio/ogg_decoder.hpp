#pragma once

#include <string_view>

#include "engine/audio/audio_stream.hpp"

namespace engine {

// Ogg Vorbis through libvorbisfile, decoded whole from bytes in memory (game
// data comes through the resolver as bytes). More than two channels are mixed
// down to two.
class OggDecoder {
  public:
    static AudioLoadResult decode(std::string_view bytes);
};

}  // namespace engine
