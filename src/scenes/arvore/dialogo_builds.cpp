/*
 * Shows the builds it is given as rows of a scrolling list, in the order received. Rows of the
 * class being edited stand out and can be applied, while the others can only be viewed. Every
 * button just forwards to the `ArvoreScreen`, which does the actual work, so the screen has to
 * outlive this dialog.
 */
#include "scenes/arvore/dialogo_builds.hpp"

#include <fmt/printf.h>

#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/world/conta.hpp"
#include "scenes/arvore/arvore_edicao.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using ui::UIKit;

// Slots are looked up by the text keys "1" to "6", so the names come out in slot order whatever
// the record's order. Empty slots leave no gap: spells A in "1" and B in "3" with keystone K give
// "Magias: A, B  |  Marco: K".
std::string DialogoBuilds::linha_magias(const BuildRecord& b) {
    std::string magias;
    const engine::Dictionary slots = b.get_dict("slots");
    for (int n = 1; n <= 6; ++n) {
        std::string s = slots.get_string(std::to_string(n));
        if (s.empty()) continue;
        magias += (magias.empty() ? "" : ", ") + ArvoreEdicao::nome_magia(s);
    }
    std::string marco = b.get_string("keystone");
    return fmt::sprintf("Magias: %s%s", magias, marco.empty() ? "" : "  |  Marco: " + marco);
}

DialogoBuilds::DialogoBuilds(ArvoreScreen& tela, std::vector<BuildRecord> builds)
    : DialogoArvore("DialogoBuilds", 0.7f) {
    recuada(60, 40);
    engine::Button* fechar = nullptr;
    cabecalho("BUILDS SUGERIDAS", &fechar);
    // `cabecalho` must have run by now, since it is what fills `fechar`.
    fechar->pressed.connect([&tela] { tela.fechar_dialogo(); });

    auto* rolagem = caixa()->make_child<engine::ScrollContainer>("Rolagem");
    rolagem->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    auto* lista = rolagem->make_child<engine::VBoxContainer>("Lista");
    lista->set_separation(10);
    // Rows get the full width of the scroll area, so the text column can stretch and the buttons
    // line up at the right.
    lista->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);

    // Read once: the rows keep the marking they got here, even if the edited class were to change
    // while the dialog is open.
    const std::string cls = tela.edicao().cls;
    for (const BuildRecord& b : builds) {
        const bool minha = b.get_string("classe") == cls;
        auto* linha = lista->make_child<engine::PanelContainer>("Build");
        linha->set_style_box(
            UIKit::margins(UIKit::box(Color(0, 0, 0, 0.3f), 8,
                                      UIKit::cor(minha ? "ouro_escuro" : "pedra_clara"), 1),
                           14, 8, 14, 8));
        auto* fila = linha->make_child<engine::HBoxContainer>("Fila");
        fila->set_separation(12);
        auto* textos = fila->make_child<engine::VBoxContainer>("Textos");
        textos->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        std::string titulo =
            fmt::sprintf("%s  (%s, %d pts)", b.get_string("nome"),
                         world::Conta::nome(b.get_string("classe")), b.get_int("pontos", 0));
        engine::Label* t = textos->add(
            UIKit::titulo(titulo, 20, minha ? UIKit::cor("ouro_brilho") : UIKit::cor("ferro"),
                          engine::HorizontalAlignment::Left, 4));
        t->set_name("Titulo");
        engine::Label* m = textos->add(
            UIKit::lbl(linha_magias(b), 15, UIKit::TEXTO, engine::HorizontalAlignment::Left, 3));
        m->set_name("Magias");
        m->set_autowrap(true);
        engine::Button* ver = fila->add(UIKit::make_button("madeira", "SM", "Ver"));
        ver->set_name("Ver");
        engine::Button* aplicar = fila->add(UIKit::make_button("ouro", "SM", "Aplicar"));
        aplicar->set_name("Aplicar");
        // A build of another class stays listed with "Ver" active; the tooltip below tells the
        // player why "Aplicar" is off.
        aplicar->set_disabled(!minha);
        aplicar->set_tooltip_text(
            minha ? "Aloca os nos da build (ate onde os pontos dao) e equipa as magias"
                  : "Build de outra classe: so para ver");
        // Both handlers copy `b`, because it refers into `builds`, a constructor parameter that no
        // longer exists when a button is pressed. Capturing it by reference would leave it
        // dangling.
        ver->pressed.connect([&tela, b] { tela.ver_build(b); });
        aplicar->pressed.connect([&tela, b] { tela.aplicar_build(b); });
    }
}

}  // namespace scenes
