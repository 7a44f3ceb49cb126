/*
 * Builds the button row and handles the pointer and size for the panels derived from it. A press
 * travels from the button through a lambda to the panel's own signal, carrying the button's code.
 */
#include "game/hud/painel_item.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

void PainelItem::deixar_passar(engine::Node* n) {
    if (auto* c = dynamic_cast<engine::Control*>(n))
        c->set_mouse_filter(engine::MouseFilter::Ignore);
    for (engine::Node* f : n->children()) deixar_passar(f);
}

void PainelItem::botoes(engine::Container* col, const std::vector<ButtonSpec>& buttons, float sep) {
    // The walk reaches just the nodes present now, so call this after the rest of the content is
    // built.
    if (buttons.empty()) {
        deixar_passar(this);
        return;
    }
    auto* fila = col->make_child<engine::HBoxContainer>("Botoes");
    fila->set_separation(sep);
    fila->set_alignment(engine::BoxContainer::Alignment::Center);
    for (const ButtonSpec& b : buttons) {
        auto* botao = fila->add(ui::UIKit::make_button(b.style, "MD", b.label));
        botao->set_name("Botao_" + b.code);
        // The code is copied into the lambda because the list belongs to the caller.
        botao->pressed.connect(*this, [this, code = b.code] { acao.emit(code); });
    }
    set_mouse_filter(engine::MouseFilter::Stop);
}

void PainelItem::on_enter_tree() {
    engine::PanelContainer::on_enter_tree();
    if (!is_set_as_top_level()) return;
    // Entering the tree again must not connect a second time.
    if (!seguindo_) {
        seguindo_ = true;
        minimum_size_changed.connect(*this, [this] { seguir_conteudo(); });
    }
    // Wrapped lines know their height only once laid out at their width.
    call_deferred([ref = ref()] {
        // The panel may be gone when the deferred call runs, hence the reference.
        if (auto* c = ref.get_as<PainelItem>()) c->seguir_conteudo();
    });
}

void PainelItem::seguir_conteudo() {
    set_size({});
}

}  // namespace hud
