/*
 * Builds the grid of spell tiles: it gathers the known ids, works out their share for the title,
 * then makes one button per catalogue entry in id order. A known spell's button leads to that
 * spell, while an unknown one shows no more than its tags. The click handlers hold the screen by
 * reference, so the screen must outlive the dialog.
 */
#include "scenes/arvore/dialogo_grimorio.hpp"

#include <fmt/printf.h>

#include <algorithm>

#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/tree_logic.hpp"
#include "scenes/arvore/arvore_edicao.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "ui/components/spell_icons.hpp"
#include "ui/servico_conta.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using ui::UIKit;

namespace {

// Takes at most `max` tags from the front: {"a", "b", "c"} with max 2 gives "a, b", and an empty
// list gives an empty text.
std::string juntar(const engine::Array& tags, size_t max) {
    std::string out;
    for (size_t i = 0; i < tags.size() && i < max; ++i)
        out += (i ? ", " : "") + tags[i].as_string();
    return out;
}

}  // namespace

// An unlocked spell is appended only when the grimoire did not list it, so one found in both
// places counts once. Without an account service the list comes from the nodes alone.
std::vector<std::string> DialogoGrimorio::conhecidas(ArvoreScreen& tela) {
    std::vector<std::string> out;
    if (auto* conta = ui::ServicoConta::de(tela)) {
        out = sim::TreeLogic::ids_of(conta->grimorio().get("magias"));
    }
    for (const std::string& s : sim::TreeLogic::unlocked_spells(tela.edicao().nos())) {
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

DialogoGrimorio::DialogoGrimorio(ArvoreScreen& tela) : DialogoArvore("DialogoGrimorio", 0.7f) {
    recuada(40, 30);
    const std::vector<std::string> sabidas = conhecidas(tela);
    const engine::Dictionary& catalogo = sim::Spells::magias();
    // May be zero, so the percentage divides by at least 1. With 30 known of 120, 100 * 30 / 120
    // gives 25; fractions are cut off.
    const size_t total = catalogo.size();
    // Spells the catalogue no longer has may sit in the grimoire: the share
    // never goes past the whole.
    int pct = std::min(100, static_cast<int>(100 * sabidas.size() / std::max<size_t>(1, total)));
    // Set by `cabecalho` through the pointer, so the header must be made before the signal is
    // connected.
    engine::Button* fechar = nullptr;
    cabecalho(fmt::sprintf("GRIMORIO  %d / %d magias  (%d%%)", sabidas.size(), total, pct),
              &fechar);
    fechar->pressed.connect([&tela] { tela.fechar_dialogo(); });

    auto* rolagem = caixa()->make_child<engine::ScrollContainer>("Rolagem");
    rolagem->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    auto* grade = rolagem->make_child<engine::GridContainer>("Grade");
    grade->set_columns(COLUNAS);
    grade->set_h_separation(10);
    grade->set_v_separation(10);
    grade->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);

    // Sorted so that the order of the tiles does not hang on the catalogue's own order.
    std::vector<std::string> ids;
    for (const auto& [k, v] : catalogo) ids.push_back(k.as_string());
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        const engine::Dictionary def = catalogo.get_dict(id);
        const bool sabida = std::find(sabidas.begin(), sabidas.end(), id) != sabidas.end();
        engine::Button* b = nullptr;
        if (sabida) {
            b = grade->add(UIKit::make_button("ouro", "SM", "  " + ArvoreEdicao::nome_magia(id)));
            b->set_icon(ui::SpellIcons::of(def));
            b->set_tooltip_text(def.get_string("desc"));
            // `id` is captured by value: the list it refers to ends with the constructor.
            b->pressed.connect([&tela, id] { tela.ir_para_magia(id); });
        } else {
            // Two tags fit the tile; the tooltip lists them all.
            const engine::Array tags = def.get_array("tags");
            b = grade->add(
                UIKit::make_button("pedra", "SM", fmt::sprintf("  ???  (%s)", juntar(tags, 2))));
            b->set_modulate(Color(0.7f, 0.7f, 0.7f, 1));
            b->set_tooltip_text(
                fmt::sprintf("Magia ainda nao descoberta. Dica: %s", juntar(tags, tags.size())));
        }
        b->set_name(id);
        b->set_custom_minimum_size({0, ALTURA_TILE});
        b->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        b->set_font_size(16);
    }
}

}  // namespace scenes
