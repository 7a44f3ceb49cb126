/*
 * Builds the window with the worn equipment, the backpack and a footer of values, and turns input
 * on its slots into requests. The slots are made once in the constructor; refresh fills them from
 * the entity given to setup. All slot input passes through slot_input, which opens the info card,
 * shows the hover tip or runs a drag. The window does not change the entity: it emits
 * equip_requested or unequip_requested, and refresh has to be called again to show the outcome.
 * Card, tip and drag ghost are short-lived children held through node references.
 */
#include "game/hud/inventory_window.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/ascii_text.hpp"
#include "engine/core/clock.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/item_card.hpp"
#include "game/hud/item_compare.hpp"
#include "game/input/input2.hpp"
#include "game/sim/equipment.hpp"
#include "game/world/cidade.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/med_slot.hpp"
#include "ui/servico_som.hpp"
#include "ui/texto_limpo.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using engine::InputEvent;
using engine::Variant;
using engine::Vector2;
using ui::MedSlot;
using ui::UIKit;

namespace {

constexpr const char* ASSETS = "assets/";

std::unique_ptr<engine::Label> titulo_secao(const char* texto) {
    auto t =
        UIKit::titulo(texto, 22, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 4);
    t->set_name(std::string("Titulo_") + texto);
    return t;
}

// Hidden at once because queue_free only removes the node later. That delay matters when the
// node's own signal is running, as when a card's button closes the card. An empty reference is
// fine.
void remover(engine::NodeRef& ref) {
    if (engine::Node* n = ref.get()) {
        if (auto* c = dynamic_cast<engine::CanvasItem*>(n)) c->hide();
        n->queue_free();
    }
    ref.reset();
}

}  // namespace

InventoryWindow::InventoryWindow() : ui::MedWindow("InventoryWindow") {
    set_titulo("Inventario");

    auto* corpo = content()->make_child<engine::HBoxContainer>("Corpo");
    corpo->set_separation(28);

    auto* esq = corpo->make_child<engine::VBoxContainer>("Equipado");
    esq->set_separation(8);
    esq->add(titulo_secao("Equipado"));
    auto* equip = esq->make_child<engine::GridContainer>("GradeEquipado");
    equip->set_columns(3);
    equip->set_h_separation(8);
    equip->set_v_separation(8);
    for (const char* slot : EQUIP_GRID) {
        // An empty name is a gap in the grid. It still needs a control of full slot size, or the
        // following slots would move up one place.
        if (!*slot) {
            auto* vazio = equip->make_child<engine::Control>("Vao");
            vazio->set_custom_minimum_size({SLOT_PX, SLOT_PX});
            vazio->set_mouse_filter(engine::MouseFilter::Ignore);
            continue;
        }
        // Every name in EQUIP_GRID needs an entry in SLOT_NAMES, as `at` throws otherwise.
        const std::string nome = SLOT_NAMES.at(slot);
        MedSlot* s = novo_slot(equip, std::string("Slot_") + slot);
        auto legenda =
            UIKit::lbl(nome, 14, ItemCard::cor_fraca(), engine::HorizontalAlignment::Center, 3);
        legenda->set_name("Legenda");
        legenda->set_vertical_alignment(engine::VerticalAlignment::Center);
        // The caption covers the whole slot, so it must not take the slot's mouse events.
        legenda->set_mouse_filter(engine::MouseFilter::Ignore);
        legenda->set_anchors_preset(engine::LayoutPreset::FullRect);
        legendas_[slot] = s->add(std::move(legenda));
        s->set_tooltip_text(nome);
        slots_[slot] = s;
        // The slot's name is kept as a string of its own; it is the key that item_at looks up in
        // the entity's equipment.
        s->gui_input.connect(*this, [this, s, key = std::string(slot)](const InputEvent& ev) {
            slot_input(s, key, true, ev);
        });
        // Only the slot that owns the tip may remove it, so leaving one slot cannot close a tip
        // already shown for another.
        s->mouse_exited.connect(*this, [this, key = std::string(slot)] {
            if (tip_equip_ && tip_key_ == Variant(key)) hide_tip();
        });
    }

    auto* dir = corpo->make_child<engine::VBoxContainer>("Mochila");
    dir->set_separation(8);
    dir->add(titulo_secao("Mochila"));
    grade_ = dir->make_child<engine::GridContainer>("GradeMochila");
    grade_->set_columns(GRID_COLS);
    grade_->set_h_separation(6);
    grade_->set_v_separation(6);
    // The full number of cells is made whatever the capacity; refresh fades the ones beyond it.
    for (int i = 0; i < MAX_SLOTS; ++i) {
        MedSlot* c = novo_slot(grade_, "Celula_" + std::to_string(i));
        celulas_[i] = c;
        c->gui_input.connect(*this,
                             [this, c, i](const InputEvent& ev) { slot_input(c, i, false, ev); });
        c->mouse_exited.connect(*this, [this, i] {
            // tip_equip_ is tested too, since worn slots and bag cells share tip_key_.
            if (!tip_equip_ && tip_key_ == Variant(i)) hide_tip();
        });
    }

    auto* linha = content()->make_child<engine::ColorRect>("LinhaRodape");
    linha->set_color(UIKit::cor("ouro").with_alpha(0.7f));
    linha->set_custom_minimum_size({0, 2});
    auto* rodape = content()->make_child<engine::HBoxContainer>("Rodape");
    rodape->set_separation(8);
    // `legenda` is also the key in rodape_, and refresh looks up the same four captions with `at`.
    // Renaming one here alone would make refresh throw.
    struct Celula {
        const char* legenda;
        const char* icone;
        Color tinta;
    };
    for (const Celula& c : {Celula{"Ataque", "svg:sword", Color(1.0f, 0.62f, 0.5f, 1)},
                            Celula{"Defesa", "svg:shield", Color(0.72f, 0.82f, 1.0f, 1)},
                            Celula{"Vida", "svg:heart", Color(1.0f, 0.5f, 0.5f, 1)},
                            Celula{"Ouro", "coin", Color(1, 1, 1, 1)}}) {
        auto* cel = rodape->make_child<engine::HBoxContainer>(std::string("Rodape_") + c.legenda);
        cel->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        cel->set_separation(8);
        auto* ic = cel->make_child<ui::IconGlyph>(c.icone, "Icone");
        ic->set_custom_minimum_size({40, 40});
        ic->set_modulate(c.tinta);
        ic->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        auto* textos = cel->make_child<engine::VBoxContainer>("Textos");
        textos->set_separation(0);
        textos->add(
            UIKit::lbl(c.legenda, 16, UIKit::cor("ferro"), engine::HorizontalAlignment::Left, 3));
        auto valor = UIKit::lbl("0", 26, UIKit::cor("texto"), engine::HorizontalAlignment::Left, 5);
        valor->set_name("Valor");
        rodape_[c.legenda] = textos->add(std::move(valor));
    }

    // Hiding the window ends everything half done. A press left in press_ would let the first
    // movement after reopening start a drag.
    visibility_changed.connect(*this, [this] {
        if (is_visible()) return;
        hide_tip();
        close_info();
        largar_arrasto();
        press_.reset();
    });
}

MedSlot* InventoryWindow::novo_slot(engine::Node* onde, const std::string& nome) {
    auto* s = onde->make_child<MedSlot>(nome);
    s->set_custom_minimum_size({SLOT_PX, SLOT_PX});
    return s;
}

// Gives null for a path that is_png_base_path does not accept, before the cache is asked.
std::shared_ptr<engine::Texture> InventoryWindow::imagem(std::string_view rel) {
    if (!engine::is_png_base_path(rel)) return nullptr;
    return engine::TextureCache::instance().get(ASSETS + std::string(rel));
}

// Null both for an empty id and for an item without a picture, so refresh can pass the result
// straight to set_icon.
std::shared_ptr<engine::Texture> InventoryWindow::icon_of(const std::string& id) {
    if (id.empty()) return nullptr;
    const std::string rel = sim::Equipment::item(id).get_string("imagem");
    return rel.empty() ? nullptr : imagem(rel);
}

// With a null entity the old contents stay on display, as refresh returns at once, but the slots
// stop reacting.
void InventoryWindow::setup(sim::EntityPtr who) {
    entity = std::move(who);
    refresh();
}

// Also renews pilhas_, which item_at needs to turn a cell into an inventory index. After potions
// or items change, this must run before cells are read again.
void InventoryWindow::refresh() {
    if (!entity) return;
    const sim::Entity& p = *entity;
    for (const auto& [slot, s] : slots_) {
        // A slot missing from the map and one with an empty id both count as free, and show their
        // caption.
        auto it = p.equip.find(slot);
        const std::string id = it == p.equip.end() ? std::string() : it->second;
        s->set_icon(icon_of(id));
        legendas_.at(slot)->set_visible(id.empty());
        // With an item the hover card names the slot; a text tip would sit on it.
        s->set_tooltip_text(id.empty() ? SLOT_NAMES.at(slot) : std::string());
    }

    // Potion stacks take the first cells and the inventory follows. With 2 stacks, cells 0 and 1
    // are potions and cell 2 is inventory[0].
    pilhas_ = sim::Equipment::pilhas_pocao(p);
    const int s = static_cast<int>(pilhas_.size());
    const int64_t capacidade = sim::Equipment::bag_capacity(p);
    for (int i = 0; i < MAX_SLOTS; ++i) {
        MedSlot* c = celulas_[i];
        // Cells are reused, so the count and tooltip of what was there before must go first.
        c->set_count(0);
        c->set_tooltip_text({});
        Color tinta(1, 1, 1, 1);
        if (i < s) {
            const std::string& id = pilhas_[i];
            const world::LojaItem pocao = world::Cidade::pocao(id);
            c->set_icon(imagem(pocao.get_string("imagem")));
            const int64_t qtd = sim::Equipment::pocao_qtd(p, id);
            c->set_count(static_cast<int>(qtd));
            // The tooltip reads like "Nome x3  (cura 50)"; the last part appears only when the
            // potion has "cura".
            const std::string cura =
                pocao.has("cura") ? fmt::sprintf("  (cura %d)", pocao.get_int("cura")) : "";
            c->set_tooltip_text(
                fmt::sprintf("%s x%d%s", ui::texto_limpo(pocao.get_string("nome", id)), qtd, cura));
        } else if (static_cast<size_t>(i - s) < p.inventory.size()) {
            // `i` is at least `s` in this branch, so the cast to an unsigned index cannot wrap.
            const std::string& id = p.inventory[static_cast<size_t>(i - s)];
            c->set_icon(icon_of(id));
            if (!sim::Equipment::can_equip(p, id)) tinta = TINT_VETADO;
        } else {
            c->set_icon(nullptr);
        }
        // Set after the tint, and on alpha only, so an item that cannot be worn keeps its tint in
        // a faded cell too. Cells beyond the capacity still show what they hold.
        tinta.a = i < capacidade ? 1.0f : ALFA_FORA;
        c->set_modulate(tinta);
    }

    // Cuts the fraction off toward zero: 12.9 shows as 12.
    auto inteiro = [](double v) { return fmt::sprintf("%d", static_cast<int64_t>(std::trunc(v))); };
    rodape_.at("Ataque")->set_text(inteiro(p.atk));
    rodape_.at("Defesa")->set_text(inteiro(p.def));
    rodape_.at("Vida")->set_text(inteiro(p.hp_max));
    rodape_.at("Ouro")->set_text(inteiro(static_cast<double>(p.gold)));
}

void InventoryWindow::fit_to(Vector2 screen) {
    ui::MedWindow::fit_to(screen, {0.94f, 0.92f});
}

// Potions give an empty id, which is why they get no card, tip or drag: with 2 stacks, key 1
// becomes -1. So do free slots and cells past the last item.
std::string InventoryWindow::item_at(const Variant& key, bool is_equip) const {
    if (!entity) return {};
    if (is_equip) {
        auto it = entity->equip.find(key.as_string());
        return it == entity->equip.end() ? std::string() : it->second;
    }
    const int64_t j = key.as_int(-1) - static_cast<int64_t>(pilhas_.size());
    if (j < 0 || j >= static_cast<int64_t>(entity->inventory.size())) return {};
    return entity->inventory[static_cast<size_t>(j)];
}

void InventoryWindow::open_info(const std::string& id, const Variant& key, bool is_equip) {
    if (!entity) return;
    if (ui::ServicoSom* a = UIKit::_audio(*this)) a->ui("ui_select");
    // At most one card is open, and no tip stays beside it.
    close_info();
    hide_tip();
    std::vector<ButtonSpec> botoes;
    // A worn item in the slot "mochila" gets no "Remover" button.
    if (is_equip && key.as_string() != "mochila")
        botoes.push_back({"Remover", "desequipar", "ouro"});
    if (!is_equip) botoes.push_back({"Equipar", "equipar", "esmeralda"});
    botoes.push_back({"Fechar", "fechar", "sangue"});

    const std::string slot = sim::Equipment::item(id).get_string("slot");
    // What is worn in the item's slot, for the comparison. For a worn item, `key` is that slot, so
    // it is normally the item itself; a free slot gives an empty id.
    auto it = entity->equip.find(is_equip ? key.as_string() : slot);
    const std::string posto = it == entity->equip.end() ? std::string() : it->second;

    auto carta = std::make_unique<ItemCompare>("InfoCard");
    // The card is centred on the screen, not in the window, so it must stay out of the window's
    // layout.
    carta->set_as_top_level(true);
    carta->setup(id, posto, entity.get(), botoes, is_equip);
    ItemCompare* c = add(std::move(carta));
    // Centred again whenever its wrapped lines settle to another size.
    auto centrar = [this, c] {
        // Whole pixels, as half of an odd difference would put the card between two.
        const Vector2 at = (screen_size() - c->size()) / 2;
        c->set_position({std::round(at.x), std::round(at.y)});
    };
    centrar();
    // Connected with the card as the receiver, since the lambda holds a bare pointer to it.
    c->resized.connect(*c, centrar);
    info_ = c->ref();
    // The item and slot are captured by value, so the handler does not depend on the card it
    // closes. Closing comes first for every code, and "fechar" therefore needs no branch.
    c->acao.connect(
        *this, [this, id, slot_de = is_equip ? key.as_string() : slot](const std::string& codigo) {
            close_info();
            if (codigo == "equipar") {
                som("equip");
                equip_requested.emit(id);
            } else if (codigo == "desequipar") {
                som("equip", 0.82f);
                unequip_requested.emit(slot_de);
            }
        });
}

void InventoryWindow::close_info() {
    remover(info_);
}

// Called for each mouse movement over a slot. A card is built only when the slot differs from the
// last one; otherwise the present card just moves.
void InventoryWindow::show_tip(const Variant& key, bool is_equip, Vector2 at) {
    const std::string id = item_at(key, is_equip);
    if (id.empty()) return;
    if (!(tip() && tip_key_ == key && tip_equip_ == is_equip)) {
        hide_tip();
        // A worn item is passed as its own counterpart, a bag item with whatever its slot holds
        // now. item_at gave an id, so the entity cannot be null here.
        std::string posto = id;
        if (!is_equip) {
            auto it = entity->equip.find(sim::Equipment::item(id).get_string("slot"));
            posto = it == entity->equip.end() ? std::string() : it->second;
        }
        auto carta = std::make_unique<ItemCompare>("Tip");
        carta->set_as_top_level(true);
        carta->setup(id, posto, entity.get(), {}, is_equip);
        tip_ = add(std::move(carta))->ref();
        tip_key_ = key;
        tip_equip_ = is_equip;
    }
    tip()->place_near(at, screen_size());
}

// The key is cleared too, so that no slot counts as the tip's owner any more.
void InventoryWindow::hide_tip() {
    remover(tip_);
    tip_key_ = Variant();
}

// The order of the tests matters: touches are handled and timed first, and the mouse events that
// follow them are then told apart by that time.
void InventoryWindow::slot_input(MedSlot* slot, const Variant& key, bool is_equip,
                                 const InputEvent& ev) {
    if (!entity) return;
    const int64_t agora = static_cast<int64_t>(engine::Clock::ticks_msec());
    // Events come in the slot's own coordinates, but a drag crosses slots, so points are compared
    // and kept in global ones.
    auto na_tela = [slot](Vector2 local) { return slot->global_transform().xform(local); };

    if (const auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        // Stamped in every phase, release included, so the guard time runs from the last contact.
        ultimo_toque_ms_ = agora;
        // A touch opens the card as soon as it lands. Lifting and sliding do nothing more, so
        // touch never starts a drag.
        if (t->phase != engine::TouchEvent::Phase::Press) return;
        const std::string id = item_at(key, is_equip);
        if (!id.empty()) open_info(id, key, is_equip);
        return;
    }
    if (std::holds_alternative<engine::TouchDragEvent>(ev)) {
        ultimo_toque_ms_ = agora;
        return;
    }
    // The touch screen's own mouse follows every touch: the touch was enough.
    int64_t toque = ultimo_toque_ms_;
    // The later of the two times counts: the window's own and the one kept by the input service.
    if (const input::Input2* in = input::Input2::de(*this))
        toque = std::max(toque, in->last_touch_ms);
    const bool emulado = agora - toque <= input::Input2::TOUCH_MOUSE_GUARD_MS;

    if (const auto* m = std::get_if<engine::MouseButtonEvent>(&ev)) {
        if (m->from_touch || emulado) return;
        const std::string id = item_at(key, is_equip);
        // In touch mode a left press acts like a touch and opens the card; right clicks, drags and
        // hover tips are off.
        if (m->pressed && touch_mode) {
            if (m->button == 1 && !id.empty()) open_info(id, key, is_equip);
            return;
        }
        if (touch_mode) return;
        if (m->button == 3 && m->pressed) {
            // A right click equips from the bag without a card. Worn items, potions and a drag
            // under way are left alone.
            if (!is_equip && !id.empty() && !is_dragging()) {
                hide_tip();
                close_info();
                som("equip");
                equip_requested.emit(id);
            }
            return;
        }
        if (m->button != 1) return;
        if (m->pressed) {
            // Kept even for an empty slot: its empty id prevents both drag and card, and no tip
            // appears while the button is down.
            press_ = Press{id, key, is_equip, na_tela(m->position)};
            return;
        }
        // Emptied before anything else runs, so one press cannot count twice. A plain click opens
        // the card of the slot that was pressed, whatever lies under the release.
        std::optional<Press> p = std::exchange(press_, std::nullopt);
        if (is_dragging()) {
            end_drag(na_tela(m->position));
        } else if (p && !p->id.empty()) {
            open_info(p->id, p->key, p->is_equip);
        }
        return;
    }

    if (const auto* m = std::get_if<engine::MouseMotionEvent>(&ev)) {
        if (m->from_touch || emulado || touch_mode) return;
        const Vector2 at = na_tela(m->position);
        // With the button down, movement carries on a drag or starts one at DRAG_MIN from the
        // press. Anything shorter still ends as a click.
        if (press_) {
            if (is_dragging()) {
                update_drag(at);
            } else if (!press_->id.empty() && (at - press_->at).length() >= DRAG_MIN) {
                begin_drag(press_->id, press_->key, press_->is_equip, at);
            }
            return;
        }
        if (!is_dragging()) show_tip(key, is_equip, at);
    }
}

void InventoryWindow::begin_drag(const std::string& id, const Variant& key, bool is_equip,
                                 Vector2 at) {
    // Clears an earlier drag first, so that no second ghost or old slot hint remains.
    largar_arrasto();
    drag_ = Drag{id, key, is_equip};
    hide_tip();
    close_info();
    auto fantasma = std::make_unique<engine::TextureRect>("Ghost");
    fantasma->set_as_top_level(true);
    fantasma->set_texture(icon_of(id));
    fantasma->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    fantasma->set_stretch_mode(engine::TextureRect::StretchMode::KeepAspectCentered);
    fantasma->set_texture_filter(engine::TextureFilter::NEAREST);
    // The ghost sits right under the pointer and would otherwise take the mouse events meant for
    // the slots.
    fantasma->set_mouse_filter(engine::MouseFilter::Ignore);
    fantasma->set_modulate(Color(1, 1, 1, 0.85f));
    fantasma->set_size({SLOT_PX, SLOT_PX});
    ghost_ = add(std::move(fantasma))->ref();
    // Placed at once, so the ghost does not first appear at its default position.
    update_drag(at);
    // Only bag items light up a target, the slot named by the item. Whether the entity may wear it
    // is not tested here.
    if (!is_equip) {
        auto it = slots_.find(sim::Equipment::item(id).get_string("slot"));
        if (it != slots_.end()) {
            it->second->drop_hint = true;
            it->second->queue_redraw();
        }
    }
}

void InventoryWindow::update_drag(Vector2 at) {
    if (auto* g = ghost()) g->set_position(at - Vector2{SLOT_PX, SLOT_PX} / 2);
}

// Used to start, finish and abandon a drag; harmless when there is none. Only slots that had a
// hint are redrawn.
void InventoryWindow::largar_arrasto() {
    drag_.reset();
    remover(ghost_);
    for (const auto& [nome, s] : slots_) {
        if (!s->drop_hint) continue;
        s->drop_hint = false;
        s->queue_redraw();
    }
}

void InventoryWindow::end_drag(Vector2 at) {
    if (!drag_) return;
    // Copied because largar_arrasto empties drag_, and the drop below still needs the item and its
    // origin.
    const Drag d = *drag_;
    largar_arrasto();
    if (!d.is_equip) {
        auto it = slots_.find(sim::Equipment::item(d.id).get_string("slot"));
        // A bag item must land on its own slot. Dropped elsewhere, it sends nothing and the drag
        // just ends.
        if (it != slots_.end() && sobre(it->second, at)) {
            som("equip");
            equip_requested.emit(d.id);
        }
    } else if (sobre(grade_, at)) {
        // Anywhere on the bag grid will do, the gaps between cells included. The key of a worn
        // item is its slot's name, which is what the request carries.
        som("equip", 0.82f);
        unequip_requested.emit(d.key.as_string());
    }
}

// `at` is a global point. A control hidden by any parent never counts as a target.
bool InventoryWindow::sobre(const engine::Control* c, Vector2 at) const {
    return c->is_visible_in_tree() && c->has_point(c->to_local(at));
}

Vector2 InventoryWindow::screen_size() const {
    engine::Gui* g = gui();
    // Without a Gui, as before the window is in a tree, a size of 1280 by 720 stands in.
    return g ? g->viewport_size() : Vector2{1280, 720};
}

void InventoryWindow::som(const char* nome, float pitch) const {
    // Silent when there is no sound service. Taking an item off uses the equip sound at a pitch of
    // 0.82.
    if (ui::ServicoSom* a = UIKit::_audio(*this)) a->play(nome, 0.0f, pitch);
}

// Null for a name without a slot in the grid.
MedSlot* InventoryWindow::equip_slot(std::string_view slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? nullptr : it->second;
}

MedSlot* InventoryWindow::bag_cell(int i) const {
    // Null outside 0 to MAX_SLOTS - 1; cells beyond the bag's capacity are still returned.
    return i >= 0 && i < MAX_SLOTS ? celulas_[i] : nullptr;
}

engine::Label* InventoryWindow::footer_value(std::string_view caption) const {
    // Looked up by the caption, such as "Ouro"; null for one that the footer lacks.
    auto it = rodape_.find(caption);
    return it == rodape_.end() ? nullptr : it->second;
}

ItemCompare* InventoryWindow::info_card() const {
    return info_.get_as<ItemCompare>();
}

ItemCompare* InventoryWindow::tip() const {
    // show_tip relies on this being null after hide_tip to know that a new card is needed.
    return tip_.get_as<ItemCompare>();
}

engine::Control* InventoryWindow::ghost() const {
    return ghost_.get_as<engine::Control>();
}

}  // namespace hud
