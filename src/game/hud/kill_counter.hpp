#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/control.hpp"

namespace hud {

// The stage's kill counter: a drawn skull and "kills/total".
class KillCounter : public engine::Control {
  public:
    static constexpr float WIDTH = 88.0f;
    static constexpr float HEIGHT = 30.0f;

    explicit KillCounter(std::string name = "ProgressoFase");

    void set_progress(int64_t kills, int64_t total);
    const std::string& text() const { return text_; }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    std::string text_ = "0/0";
};

}  // namespace hud
