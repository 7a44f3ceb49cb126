#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace hud {

// The round face of a party row: the member's portrait, or the first letter
// of the name when there is none.
class PartyFace : public engine::Control {
  public:
    static constexpr float SIDE = 44.0f;

    PartyFace(int avatar, std::string member_name);

    int avatar() const { return avatar_; }
    // The letter drawn without a portrait.
    const std::string& initial() const { return initial_; }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    int avatar_;
    std::string initial_;
};

}  // namespace hud
