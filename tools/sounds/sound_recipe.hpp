#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools::sounds {

// One sound of the text source: where it goes, how long it is, and the layers
// (tones and noises) that are mixed to make it.
//
//   [sfx/ui_click]                      output under assets/, without ".ogg"
//   length 0.07                         seconds (the decoded file has exactly this)
//   peak 0.6                            loudest sample (0..1; default 0.7)
//   loop                                the end runs seamlessly into the start
//   echo 0.09 0.3                       delay in seconds, feedback
//   drive 2                             soft saturation (1 = none)
//   tone sine 1800>900 at 0 dur 0.05 attack 0.002 decay 0.02 gain 1
//   noise lp 4000 hp 800 dur 0.02 decay 0.008 gain 0.4
//
//   [sfx/hit_sword_2]
//   like sfx/hit_sword pitch 1.08 seed 2   a variant: the layers of another sound
//
// A tone has a wave (sine, triangle, square) and a frequency, gliding
// exponentially to a second one with "a>b"; "harm" adds the octave, "fm r:i"
// modulates it (ratio, index), "vib rate:depth" bends it. Layers fade in over
// "attack", fall by e every "decay" seconds (0 holds) and fade out over
// "release" at the end of "dur"; "trem rate:depth" swells them. Noise is
// white noise through a low-pass ("lp", which may glide) and a high-pass ("hp").
struct Layer {
    enum class Kind : uint8_t { Tone, Noise };
    enum class Wave : uint8_t { Sine, Triangle, Square };
    Kind kind = Kind::Tone;
    Wave wave = Wave::Sine;
    double freq = 440.0, freq_to = 0.0;  // freq_to 0: no glide
    double lp = 0.0, lp_to = 0.0;        // 0: no filter
    double hp = 0.0;
    double at = 0.0, dur = -1.0;  // dur < 0: to the end of the sound
    double attack = 0.002, decay = 0.0, release = 0.004;
    double gain = 1.0;
    double harm = 0.0;
    double fm_ratio = 0.0, fm_index = 0.0;
    double vib_rate = 0.0, vib_depth = 0.0;
    double trem_rate = 0.0, trem_depth = 0.0;
};

struct Recipe {
    std::string path;  // "sfx/ui_click"
    double length = 0.0;
    double peak = 0.7;
    bool loop = false;
    double echo_delay = 0.0, echo_feedback = 0.0;
    double drive = 1.0;
    uint32_t seed = 1;
    std::vector<Layer> layers;

    // Sample count at `rate`.
    size_t frames(int rate) const;
    // The recipe written back in the source's form, variants resolved: a file
    // of it reads back as this recipe alone.
    std::string to_text() const;
};

class SoundRecipe {
  public:
    static constexpr int RATE = 22050;

    struct Parsed {
        bool ok = false;
        std::string error;  // "line N: ..."
        std::vector<Recipe> recipes;
    };
    // Variants are resolved against sounds defined above them.
    static Parsed parse(std::string_view text);
};

}  // namespace tools::sounds
