/*
 * Shows an item card beside the card of the equipped item, with the attack and defence differences
 * below, or a single card when there is nothing to compare. `setup` rebuilds the whole panel and
 * records in `comparando_` which layout it chose. The inner cards are flat `ItemCard`s without
 * buttons; frame and buttons belong to this panel. `place_near` follows `setup` and shares the
 * card's placement rule.
 */
#include "game/hud/item_compare.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <memory>

#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/sim/equipment.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using engine::Vector2;
using ui::UIKit;

ItemCompare::ItemCompare(std::string name) : PainelItem(std::move(name)) {}

// Each difference is new minus equipped, and equal values add no line. The defence label follows
// the new item's slot, using the same wording as the card.
std::vector<ItemCard::Line> ItemCompare::diferencas(const std::string& id,
                                                    const std::string& equipped) {
    const sim::ItemDef novo = sim::Equipment::item(id);
    const sim::ItemDef velho = sim::Equipment::item(equipped);
    const std::string slot = novo.get_string("slot");
    const char* defesa = slot == "arma" || slot == "escudo" ? "Defesa" : "Armadura";
    std::vector<ItemCard::Line> out;
    for (auto [chave, nome] : {std::pair<const char*, const char*>{"ataque", "Ataque"},
                               std::pair<const char*, const char*>{"defesa", defesa}}) {
        const int64_t d = novo.get_int(chave) - velho.get_int(chave);
        if (d == 0) continue;
        const Color c =
            d > 0 ? UIKit::lightened(UIKit::cor("xp"), 0.35f) : ItemCard::cor_vermelha();
        // Only a gain needs its plus added, since `%d` already prints the minus: going from 14 to
        // 20 attack gives "Ataque +6", the reverse "Ataque -6".
        out.push_back({fmt::sprintf("%s %s%d", nome, d > 0 ? "+" : "", d), c});
    }
    return out;
}

ItemCompare* ItemCompare::setup(const std::string& id, const std::string& equipped,
                                const sim::Entity* who, const std::vector<ButtonSpec>& buttons,
                                bool so_um, float width) {
    for (engine::Node* c : children()) remove_child(c);
    set_style_box(UIKit::margins(UIKit::box(UIKit::cor("pedra_escura").with_alpha(0.97f), 6,
                                            UIKit::cor("ouro_escuro"), 2, true),
                                 12, 10, 12, 12));
    auto* col = make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(8);

    // `plano` is set before the inner `setup`, which picks the style box from it. Both cards get
    // the same `who`, so the equipped item also shows its requirements against that character.
    auto carta = [&](engine::Node* onde, const std::string& item) {
        auto c = std::make_unique<ItemCard>("Carta");
        c->plano = true;
        c->setup(item, who, {}, width);
        return onde->add(std::move(c));
    };

    // An item is not compared with itself, so opening the equipped one gives a single card even
    // when `so_um` is false.
    comparando_ = !so_um && id != equipped;
    if (comparando_) {
        auto* fila = col->make_child<engine::HBoxContainer>("Cartas");
        fila->set_separation(12);
        // Both columns carry a heading of the same size, so the two cards start level with each
        // other.
        auto coluna = [&](const char* nome, const char* titulo, Color cor) {
            auto* v = fila->make_child<engine::VBoxContainer>(nome);
            v->set_separation(4);
            auto t = UIKit::lbl(titulo, 20, cor, engine::HorizontalAlignment::Center, 4);
            t->set_name("Titulo");
            v->add(std::move(t));
            return v;
        };
        auto* esq = coluna("Equipado", "Equipado", UIKit::cor("ouro"));
        if (equipped.empty()) {
            auto* vazio = esq->make_child<engine::PanelContainer>("Vazio");
            vazio->set_style_box(UIKit::box(Color(0, 0, 0, 0.18f), 6));
            // The placeholder takes a card's width, so the left column does not collapse when the
            // slot is empty. At a width of 300 the row needs at least 612: two columns and the gap
            // of 12.
            vazio->set_custom_minimum_size({width, 90});
            auto aviso = UIKit::lbl("Nada equipado neste slot", 19, ItemCard::cor_fraca(),
                                    engine::HorizontalAlignment::Center, 3);
            aviso->set_vertical_alignment(engine::VerticalAlignment::Center);
            vazio->add(std::move(aviso));
        } else {
            carta(esq, equipped);
        }
        auto* dir = coluna("Novo", "Novo item", UIKit::lightened(UIKit::cor("xp"), 0.3f));
        carta(dir, id);

        const std::vector<ItemCard::Line> difs = diferencas(id, equipped);
        // With no difference the row is left out altogether, so no empty strip or extra separation
        // appears above the buttons.
        if (!difs.empty()) {
            auto* linha = col->make_child<engine::HBoxContainer>("Diferencas");
            linha->set_separation(18);
            linha->set_alignment(engine::BoxContainer::Alignment::Center);
            for (const ItemCard::Line& l : difs)
                linha->add(UIKit::lbl(l.t, 21, l.c, engine::HorizontalAlignment::Center, 4));
        }
    } else {
        carta(col, id);
    }

    // The buttons go below either layout, once for the whole panel.
    botoes(col, buttons, 14);
    set_size({});
    return this;
}

// Uses a slightly wider offset than a lone card: 22 to the right of the pointer, or 16 to its left
// after a flip.
void ItemCompare::place_near(Vector2 pointer, Vector2 screen) {
    set_size({});
    set_position(ItemCard::perto(size(), pointer, screen, 22, 16));
}

}  // namespace hud
