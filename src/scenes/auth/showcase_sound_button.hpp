#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace scenes {

// The small speaker in the corner of the sign-in showcase: cream, outlined in
// dark, with a red cross beside it while muted and two sound waves while not.
// A left press asks for the other state; the owner decides and calls
// `set_mudo`.
class ShowcaseSoundButton : public engine::Control {
  public:
    static constexpr float LADO = 40.0f;
    static constexpr engine::Color CREME{0.95f, 0.91f, 0.82f, 1.0f};
    static constexpr engine::Color ESCURO{0.07f, 0.05f, 0.03f, 1.0f};
    static constexpr engine::Color CRUZ{0.9f, 0.2f, 0.17f, 1.0f};

    ShowcaseSoundButton();

    bool mudo() const { return mudo_; }
    void set_mudo(bool on);

    engine::Signal<> alternar;

  protected:
    engine::Vector2 get_minimum_size() const override { return {LADO, LADO}; }
    bool on_gui_input(const engine::InputEvent& ev) override;
    void on_draw(engine::DrawList& list) override;

  private:
    bool mudo_ = true;
};

}  // namespace scenes
