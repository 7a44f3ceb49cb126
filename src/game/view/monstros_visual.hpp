#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/view/monstro_visual_def.hpp"

namespace engine {
class Texture;
}

namespace view {

// The per-creature visual table: sounds, corpse images and blood colours.
// Read once, on first use; a missing file or one that is not a JSON object
// gives an empty table for the rest of the run (no creature sounds, no corpse
// images, default blood).
class MonstrosVisual {
  public:
    static constexpr const char* PATH = "data/monstros_visual.json";
    static constexpr const char* ASSETS = "assets/";

    // Blood colours by kind; any other kind is "blood".
    static inline const std::map<std::string, engine::Color, std::less<>> SANGUE = {
        {"blood", {0.55f, 0.05f, 0.05f, 0.8f}},   {"venom", {0.28f, 0.62f, 0.12f, 0.8f}},
        {"undead", {0.78f, 0.74f, 0.62f, 0.7f}},  {"fire", {0.95f, 0.45f, 0.1f, 0.8f}},
        {"energy", {0.35f, 0.55f, 0.98f, 0.75f}}, {"ink", {0.08f, 0.08f, 0.14f, 0.85f}},
    };

    // The entry of `type`, or an empty one.
    static MonstroVisualDef info(std::string_view type);
    // The sound of `moment` ("death", "atk", "hurt"), or "".
    static std::string som(std::string_view type, std::string_view moment);
    // The corpse image, or none (no image named, a name that is not a plain
    // path below assets/, or a missing file).
    static std::shared_ptr<engine::Texture> cadaver(std::string_view type);
    static engine::Color cor_sangue(std::string_view type);

    // An entry as the file gives it; wrong types read as missing.
    static MonstroVisualDef from(const engine::Dictionary& d);
    // A path below assets/ made only of plain names ("a-z 0-9 _ -") ending in ".png".
    static bool img_valida(std::string_view img);
    // Forgets the table (the game data changed).
    static void reset();
};

}  // namespace view
