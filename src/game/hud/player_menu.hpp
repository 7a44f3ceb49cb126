#pragma once

#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "ui/med_panel.hpp"

namespace hud {

// The pop-up of actions on another player, opened by a click on that player.
// It lives until a choice, a press anywhere outside it (which still reaches
// what lies below) or the "menu" action.
class PlayerMenu : public ui::MedPanel {
  public:
    // Room kept between the menu and the screen's edges, and from the point.
    static constexpr float MARGEM = 4.0f;
    static constexpr float AFASTAMENTO = 8.0f;

    PlayerMenu();

    PlayerMenu& setup(const std::string& jogador);
    // Places the top-left corner beside `ponto`, inside the screen, one frame
    // after the call (when the menu's size is known).
    void posicionar(engine::Vector2 ponto, engine::Vector2 tela);
    // Where a menu of size `tamanho` goes for that point and screen.
    static engine::Vector2 canto(engine::Vector2 ponto, engine::Vector2 tamanho,
                                 engine::Vector2 tela);

    const std::string& jogador() const { return jogador_; }

    // "seguir", "grupo", "trade" or "vip", and the player's name.
    engine::Signal<const std::string&, const std::string&> acao;

  protected:
    bool on_input(const engine::InputEvent& ev) override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    static engine::Task<void> posicionar_depois(engine::NodeRef menu, engine::Vector2 ponto,
                                                engine::Vector2 tela);
    void fechar();

    std::string jogador_;
};

}  // namespace hud
