/*
 * Picks the decoder from the leading bytes and passes its result on unchanged.
 */
#include "engine/audio/audio_decoder.hpp"

#include "engine/audio/ogg_decoder.hpp"
#include "engine/audio/wav_decoder.hpp"

namespace engine {

AudioLoadResult AudioDecoder::decode(std::string_view bytes) {
    if (bytes.starts_with("OggS")) return OggDecoder::decode(bytes);
    // The type sits at bytes 8 to 11; without the size check, substr(8) throws on shorter input.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WAVE")
        return WavDecoder::decode(bytes);
    AudioLoadResult r;
    r.error = "formato de som não suportado";
    return r;
}

}  // namespace engine
