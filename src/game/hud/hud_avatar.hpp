#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/control.hpp"

namespace hud {

// The round portrait of the local player with its level badge: the account's
// portrait when there is one, else a drawn helmet. Takes no pointer input.
class HudAvatar : public engine::Control {
  public:
    static constexpr float SIDE = 88.0f;

    explicit HudAvatar(std::string name = "Avatar");

    bool show_level() const { return show_level_; }
    void set_show_level(bool on);
    int64_t level() const { return level_; }
    void set_level(int64_t level);

  protected:
    void on_draw(engine::DrawList& list) override;
    void on_resized() override { queue_redraw(); }

  private:
    bool show_level_ = true;
    int64_t level_ = 1;
};

}  // namespace hud
