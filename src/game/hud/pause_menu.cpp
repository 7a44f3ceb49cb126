/*
 * Builds a column of three buttons and turns their presses into signals, except for the settings
 * button, which opens a window from here. The city flag changes only the label of the leave
 * button.
 */
#include "game/hud/pause_menu.hpp"

#include <memory>

#include "engine/ui/button.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/settings_window.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using ui::UIKit;

PauseMenu::PauseMenu(bool na_cidade) : ui::MedWindow("PauseMenu") {
    set_titulo("Pausa");
    auto* col = content()->make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(14);
    col->set_custom_minimum_size({420, 0});
    auto botao = [col](const char* nome, const char* variante, const char* texto) {
        auto b = UIKit::make_button(variante, "LG", texto);
        b->set_name(nome);
        return col->add(std::move(b));
    };
    continuar_ = botao("Continuar", "esmeralda", "Continuar");
    som_ = botao("Som", "pedra", "Configuracoes de som");
    sair_ = botao("Sair", "sangue", na_cidade ? "Voltar ao lobby" : "Voltar ao mapa");
    continuar_->pressed.connect(*this, [this] { continuar.emit(); });
    som_->pressed.connect(*this, [this] { abrir_som(); });
    sair_->pressed.connect(*this, [this] { sair.emit(); });
    // Closing the window by its own signal counts as going on, so the owner has one signal to
    // handle for both.
    fechar.connect(*this, [this] { continuar.emit(); });
}

SettingsWindow* PauseMenu::settings() const {
    auto* w = settings_.get_as<SettingsWindow>();
    // The reference may outlive the window it points to; a window outside the tree also counts as
    // closed, which lets the next press open a new one.
    return w && w->is_inside_tree() ? w : nullptr;
}

void PauseMenu::abrir_som() {
    if (settings()) return;
    SettingsWindow* w = SettingsWindow::abrir(*this);
    // Opening can fail with null, and then an empty reference is stored.
    settings_ = w ? w->ref() : engine::NodeRef();
}

void PauseMenu::fit_to(engine::Vector2 tela) {
    ui::MedWindow::fit_to(tela, {0.96f, 0.94f});
}

}  // namespace hud
