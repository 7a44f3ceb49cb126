#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sounds/sound_recipe.hpp"

namespace tools::sounds {

// Renders a recipe to 16-bit mono samples, the same on every run and build:
// noise comes from a seeded generator of our own, never from the library.
class Synth {
  public:
    static std::vector<int16_t> render(const Recipe& r, int rate = SoundRecipe::RATE);
    // A 16-bit mono PCM WAV file.
    static std::string wav(const std::vector<int16_t>& samples, int rate = SoundRecipe::RATE);
};

}  // namespace tools::sounds
