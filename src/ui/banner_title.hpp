#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace engine {
class Label;
}

namespace ui {

// A wooden ribbon with swallow-tail ends behind a title; lets the pointer
// through. The ribbon is baked once per size.
class BannerTitle : public engine::Control {
  public:
    static constexpr float ALTURA_MIN = 84.0f;

    explicit BannerTitle(std::string name = "BannerTitle");

    const std::string& title() const { return title_; }
    void set_title(std::string t);
    // Made when the banner first enters the screen.
    engine::Label* label() const { return label_; }

  protected:
    void on_enter_tree() override;
    void on_draw(engine::DrawList& list) override;
    void on_resized() override { queue_redraw(); }

  private:
    // The ribbon at the origin, `tam` large (baked once per size).
    static void desenhar(engine::DrawList& list, engine::Vector2 tam);

    std::string title_;
    engine::Label* label_ = nullptr;
};

}  // namespace ui
