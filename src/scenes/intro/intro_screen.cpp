/*
 * Plays the prologue as a child scene and, on its end signal, stores a flag in the account and
 * asks the router for the lobby.
 */
#include "scenes/intro/intro_screen.hpp"

#include "game/intro/intro_cena.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_router.hpp"

namespace scenes {

IntroScreen::IntroScreen() : engine::Control("IntroScreen") {
    set_anchors_preset(engine::LayoutPreset::FullRect);
    set_mouse_filter(engine::MouseFilter::Ignore);
    cena_ = make_child<intro::IntroCena>();
    cena_->terminou.connect(*this, [this](bool) { terminar(); });
}

void IntroScreen::terminar() {
    // The flag is stored before the screen change is asked for; a missing service skips only its
    // own step.
    if (ui::ServicoConta* conta = ui::ServicoConta::de(*this)) conta->set_flag(FLAG, true);
    if (ui::ServicoRouter* router = ui::ServicoRouter::de(*this))
        router->go_to(ui::ServicoRouter::LOBBY_SCENE);
}

}  // namespace scenes
