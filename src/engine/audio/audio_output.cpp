#include "engine/audio/audio_output.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
constexpr size_t kBlockFrames = 512;
}

AudioOutput::~AudioOutput() {
    close();
}

AudioOutput::Result AudioOutput::open(AudioMixer& mixer, int lead_ms) {
    close();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {false, SDL_GetError()};
        own_subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(kBlockFrames);
    want.callback = nullptr;  // queued from the frame loop
    SDL_AudioSpec got{};
    // SDL converts if the hardware differs, so the mixer's format always holds.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        std::string error = SDL_GetError();
        close();
        return {false, error};
    }
    mixer_ = &mixer;
    lead_bytes_ =
        static_cast<uint32_t>(static_cast<int64_t>(mixer.rate()) * std::max(lead_ms, 10) / 1000) *
        2 * sizeof(float);
    block_.assign(kBlockFrames * 2, 0.0f);
    SDL_PauseAudioDevice(device_, 0);
    return {true, {}};
}

void AudioOutput::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_ = nullptr;
    if (own_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    own_subsystem_ = false;
}

void AudioOutput::update() {
    if (device_ == 0 || !mixer_) return;
    // Topping up to the lead only: after a stall the device goes on with fresh
    // sound instead of a backlog.
    while (SDL_GetQueuedAudioSize(device_) < lead_bytes_) {
        mixer_->mix(block_.data(), kBlockFrames);
        if (SDL_QueueAudio(device_, block_.data(),
                           static_cast<Uint32>(block_.size() * sizeof(float))) != 0)
            break;
    }
}

}  // namespace engine
