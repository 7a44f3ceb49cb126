/*
 * Builds the lobby once, on first entering the tree, and then keeps it in step with the session
 * and account services. The session's signal fills the name and the purses; refresh_character
 * fills the look, level, experience and slots from the account's record. The bag, outfit and
 * avatar windows are made on first use under janelas_ and hidden when closed, while item cards and
 * the story are made anew and held by references that can go null. A bag change shows at once, and
 * a task then waits for the server's answer.
 */
#include "scenes/lobby/lobby.hpp"

#include <fmt/printf.h>

#include <cmath>

#include "engine/core/utf8.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/wait.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/hud_avatar.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/item_card.hpp"
#include "game/hud/settings_window.hpp"
#include "game/input/input2.hpp"
#include "game/intro/intro_cena.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/progression.hpp"
#include "scenes/lobby/avatar_picker.hpp"
#include "scenes/lobby/lobby_slot.hpp"
#include "scenes/lobby/lobby_stage.hpp"
#include "scenes/lobby/outfit_window.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/components/avatars.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/currency_pill.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/components/toast.hpp"
#include "ui/med_bar.hpp"
#include "ui/med_panel.hpp"
#include "ui/servico_chars.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_router.hpp"
#include "ui/servico_selecao.hpp"
#include "ui/servico_sessao.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Dictionary;
using engine::HorizontalAlignment;
using engine::LayoutPreset;
using engine::MouseFilter;
using engine::Vector2;
using ui::UIKit;

namespace {

// Hides the node at once, because queue_free leaves it alive until the deletion queue runs and it
// could still be drawn until then. The reference is emptied in either case, so calling this with
// nothing to remove does no harm.
void remover(engine::NodeRef& ref) {
    if (engine::Node* n = ref.get()) {
        if (auto* c = dynamic_cast<engine::CanvasItem*>(n)) c->hide();
        n->queue_free();
    }
    ref.reset();
}

// Takes a node out of pointer handling and returns it with its own type, so that it can be made,
// set to ignore the pointer and stored in one expression.
template <class T>
T* sem_ponteiro(T* c) {
    c->set_mouse_filter(MouseFilter::Ignore);
    return c;
}

// A thin gold rule across a box (`horizontal`) or down a row.
void regua(engine::Node* pai, bool horizontal) {
    auto* r = pai->make_child<engine::ColorRect>("Regua", UIKit::cor("ouro").with_alpha(0.55f));
    r->set_custom_minimum_size(horizontal ? Vector2(0, 2) : Vector2(2, 0));
    r->set_mouse_filter(MouseFilter::Ignore);
    // The vertical rule asks for no height of its own, so it has to stretch to the height of its
    // row to be seen.
    if (!horizontal) r->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
}

// A kit button styled as given: made whole before it enters the tree, where
// it takes its look.
ui::BigButton* botao_kit(engine::Node* pai, const std::string& nome, const std::string& texto,
                         const char* variante, const char* tamanho, int font_px = 0,
                         float margem_icone = 0) {
    auto b = std::make_unique<ui::BigButton>(nome, texto);
    b->variant = variante;
    b->size_name = tamanho;
    b->font_px = font_px;
    b->margem_icone = margem_icone;
    return pai->add(std::move(b));
}

// Without an input service the answer is no, and the lobby behaves as with a mouse.
bool modo_toque(const engine::Node& quem) {
    const input::Input2* in = input::Input2::de(quem);
    return in && in->mode == "touch";
}

}  // namespace

// Measures characters, not bytes, so accents do not make a text longer. "Personagem" has exactly
// 10 and still counts as short: 46 at size XL, 36 at any other. "Configurações" has 13 and gets 38
// or 30.
int Lobby::menu_font_px(std::string_view tamanho, std::string_view texto) {
    const bool curto = engine::utf8_length(texto) <= 10;
    if (tamanho == "XL") return curto ? 46 : 38;
    return curto ? 36 : 30;
}

// Uses the same limit of ten as menu_font_px, so the texts that get the smaller font are also the
// ones that get a margin beside the icon.
float Lobby::menu_margem(std::string_view texto) {
    return engine::utf8_length(texto) > 10 ? 84.0f : 0.0f;
}

Lobby::Lobby() : engine::Control("Lobby") {}

Lobby::~Lobby() = default;

// --- Lookups ---

LobbySlot* Lobby::slot(std::string_view nome) const {
    // An unknown name gives null and adds nothing to the map.
    auto it = slots_.find(nome);
    return it == slots_.end() ? nullptr : it->second;
}

engine::Label* Lobby::label(std::string_view nome) const {
    auto it = labels_.find(nome);
    return it == labels_.end() ? nullptr : it->second;
}

ui::BigButton* Lobby::botao(std::string_view texto) const {
    auto it = botoes_.find(texto);
    return it == botoes_.end() ? nullptr : it->second;
}

hud::ItemCard* Lobby::tooltip_card() const {
    auto* c = tip_.get_as<hud::ItemCard>();
    // A removed card still exists until the deletion queue runs. Treating it as gone lets
    // slot_hover build a new one in the same frame.
    return c && !c->is_queued_for_deletion() ? c : nullptr;
}

hud::ItemCard* Lobby::info_card() const {
    auto* c = info_.get_as<hud::ItemCard>();
    return c && !c->is_queued_for_deletion() ? c : nullptr;
}

Vector2 Lobby::tela() const {
    engine::Gui* g = gui();
    // Without a Gui to ask, sizes are worked out for a 1280 by 720 screen.
    return g ? g->viewport_size() : Vector2{1280, 720};
}

bool Lobby::mostrado() const {
    return is_inside_tree() && is_visible_in_tree();
}

// --- Building ---

void Lobby::on_enter_tree() {
    Control::on_enter_tree();
    // Entering the tree again must not build the children or connect the signals a second time.
    if (montado_) return;
    montar();
    // Set before the first refresh, since refresh_character returns at once while it is false.
    montado_ = true;
    if (auto* s = ui::ServicoSessao::de(*this)) {
        s->sinal_jogador().connect(*this, [this](const Dictionary& p) { mostrar_jogador(p); });
        // The connection covers later changes, so the player already known is shown by hand.
        mostrar_jogador(s->jogador());
    } else {
        // An empty record shows the name "Jogador" and both purses at 0.
        mostrar_jogador({});
    }
    if (auto* c = ui::ServicoConta::de(*this))
        c->sinal_atualizada().connect(*this, [this] { refresh_character(); });
    refresh_character();
}

void Lobby::montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    make_child<ui::BgPattern>("Fundo")->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    auto* margem = sem_ponteiro(make_child<engine::MarginContainer>("Margem"));
    margem->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    margem->set_margin_all(16);
    auto* coluna = sem_ponteiro(margem->make_child<engine::VBoxContainer>("Coluna"));
    coluna->set_separation(12);
    montar_topo(coluna);

    auto* corpo = sem_ponteiro(coluna->make_child<engine::HBoxContainer>("Corpo"));
    corpo->set_separation(16);
    corpo->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    montar_card(corpo);
    montar_menu(corpo);

    // Covers the whole screen but ignores the pointer, so the card and the menu stay usable while
    // no window is open.
    janelas_ = sem_ponteiro(make_child<engine::Control>("Janelas"));
    janelas_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    make_child<ui::Toast>();
}

void Lobby::montar_topo(engine::Control* pai) {
    auto* topo = sem_ponteiro(pai->make_child<engine::HBoxContainer>("Topo"));
    topo->set_separation(14);
    auto titulo = UIKit::titulo(TITULO, 54, UIKit::cor("ouro"), HorizontalAlignment::Left, 8);
    titulo->set_name("Titulo");
    titulo->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    labels_["Titulo"] = topo->add(std::move(titulo));

    auto* rever = botao_kit(topo, "ReverHistoria", "Rever historia", "pedra", "SM");
    rever->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    rever->pressed.connect(*this, [this] { rever_historia(); });
    botoes_["Rever historia"] = rever;

    // Both pills are built alike; kind decides whether the pointer lands in ouro_ or in gemas_.
    for (auto [kind, nome] : {std::pair{"coin", "Ouro"}, std::pair{"gem", "Gemas"}}) {
        auto pilula = std::make_unique<ui::CurrencyPill>(nome);
        pilula->kind = kind;
        pilula->show_plus = false;
        auto* p = topo->add(std::move(pilula));
        p->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        (std::string_view(kind) == "coin" ? ouro_ : gemas_) = p;
    }
}

void Lobby::montar_card(engine::Control* pai) {
    auto* card = sem_ponteiro(pai->make_child<ui::MedPanel>("Card"));
    card->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    card->set_size_flags_stretch_ratio(1.55f);
    auto* col = sem_ponteiro(card->make_child<engine::VBoxContainer>("Coluna"));
    col->set_separation(10);

    // Head: portrait, name and level, then the experience at the right.
    auto* cabeca = sem_ponteiro(col->make_child<engine::HBoxContainer>("Cabeca"));
    cabeca->set_separation(14);
    avatar_ = cabeca->make_child<hud::HudAvatar>("Avatar");
    avatar_->set_show_level(false);
    avatar_->set_custom_minimum_size({AVATAR_PX, AVATAR_PX});
    // The containers around the portrait ignore the pointer, so it has to ask for it to receive
    // the press that opens the picker.
    avatar_->set_mouse_filter(MouseFilter::Stop);
    avatar_->set_default_cursor_shape(engine::CursorShape::PointingHand);
    avatar_->set_tooltip_text("Trocar avatar");
    avatar_->gui_input.connect(*this, [this](const engine::InputEvent& ev) {
        if (engine::is_pick_press(ev)) open_avatar_picker();
    });

    auto* nomes = sem_ponteiro(cabeca->make_child<engine::VBoxContainer>("Nomes"));
    nomes->set_alignment(engine::BoxContainer::Alignment::Center);
    nomes->set_separation(4);
    auto nome = UIKit::titulo("", 42, UIKit::cor("ouro_brilho"), HorizontalAlignment::Left, 8);
    nome->set_name("Nome");
    // mostrar_jogador and refresh_character use the keys "Nome" and "Nivel" without a null test,
    // so both labels must be registered here under exactly those names.
    labels_["Nome"] = nomes->add(std::move(nome));
    auto* pilula = sem_ponteiro(nomes->make_child<engine::PanelContainer>("PilulaNivel"));
    pilula->set_style_box(UIKit::margins(
        UIKit::box(UIKit::cor("pedra_escura"), 12, UIKit::cor("ouro_escuro"), 2), 14, 2, 14, 3));
    pilula->set_size_flags_horizontal(engine::SIZE_SHRINK_BEGIN);
    auto nivel = UIKit::lbl("", 20, UIKit::TEXTO, HorizontalAlignment::Center, 4);
    nivel->set_name("Nivel");
    labels_["Nivel"] = pilula->add(std::move(nivel));

    // The empty stretch takes up the spare width, which keeps the experience at the right edge
    // whatever the length of the name.
    cabeca->add(UIKit::spacer(0))->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    auto exp = UIKit::lbl("EXP", 22, UIKit::cor("xp"), HorizontalAlignment::Right, 5);
    exp->set_name("Exp");
    exp->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    labels_["Exp"] = cabeca->add(std::move(exp));
    xp_ = cabeca->make_child<ui::MedBar>("BarraXp");
    xp_->set_kind(ui::MedBar::Kind::XP);
    xp_->set_custom_minimum_size(XP_BAR);
    xp_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);

    regua(col, true);

    // The look on its island, then the equipment.
    auto* linha = sem_ponteiro(col->make_child<engine::HBoxContainer>("Linha"));
    linha->set_separation(12);
    linha->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    palco_ = sem_ponteiro(linha->make_child<engine::Control>("Palco"));
    palco_->set_custom_minimum_size({240, 0});
    palco_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    palco_->set_clip_contents(true);
    stage_ = palco_->make_child<LobbyStage>();
    stage_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* visual = botao_kit(palco_, "Visual", "Visual", "pedra", "SM", 22);
    visual->set_custom_minimum_size({120, 52});
    visual->set_anchors_and_offsets_preset(LayoutPreset::BottomLeft, 12);
    // The button is anchored at the bottom of a stage that clips its contents, so extra height has
    // to go upwards to stay visible.
    visual->set_v_grow_direction(engine::GrowDirection::Begin);
    visual->pressed.connect(*this, [this] { open_outfit(); });
    botoes_["Visual"] = visual;

    regua(linha, false);

    auto* equip = sem_ponteiro(linha->make_child<engine::VBoxContainer>("Equipamentos"));
    equip->set_custom_minimum_size({300, 0});
    equip->set_separation(8);
    equip->set_alignment(engine::BoxContainer::Alignment::Center);
    regua(equip, true);
    auto titulo = UIKit::titulo("Equipamentos", 24, UIKit::cor("ouro_brilho"),
                                HorizontalAlignment::Center, 5);
    titulo->set_name("TituloEquipamentos");
    equip->add(std::move(titulo));
    regua(equip, true);
    auto* grade = sem_ponteiro(equip->make_child<engine::GridContainer>("Grade"));
    grade->set_columns(3);
    grade->set_h_separation(8);
    grade->set_v_separation(8);
    grade->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    for (const char* nome_slot : GRID) {
        // An empty name in GRID marks a gap. A blank control of slot size holds the place, or the
        // slots after it would move up a column.
        if (!*nome_slot) {
            auto* vazio = sem_ponteiro(grade->make_child<engine::Control>("Vazio"));
            vazio->set_custom_minimum_size({SLOT_PX, SLOT_PX});
            continue;
        }
        const std::string n = nome_slot;
        auto* s = grade->make_child<LobbySlot>("Slot_" + n);
        s->set_custom_minimum_size({SLOT_PX, SLOT_PX});
        // "anel2" takes the kind of "anel" and is dimmed, but it keeps its own key in slots_,
        // under which refresh_character looks up its item.
        s->slot_kind = n == "anel2" ? "anel" : n;
        s->dim = n == "anel2";
        s->gui_input.connect(*this, [this, s](const engine::InputEvent& ev) { slot_input(s, ev); });
        s->mouse_exited.connect(*this, [this, s] {
            // Checks the owner first: if another slot has already put up its tip, a late exit from
            // this one must not take that tip away.
            if (tip_slot_ == s) remover_tip();
        });
        slots_[n] = s;
    }
}

void Lobby::montar_menu(engine::Control* pai) {
    auto* menu = sem_ponteiro(pai->make_child<engine::VBoxContainer>("Menu"));
    menu->set_custom_minimum_size({MENU_MIN_W, 0});
    menu->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    menu->set_separation(12);
    for (size_t i = 0; i < MENU.size(); ++i) {
        const MenuItem& m = MENU[i];
        auto* b = botao_kit(menu, fmt::sprintf("Menu%d", i), m.texto, m.variante, m.tamanho,
                            menu_font_px(m.tamanho, m.texto), menu_margem(m.texto));
        b->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
        b->set_size_flags_stretch_ratio(i == 0 ? 1.35f : 1.0f);
        auto* icone = sem_ponteiro(b->make_child<ui::IconGlyph>(m.icone, "Icone"));
        icone->set_custom_minimum_size({0, 0});
        // Both side anchors are 0, so the offsets 26 and 92 give a fixed width of 66 px. The
        // height follows the button through the anchors 0.2 and 0.74: on one 100 px high the icon
        // runs from 20 to 74.
        icone->set_anchor(engine::Side::Left, 0);
        icone->set_anchor(engine::Side::Right, 0);
        icone->set_anchor(engine::Side::Top, 0.2f);
        icone->set_anchor(engine::Side::Bottom, 0.74f);
        icone->set_offset(engine::Side::Left, 26);
        icone->set_offset(engine::Side::Right, 92);
        icone->set_offset(engine::Side::Top, 0);
        icone->set_offset(engine::Side::Bottom, 0);
        botoes_[m.texto] = b;
    }
    // These keys must match the texts in MENU exactly, accents included, because operator[] yields
    // a null pointer for a text that was not registered above.
    botoes_["Entrar na cidade"]->pressed.connect(*this, [this] { entrar_na_cidade(); });
    botoes_["Personagem"]->pressed.connect(*this, [this] { personagem(); });
    botoes_["Configurações"]->pressed.connect(*this, [this] { configuracoes(); });
    botoes_["Sair"]->pressed.connect(*this, [this] { sair(); });
}

// --- What the card shows ---

void Lobby::mostrar_jogador(const Dictionary& p) {
    std::string nome = p.get_string("username");
    labels_["Nome"]->set_text(nome.empty() ? "Jogador" : nome);
    // A purse the record lacks shows 0; one it has is passed on unchanged.
    ouro_->set_value(p.has("gold") ? p.get("gold") : engine::Variant(0));
    gemas_->set_value(p.has("gems") ? p.get("gems") : engine::Variant(0));
}

// Reads everything again from the account's record of the current class, so a caller need not say
// what changed. It does nothing before the card is built or without an account service.
void Lobby::refresh_character() {
    if (!montado_) return;
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    if (!conta) return;
    const std::string cls = conta->classe_atual();
    // Without the character service the stage keeps the look it had, and the rest of the card is
    // still brought up to date.
    if (const ui::ServicoChars* chars = ui::ServicoChars::de(*this))
        stage_->setup_look(chars->look_of(cls));
    const world::ClasseRecord rec = conta->info(cls);
    const int64_t level = rec.get_int("level", 1);
    labels_["Nivel"]->set_text(fmt::sprintf("Nível %d", level));

    // The record's xp is a running total, while the bar shows the part gained since this level
    // began. If the level starts at 100, the next at 250 and xp is 160, the bar shows 60 of 150.
    const int64_t base = sim::Progression::xp_at_level(level);
    const int64_t next = sim::Progression::xp_at_level(level + 1);
    // At the top level, or where the next threshold is no higher, there is no span to measure, so
    // the bar is drawn full.
    if (level >= sim::Progression::max_level() || next <= base) {
        xp_->set_value(1, 1);
    } else {
        xp_->set_value(static_cast<double>(rec.get_int("xp", 0) - base),
                       static_cast<double>(next - base));
    }

    const Dictionary equip = rec.get_dict("equip");
    for (auto& [nome, s] : slots_) {
        // The key in slots_ is also the key in the record's equipment, and an empty slot ends up
        // with an empty id. slot_hover and abrir_info rely on that to show nothing.
        s->item_id = equip.get_string(nome);
        // The bag slot has a picture even with no bag equipped, and its count is the number of
        // entries in the inventory list.
        if (nome == "mochila") {
            s->set_icon(
                hud::InventoryWindow::icon_of(s->item_id.empty() ? "backpack" : s->item_id));
            s->set_count(static_cast<int>(rec.get_array("inventory").size()));
        } else {
            s->set_icon(hud::InventoryWindow::icon_of(s->item_id));
        }
        s->queue_redraw();
    }
    avatar_->queue_redraw();
}

// --- Slots and item cards ---

void Lobby::slot_input(LobbySlot* s, const engine::InputEvent& ev) {
    // Motion just places the tip, and motion that comes from a touch is dropped, since a finger
    // does not hover. The event's position is local to the slot, so it is turned into screen
    // coordinates first.
    if (const auto* mm = std::get_if<engine::MouseMotionEvent>(&ev)) {
        if (!mm->from_touch) slot_hover(s, s->global_transform().xform(mm->position));
        return;
    }
    const bool toque = modo_toque(*this);
    const bool mochila = s == slot("mochila");
    if (const auto* m = std::get_if<engine::MouseButtonEvent>(&ev)) {
        // The touch screen's own mouse copy of a touch: the touch was enough.
        if (!m->pressed || m->from_touch) return;
        // On the bag slot, button 2 opens the bag in either mode and button 1 does so in touch
        // mode. With a mouse, button 1 shows the item card there, as on the other slots.
        if (mochila && (m->button == 2 || (m->button == 1 && toque))) {
            open_bag();
        } else if (m->button == 1) {
            abrir_info(s->item_id);
        }
        return;
    }
    if (const auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        if (t->phase != engine::TouchEvent::Phase::Press) return;
        // A touch made while the mode is not touch shows the item card, the same as button 1 does.
        if (mochila && toque) {
            open_bag();
        } else {
            abrir_info(s->item_id);
        }
    }
}

// Keeps at most one tip. Moving to another slot removes the old tip first; on the same slot the
// card is built once and after that just follows the pointer. An empty slot and touch mode show
// none.
void Lobby::slot_hover(LobbySlot* s, Vector2 at) {
    if (tip_slot_ != s) remover_tip();
    if (s->item_id.empty() || modo_toque(*this)) return;
    if (!tooltip_card()) {
        auto carta = std::make_unique<hud::ItemCard>("Dica");
        carta->set_as_top_level(true);
        carta->setup(s->item_id, nullptr);
        tip_ = add(std::move(carta))->ref();
        tip_slot_ = s;
    }
    // Not null at this point: the card was either still alive at the test above or has just been
    // added.
    tooltip_card()->place_near(at, tela());
}

void Lobby::remover_tip() {
    remover(tip_);
    tip_slot_ = nullptr;
}

void Lobby::remover_info() {
    remover(info_);
}

// Replaces the card that is open. The removal comes before the empty test, so pressing an empty
// slot closes the card instead of leaving it up.
void Lobby::abrir_info(const std::string& id) {
    remover_tip();
    remover_info();
    if (id.empty()) return;
    auto carta = std::make_unique<hud::ItemCard>("InfoCard");
    carta->set_as_top_level(true);
    carta->setup(id, nullptr, {{"Fechar", "fechar", "sangue"}});
    hud::ItemCard* c = add(std::move(carta));
    // Centred again whenever its wrapped lines settle to another size.
    auto centrar = [this, c] {
        const Vector2 at = (tela() - c->size()) / 2;
        c->set_position({std::round(at.x), std::round(at.y)});
    };
    centrar();
    // The card itself is the receiver here, not the lobby, because the lambda holds a plain
    // pointer to that card.
    c->resized.connect(*c, centrar);
    // The card is given a single action, so there is no need to look at which one was pressed.
    c->acao.connect(*this, [this](const std::string&) { remover_info(); });
    info_ = c->ref();
}

// --- The bag ---

void Lobby::open_bag() {
    remover_tip();
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    if (!conta) return;
    // The window works on a temporary entity filled from the account's record. Each opening makes
    // a fresh one, which is how esperar_troca gets a refused change out of the bag.
    bag_ent_ = std::make_shared<sim::Entity>();
    bag_ent_->type = conta->classe_atual();
    bag_ent_->kind = "player";
    conta->apply_to(*bag_ent_);
    // Made and connected once; connecting on each opening would run troca_bolsa several times for
    // one request.
    if (!bag_) {
        bag_ = janelas_->make_child<hud::InventoryWindow>();
        bag_->set_titulo("Mochila");
        bag_->fechar.connect(*this, [this] { bag_->hide(); });
        bag_->equip_requested.connect(*this,
                                      [this](const std::string& id) { troca_bolsa(true, id); });
        bag_->unequip_requested.connect(
            *this, [this](const std::string& slot) { troca_bolsa(false, slot); });
    }
    bag_->touch_mode = modo_toque(*this);
    bag_->setup(bag_ent_);
    bag_->show();
    bag_->fit_to(tela());
}

// Applies the change to the bag's entity, stores it in the account and redraws, all before the
// server is asked. valor is an item id when equipping and a slot name when removing.
void Lobby::troca_bolsa(bool equipar, const std::string& valor) {
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    if (!conta || !bag_ent_) return;
    // One change waits for the server at a time: a refusal puts back the
    // record as it was before its own change, which would also wipe a later
    // change the server accepted.
    if (troca_pendente_) return;
    const std::string cls = bag_ent_->type;
    // Has to be read before store_from writes the changed entity over this record, because a
    // refusal puts this state back.
    Dictionary antes = conta->info(cls);
    sim::EventList ev;
    if (equipar) {
        sim::Equipment::equip(*bag_ent_, valor, ev);
    } else {
        sim::Equipment::unequip(*bag_ent_, valor, ev);
    }
    // The stats are worked out again between the change and store_from, so that the entity is
    // stored with stats that fit its new equipment.
    sim::Progression::apply_stats(*bag_ent_, false);
    conta->store_from(*bag_ent_);
    if (bag_) bag_->refresh();
    refresh_character();
    // Offline there is nobody to refuse, so the local change is final.
    if (!conta->modo_online()) return;
    std::string op = equipar ? "item.equipar" : "item.remover";
    Dictionary args = equipar ? Dictionary{{"id", valor}} : Dictionary{{"slot", valor}};
    // Set before the task starts, since the task clears it. In the other order, a task that
    // finished at once would leave it set and block later changes.
    troca_pendente_ = true;
    start(esperar_troca(std::move(op), std::move(args), cls, std::move(antes)));
}

// Takes its arguments by value: the coroutine goes on after troca_bolsa has returned, and
// references to that method's locals would dangle.
engine::Task<void> Lobby::esperar_troca(std::string op, Dictionary args, std::string cls,
                                        Dictionary antes) {
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    // The account service owns the request and puts the record back on a
    // refusal, even when the lobby is gone by then.
    auto reverter = [conta, cls, antes] { conta->data().set(cls, antes); };
    // The operation and its arguments are moved away here, but cls was copied into the callback
    // because it is compared again after the wait.
    auto resposta = conta->pedir_solto(std::move(op), std::move(args), reverter);
    engine::PollWait espera = engine::wait_until([resposta] { return resposta->has_value(); });
    co_await espera;
    // Cleared before the early returns below, so that a lobby hidden in the meantime can still
    // send its next change.
    troca_pendente_ = false;
    // An accepted change is already on screen, and a lobby that is not shown has nothing to
    // redraw.
    if (!mostrado() || (*resposta)->ok) co_return;
    // Looked up again because the pointer taken before the wait may no longer hold.
    conta = ui::ServicoConta::de(*this);
    if (!conta) co_return;
    // The bag's entity still carries the refused change, so a bag that is open on the same class
    // is filled again from the record. A closed one is filled anyway when it next opens.
    if (conta->classe_atual() == cls && bag_ && bag_->is_visible()) open_bag();
    refresh_character();
}

// --- The other windows ---

void Lobby::open_outfit() {
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    if (!conta) return;
    if (!outfit_) {
        outfit_ = janelas_->make_child<OutfitWindow>();
        outfit_->fechar.connect(*this, [this] { outfit_->hide(); });
        // Applying a look redraws the lobby's card first and then closes the window.
        outfit_->aplicado.connect(*this, [this](const world::LookRecord&) {
            refresh_character();
            outfit_->hide();
        });
    }
    // The window is kept between openings and the class may have changed since, so it is loaded
    // again each time.
    outfit_->open_for(conta->classe_atual());
    outfit_->show();
    outfit_->fit_to(tela());
}

void Lobby::open_avatar_picker() {
    if (!picker_) {
        picker_ = janelas_->make_child<AvatarPicker>();
        picker_->fechar.connect(*this, [this] { picker_->hide(); });
        picker_->picked.connect(*this, [this](int i) {
            // Without an account service the choice is not stored, but the window still marks it
            // and closes.
            if (auto* conta = ui::ServicoConta::de(*this)) conta->set_avatar(i);
            avatar_->queue_redraw();
            picker_->select(i);
            picker_->hide();
        });
    }
    // The window is kept, so its selection is set from the current portrait at each opening.
    picker_->select(ui::Avatars::current(*this));
    picker_->show();
    picker_->fit_to(tela());
}

intro::IntroCena* Lobby::historia() const {
    auto* c = historia_.get_as<intro::IntroCena>();
    return c && !c->is_queued_for_deletion() ? c : nullptr;
}

void Lobby::rever_historia() {
    // A story already running is left alone, so a second press does not stack another on top.
    if (historia()) return;
    auto camada = std::make_unique<engine::CanvasLayer>(CAMADA_HISTORIA, "Historia");
    auto cena = std::make_unique<intro::IntroCena>();
    // Review mode: it leads back here and leaves the account as it is.
    cena->revisao = true;
    intro::IntroCena* c = camada->add(std::move(cena));
    // Removing the layer also frees the scene inside it, so historia_ is just emptied. This runs
    // while the scene is emitting its signal, which the deferred deletion allows.
    c->terminou.connect(*this, [this](bool) {
        remover(camada_historia_);
        historia_.reset();
    });
    historia_ = c->ref();
    camada_historia_ = add(std::move(camada))->ref();
}

// --- The menu ---

void Lobby::entrar_na_cidade() {
    // The city is emptied and the hub flag set before the scene changes, so the game scene starts
    // with both in place. A service that is absent is passed over.
    if (auto* sel = ui::ServicoSelecao::de(*this)) sel->set_current_city("");
    if (auto* conta = ui::ServicoConta::de(*this)) conta->in_hub_ref() = true;
    if (auto* r = ui::ServicoRouter::de(*this)) r->go_to(ui::ServicoRouter::GAME_SCENE);
}

void Lobby::personagem() {
    if (auto* r = ui::ServicoRouter::de(*this)) r->go_to(ui::ServicoRouter::CHAR_SCENE);
}

void Lobby::configuracoes() {
    hud::SettingsWindow::abrir(*this);
}

void Lobby::sair() {
    // One logout at a time. The flag is not cleared afterwards, since the task ends by leaving for
    // another scene.
    if (busy_) return;
    busy_ = true;
    start(sair_tarefa());
}

engine::Task<void> Lobby::sair_tarefa() {
    // The scene changes after the logout has finished, or at once when there is no session
    // service.
    if (auto* s = ui::ServicoSessao::de(*this)) co_await s->logout();
    if (auto* r = ui::ServicoRouter::de(*this)) r->go_to(ui::ServicoRouter::AUTH_SCENE);
}

}  // namespace scenes
