#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/node_ref.hpp"
#include "ui/med_window.hpp"

namespace engine {
class Button;
}

namespace hud {

class SettingsWindow;

// The match's pause menu: go on, open the settings, or leave (what leaving
// means is the match screen's). The match keeps running behind it.
class PauseMenu : public ui::MedWindow {
  public:
    explicit PauseMenu(bool na_cidade = false);

    // Opens the settings window over everything, hosted by this menu, unless
    // the one it opened is still open.
    void abrir_som();
    // The settings window it opened while that one is open, else null.
    SettingsWindow* settings() const;
    void fit_to(engine::Vector2 tela);

    engine::Button* botao_continuar() const { return continuar_; }
    engine::Button* botao_som() const { return som_; }
    engine::Button* botao_sair() const { return sair_; }

    engine::Signal<> continuar;
    engine::Signal<> sair;

  private:
    engine::Button* continuar_ = nullptr;
    engine::Button* som_ = nullptr;
    engine::Button* sair_ = nullptr;
    engine::NodeRef settings_;
};

}  // namespace hud
