/*
 * Loads a WAV from memory with SDL and has SDL convert it to 16-bit mono or stereo before copying
 * it into an AudioStream.
 */
#include "engine/audio/wav_decoder.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace engine {

AudioLoadResult WavDecoder::decode(std::string_view bytes) {
    // SDL takes the size as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return {false, nullptr, "WAV too large"};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return {false, nullptr, SDL_GetError()};
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 tells SDL to close `rw`, on failure too, so it is not freed here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len))
        return {false, nullptr, std::string("bad WAV: ") + SDL_GetError()};
    int out_ch = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // Returns 0 when the format already fits. The same rate on both sides means no resampling.
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(out_ch), spec.freq);
    if (built < 0) {
        SDL_FreeWAV(buf);
        return {false, nullptr, std::string("unsupported WAV: ") + SDL_GetError()};
    }
    // SDL converts in place, so the buffer needs room for growth: 8-bit samples double in size as
    // 16-bit.
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
        return {false, nullptr, std::string("unsupported WAV: ") + SDL_GetError()};
    }
    size_t out_bytes = built > 0 ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<int16_t> samples(out_bytes / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return {true, std::make_shared<const AudioStream>(std::move(samples), out_ch, spec.freq), {}};
}

}  // namespace engine
