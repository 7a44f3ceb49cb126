#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.hpp"
#include "ui/com_cooldown.hpp"
#include "ui/escolhivel.hpp"

namespace engine {
class Texture;
}

namespace ui {

// The square item slot of the inventory, the shop and the lobby: an icon, a
// stack count, a red hint while something may be dropped on it and a
// cooldown shade. Clicking it plays the interface's select sound.
class MedSlot : public ComCooldown<engine::Control>, public Escolhivel {
  public:
    static constexpr float LADO_MIN = 72.0f;

    explicit MedSlot(std::string name = "MedSlot");

    const std::shared_ptr<engine::Texture>& icon() const { return icon_; }
    void set_icon(std::shared_ptr<engine::Texture> icon);
    int count() const { return count_; }
    void set_count(int n);
    // Set directly: the caller asks for the redraw.
    bool drop_hint = false;

    // The shaded sector for `frac` (time left over total) of the circle at
    // `centre`: the centre, then the arc clockwise, ending at 12 o'clock.
    static std::vector<engine::Vector2> pie(engine::Vector2 centre, float radius, float frac);

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    std::shared_ptr<engine::Texture> icon_;
    int count_ = 0;
};

}  // namespace ui
