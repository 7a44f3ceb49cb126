/*
 * Turns one catalogue entry into a list of coloured text lines and builds a panel around them.
 * `lines` reads the item definition and, when a character is given, compares the requirements with
 * it; `setup` clears the panel and stacks the header, separator, those lines and the buttons.
 * `place_near` comes after `setup`, because `perto` works from the finished size. The static
 * helpers keep no state, so the comparison panel borrows the colours and the placement rule from
 * here.
 */
#include "game/hud/item_card.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/equipment.hpp"
#include "ui/texto_limpo.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using ui::UIKit;

namespace {

// A wrapping label needs a width to wrap against, so the minimum width is fixed and the minimum
// height stays zero, leaving the height to the text.
std::unique_ptr<engine::Label> rotulo(const std::string& text, int px, Color c, float largura) {
    auto l = UIKit::lbl(text, px, c, engine::HorizontalAlignment::Left, 4);
    l->set_autowrap(true);
    l->set_custom_minimum_size({largura, 0});
    return l;
}

}  // namespace

Color ItemCard::cor_normal() {
    return UIKit::cor("texto");
}
Color ItemCard::cor_vermelha() {
    return UIKit::lightened(UIKit::cor("hp"), 0.35f);
}
Color ItemCard::cor_info() {
    return UIKit::lightened(UIKit::cor("mana"), 0.45f);
}
Color ItemCard::cor_fraca() {
    return UIKit::lightened(UIKit::cor("metal_velho"), 0.55f);
}

ItemCard::ItemCard(std::string name) : PainelItem(std::move(name)) {}

// Works one character at a time, with `inicio` marking that the next letter starts a word. For
// example "dois_nomes" gives "Dois Nomes". Each underscore yields its own blank, so two in a row
// give two blanks.
std::string ItemCard::capitalizar(std::string_view key) {
    std::string out;
    bool inicio = true;
    for (char ch : key) {
        if (ch == '_') ch = ' ';
        if (ch == ' ') {
            inicio = true;
            out += ch;
            continue;
        }
        // The cast matters: `toupper` and `tolower` are undefined for negative values, which a
        // plain `char` may hold for bytes above 127.
        const auto u = static_cast<unsigned char>(ch);
        out += static_cast<char>(inicio ? std::toupper(u) : std::tolower(u));
        inicio = false;
    }
    return out;
}

std::string ItemCard::slot_name(std::string_view slot) {
    auto it = SLOT_NAMES.find(slot);
    return it == SLOT_NAMES.end() ? std::string(slot) : it->second;
}

// The order of the `add` calls is the order on the card. `who` may be null, so each use of it is
// guarded. Texts are formatted with `fmt::sprintf`, which takes the argument's real type, so `%d`
// is right for 64-bit values too.
std::vector<ItemCard::Line> ItemCard::lines(const std::string& id, const sim::Entity* who) {
    std::vector<Line> out;
    const sim::ItemDef d = sim::Equipment::item(id);
    if (d.empty()) return out;
    auto add = [&](std::string t, Color c) { out.push_back({std::move(t), c}); };

    // The slot decides how the same "defesa" value is worded: "Defesa" for weapons and shields,
    // "Armadura" for the remaining slots. A shield shows its line even at zero, while the others
    // need a positive value.
    const std::string slot = d.get_string("slot");
    if (slot == "arma") {
        if (d.get_int("ataque") > 0)
            add(fmt::sprintf("Ataque %d", d.get_int("ataque")), cor_normal());
        if (d.has("dano_max"))
            add(fmt::sprintf("Dano %d-%d", d.get_int("dano_min"), d.get_int("dano_max")),
                cor_normal());
        if (d.get_int("defesa") > 0)
            add(fmt::sprintf("Defesa %d", d.get_int("defesa")), cor_normal());
        // A missing "alcance" counts as 1, which is plain melee reach and adds no line; 2 or more
        // does.
        if (d.get_int("alcance", 1) > 1)
            add(fmt::sprintf("Alcance %d tiles", d.get_int("alcance")), cor_normal());
        if (d.get_int("maos", 1) == 2) add("Duas maos", cor_normal());
    } else if (slot == "mochila") {
        add(fmt::sprintf("Espacos: %d", d.get_int("capacidade", 24)), cor_normal());
    } else if (slot == "escudo") {
        add(fmt::sprintf("Defesa %d", d.get_int("defesa")), cor_normal());
    } else if (d.get_int("defesa") > 0) {
        add(fmt::sprintf("Armadura %d", d.get_int("defesa")), cor_normal());
    }

    const int64_t nivel = d.get_int("nivel");
    // Equal levels pass: with a requirement of 8, a level 7 character sees red and a level 8 one
    // the normal colour. Without a character nothing turns red.
    if (nivel > 0)
        add(fmt::sprintf("Nivel %d", nivel),
            who && who->level < nivel ? cor_vermelha() : cor_normal());

    const engine::Array voc = d.get_array("vocacoes");
    if (!voc.empty()) {
        std::string t = "Vocacao: ";
        // One matching vocation is enough. The raw key is compared with the character's type
        // before `capitalizar` changes it for display, so the match does not depend on the
        // displayed spelling.
        bool serve = false;
        for (size_t i = 0; i < voc.size(); ++i) {
            const std::string v = voc[i].as_string();
            if (who && v == who->type) serve = true;
            t += (i ? ", " : "") + capitalizar(v);
        }
        add(ui::texto_limpo(t, 120), who && !serve ? cor_vermelha() : cor_normal());
    }

    for (const auto& [k, v] : d.get_dict("elementos"))
        add(ui::texto_limpo(fmt::sprintf("Dano de %s +%d", k.as_string(), v.as_int()), 80),
            cor_info());
    // The doubled percent sign prints one, so a value of 10 ends in "10%".
    for (const auto& [k, v] : d.get_dict("absorve"))
        add(ui::texto_limpo(fmt::sprintf("Resiste %s %d%%", k.as_string(), v.as_int()), 80),
            cor_info());
    // `%+d` writes the sign itself, so a penalty of 2 reads "-2" and a bonus "+2".
    for (const auto& [k, v] : d.get_dict("habilidades"))
        add(ui::texto_limpo(fmt::sprintf("%s %+d", capitalizar(k.as_string()), v.as_int()), 80),
            cor_info());
    const std::string atributos = d.get_string("atributos");
    if (!atributos.empty()) add(ui::texto_limpo(atributos, 200), cor_info());

    const double peso = d.get_float("peso");
    if (peso > 0) add(fmt::sprintf("Peso %.1f oz", peso), cor_fraca());

    const int64_t compra = d.get_int("compra"), venda = d.get_int("venda");
    // Both prices share one line, and the two blanks go in only after a purchase price: 50 and 20
    // give "Compra 50 gp  Vende 20 gp", a sale price alone "Vende 20 gp".
    if (compra > 0 || venda > 0) {
        std::string t;
        if (compra > 0) t = fmt::sprintf("Compra %d gp", compra);
        if (venda > 0) t += (t.empty() ? "" : "  ") + fmt::sprintf("Vende %d gp", venda);
        add(t, cor_fraca());
    }

    if (who) {
        // The refusal comes last. The reason "item" adds no line, a reason found in `MOTIVOS` gets
        // its sentence, and any other is shown as its own key, so a new reason still appears
        // before it has a text.
        const std::string motivo = sim::Equipment::why_not(*who, id);
        if (!motivo.empty() && motivo != "item") {
            auto it = MOTIVOS.find(motivo);
            add(it == MOTIVOS.end() ? ui::texto_limpo(motivo) : it->second, cor_vermelha());
        }
    }
    return out;
}

ItemCard* ItemCard::setup(const std::string& id, const sim::Entity* who,
                          const std::vector<ButtonSpec>& buttons, float width) {
    // The old content goes first, so that a second call replaces the card's content instead of
    // adding below it.
    for (engine::Node* c : children()) {
        remove_child(c);
    }
    // Both styles use the same margins, so an embedded card keeps its inner spacing and loses only
    // background and border.
    if (plano) {
        set_style_box(UIKit::margins(UIKit::box(Color(0, 0, 0, 0), 0), 14, 10, 14, 10));
    } else {
        set_style_box(UIKit::margins(UIKit::box(UIKit::cor("pedra_escura").with_alpha(0.98f), 6,
                                                UIKit::cor("ouro_escuro"), 2),
                                     14, 10, 14, 10));
    }
    set_custom_minimum_size({width, 0});

    const sim::ItemDef d = sim::Equipment::item(id);
    auto* col = make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(4);

    auto* cabeca = col->make_child<engine::HBoxContainer>("Cabeca");
    cabeca->set_separation(12);
    auto* icone = cabeca->make_child<engine::TextureRect>("Icone");
    // The fixed size together with `IgnoreSize` keeps the icon's place at 64 by 64 whatever the
    // picture's own size, and also when `icon_of` finds none.
    icone->set_custom_minimum_size({64, 64});
    icone->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    icone->set_stretch_mode(engine::TextureRect::StretchMode::KeepAspectCentered);
    icone->set_texture_filter(engine::TextureFilter::NEAREST);
    icone->set_texture(InventoryWindow::icon_of(id));
    icone->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);

    auto* nomes = cabeca->make_child<engine::VBoxContainer>("Nomes");
    nomes->set_separation(2);
    nomes->set_size_flags_horizontal(engine::SIZE_FILL);
    nomes->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    // An id the catalogue lacks is used as the title itself, while the subtitle and the lines stay
    // empty.
    auto titulo = UIKit::titulo(ui::texto_limpo(d.get_string("nome", id)), 24,
                                UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 4);
    titulo->set_name("Titulo");
    titulo->set_autowrap(true);
    // The title gets what the icon, gap and margins leave: 220 at the default width of 330. The
    // floor of 40 takes over below a width of 150.
    titulo->set_custom_minimum_size({std::max(width - 110.0f, 40.0f), 0});
    nomes->add(std::move(titulo));
    std::string sub;
    if (!d.empty()) {
        sub = slot_name(d.get_string("slot"));
        const std::string classe = d.get_string("classe");
        if (!classe.empty()) {
            auto it = CLASSE_NAMES.find(classe);
            sub += " - " + (it == CLASSE_NAMES.end() ? classe : it->second);
        }
    }
    auto subtitulo = UIKit::lbl(ui::texto_limpo(sub), 17, UIKit::cor("ferro"),
                                engine::HorizontalAlignment::Left, 3);
    subtitulo->set_name("Subtitulo");
    nomes->add(std::move(subtitulo));

    auto* linha = col->make_child<engine::ColorRect>("Separador");
    linha->set_color(UIKit::cor("ouro_escuro").with_alpha(0.8f));
    linha->set_custom_minimum_size({0, 2});

    auto* corpo = col->make_child<engine::VBoxContainer>("Linhas");
    corpo->set_separation(1);
    for (const Line& l : lines(id, who)) corpo->add(rotulo(l.t, 19, l.c, width - 30.0f));

    if (!buttons.empty()) col->add(UIKit::spacer(4));
    botoes(col, buttons, 12);
    set_size({});
    return this;
}

// On a 1280 by 720 screen with `gap` 20 and `flip` 14, a 300 by 200 card at pointer (1000, 600)
// would end at x 1320, past 1274, so x becomes 686; its bottom would reach 818, past 714, so y
// becomes 514. The clamps to 6 run last, so a card larger than the screen keeps its top-left
// corner visible and overflows at the right or bottom.
Vector2 ItemCard::perto(Vector2 size, Vector2 pointer, Vector2 screen, float gap, float flip) {
    Vector2 at = pointer + Vector2{gap, 18};
    if (at.x + size.x > screen.x - 6) at.x = pointer.x - size.x - flip;
    if (at.y + size.y > screen.y - 6) at.y = screen.y - size.y - 6;
    at.x = std::max(at.x, 6.0f);
    at.y = std::max(at.y, 6.0f);
    return at;
}

// The size is reset before `size()` is read, since `perto` decides on flipping and pushing up from
// that value.
void ItemCard::place_near(Vector2 pointer, Vector2 screen) {
    set_size({});
    set_position(perto(size(), pointer, screen, 20, 14));
}

}  // namespace hud
