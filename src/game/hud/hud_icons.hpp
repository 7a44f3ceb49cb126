#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Texture;
}

namespace hud {

// Where the skill and potion pictures of the HUD, the talent tree and the
// character screen come from. Files are looked up once for the whole run
// (a missing one too); flasks are drawn once per kind.
class HudIcons {
  public:
    static constexpr int FLASK_SIDE = 32;

    // The class's own picture of the slot, else the life flask for healing
    // skills, else the slot's general picture; null when there is none.
    static std::shared_ptr<engine::Texture> skill(int slot, std::string_view cls = "knight",
                                                  std::string_view kind = "");
    // A drawn potion: red for kind 1 (life), blue otherwise (mana).
    static std::shared_ptr<engine::Texture> flask(int kind);
};

}  // namespace hud
