#pragma once

#include <string>
#include <string_view>

#include "sprites/figure.hpp"

namespace tools::sprites {

// A creature that is not built like a person: four-legged beasts (wolf,
// horse, dragon), a bird and a floating spirit, described by text keys.
struct Beast {
    enum class Kind { WOLF, HORSE, DRAGON, BIRD, WISP };

    Kind kind = Kind::WOLF;
    double size = 40;  // body length of a beast, height of a bird or spirit
    Material coat = Material::of(0x7A7670), belly = Material::of(0xB8B0A0);
    Material mane = Material::of(0x3A3430), horns = Material::of(0xE8E0C8);
    Material saddle = Material::of(0x6B4426);
    bool has_saddle = false;
    uint32_t eyes = 0xF0D488;

    bool set(std::string_view key, std::string_view value, std::string& error);
    // Feet at (fx, fy); `pose.walk` steps, `pose.bob` breathes (or flaps).
    void paint(Painter& p, double fx, double fy, const Pose& pose) const;
    // Height above the feet of the saddle a rider sits on (horses).
    double saddle_height() const { return 25 * size / 40.0; }
};

}  // namespace tools::sprites
