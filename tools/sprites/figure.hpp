#pragma once

#include <string>
#include <string_view>

#include "sprites/painter.hpp"

namespace tools::sprites {

// How a body stands in one frame: facing 0 south, 1 north, 2 east, 3 west;
// `walk` the step of the four-frame walk (-1 standing); `bob` how many pixels
// the breath lowers the upper body; `seated` for a rider.
struct Pose {
    int facing = 0;
    int walk = -1;
    int bob = 0;
    bool seated = false;
};

// A person or a humanoid monster, described by the keys of a text line (see
// set()). Sizes are for a body `height` pixels tall from the soles to the top of
// the head.
struct Figure {
    enum class Hair { NONE, SHORT, LONG, HOOD, HAT, SPIKY };
    enum class Weapon { NONE, SWORD, AXE, STAFF, BOW, CLUB, DAGGER };

    double height = 40, girth = 1.0, headsize = 1.0;
    bool female = false, robe = false, tusks = false, ears = false, beard = false;
    bool bull = false, skull = false, hunch = false, bones = false;
    Hair hair = Hair::SHORT;
    Weapon weapon = Weapon::NONE;
    Material skin = Material::of(0xE0A878), hair_m = Material::of(0x6A4426);
    Material torso = Material::of(0x7A5A3A), legs = Material::of(0x4A3A2C);
    Material feet = Material::of(0x3A2414), metal = Material::of(0xA8A8A8);
    Material wood = Material::of(0x7A5030);
    Material belt, cape, pauldrons, helmet, horns, plume, crown, shield, orb;
    bool has_belt = false, has_cape = false, has_pauldrons = false, has_helmet = false;
    bool has_horns = false, has_plume = false, has_crown = false, has_shield = false;
    bool has_orb = false;
    uint32_t eyes = 0x1A1410;
    bool glow = false;  // eyes shine instead of showing a face

    // Applies one key of a description ("height=44", "robe", "torso=7a5a3a",
    // "torso=@body" for an outfit part); false with `error` set on a bad key or
    // value.
    bool set(std::string_view key, std::string_view value, std::string& error);

    // Paints the figure into the painter's cell with its feet at (fx, fy).
    void paint(Painter& p, double fx, double fy, const Pose& pose) const;
};

}  // namespace tools::sprites
