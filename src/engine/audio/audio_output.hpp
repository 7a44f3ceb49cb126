#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.hpp"

namespace engine {

// Feeds the SDL audio device from a mixer. The device is filled from the frame
// loop (`update`), a little ahead of what it plays, so the mixer is only ever
// touched by the main thread and no audio callback runs our code.
class AudioOutput {
  public:
    struct Result {
        bool ok = false;
        std::string error;
    };

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device at the mixer's rate, stereo floats.
    Result open(AudioMixer& mixer, int lead_ms = 80);
    void close();
    bool is_open() const { return device_ != 0; }

    // Once per frame: mixes until the device holds `lead_ms` of sound.
    void update();

  private:
    AudioMixer* mixer_ = nullptr;
    uint32_t device_ = 0;
    uint32_t lead_bytes_ = 0;
    bool own_subsystem_ = false;
    std::vector<float> block_;
};

}  // namespace engine
