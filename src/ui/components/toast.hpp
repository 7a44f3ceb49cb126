#pragma once

#include <memory>
#include <string>

#include "engine/ui/control.hpp"
#include "ui/mostra_mensagem.hpp"

namespace engine {
class Label;
class PanelContainer;
class Tween;
}  // namespace engine

namespace ui {

// A short message near the bottom centre of its parent: fades in, stays for
// a moment, fades out. Joins the node group "toast" when it enters the tree,
// so any code can send it a message without knowing the screen. Every
// pointer event goes through it.
class Toast : public engine::Control, public MostraMensagem {
  public:
    static constexpr double ENTRADA_S = 0.15;
    static constexpr double SAIDA_S = 0.3;
    // Gap between the panel's bottom edge and the bottom of the layer.
    static constexpr float ALTURA = 220.0f;

    Toast();

    // The text at once; fades in from the current opacity, holds `seconds`,
    // fades out. A new message replaces the running one.
    void show_message(const std::string& text, double seconds = SEGUNDOS_PADRAO) override;

    engine::PanelContainer& painel() const { return *painel_; }
    engine::Label& texto() const { return *texto_; }

  protected:
    void on_enter_tree() override;

  private:
    engine::PanelContainer* painel_ = nullptr;
    engine::Label* texto_ = nullptr;
    std::shared_ptr<engine::Tween> fade_;
};

}  // namespace ui
