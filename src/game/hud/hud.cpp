/*
 * Builds the match HUD from child controls, arranges them for a "touch" or "pc" screen, and turns
 * game state and simulation events into what they show. build() creates the parts once and
 * forwards their signals as the HUD's own, so the game hears of presses and map clicks from one
 * place. The layout is chosen on entering the tree and recomputed from the current size whenever
 * something that affects it changes; until then layout_ is empty and the update methods skip
 * placing. Which spell a slot stands for comes from resolved_ and class_, read through skill_def.
 * on_process drives the cooldowns, the banner and the performance figures.
 */
#include "game/hud/hud.hpp"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/input/key_codes.hpp"
#include "engine/render/font.hpp"
#include "engine/scene/scene_timer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud_avatar.hpp"
#include "game/hud/hud_big_map.hpp"
#include "game/hud/hud_fingers.hpp"
#include "game/hud/hud_icons.hpp"
#include "game/hud/hud_key_menu.hpp"
#include "game/hud/hud_minimap.hpp"
#include "game/hud/kill_counter.hpp"
#include "game/hud/party_face.hpp"
#include "game/input/input2.hpp"
#include "game/input/touch_stick.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/sim_const.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/components/spell_icons.hpp"
#include "ui/luz.hpp"
#include "ui/med_bar.hpp"
#include "ui/med_frame.hpp"
#include "ui/med_panel.hpp"
#include "ui/pergaminho.hpp"
#include "ui/round_skill_button.hpp"
#include "ui/servico_rede.hpp"

namespace hud {

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Rect2;
using engine::Variant;
using engine::Vector2;
using ui::UIKit;

namespace {

// Relies on the function keys having consecutive codes, F3 being two after F1.
constexpr int KEY_F3 = engine::keys::F1 + 2;
constexpr float PI = 3.14159265358979f;

// A menu button: `id` forms the node name and finds its place in menu_, while `emits` is the text
// menu_pressed carries. The two can differ, as "amigos" emits "social".
struct MenuDef {
    const char* id;
    const char* glyph;
    const char* caption;
    const char* emits;
};
// The order is the order on screen from left to right. apply_layout also takes entry 1 to be
// Talentos when it places the badge, so moving entries means changing that index too.
constexpr std::array<MenuDef, 4> MENUS = {{{"inventario", "chest", "Inventario", "inventario"},
                                           {"talentos", "bolt", "Talentos", "talentos"},
                                           {"amigos", "svg:user", "Amigos", "social"},
                                           {"menu", "gear", "Menu", "menu"}}};

// Places a control at `r` whatever minimum it was made with.
void place(engine::Control* c, Rect2 r) {
    c->set_custom_minimum_size({0, 0});
    c->set_rect(r);
}

// Unlike place(), this makes the slot's size its minimum as well, so the button is held to the
// size the layout gives it.
void place_button(ui::RoundSkillButton* b, Rect2 r) {
    b->set_custom_minimum_size(r.size);
    b->set_rect(r);
}

// The kit's skins leave room around a caption for buttons of their size
// class; a smaller square button keeps its size by narrowing that room to what
// it has, the caption still centred on the skin's face.
void fit_skins(engine::Button& b, Vector2 size) {
    // Stays zero when the button has no font; the margins are then worked out as for an empty
    // caption.
    Vector2 text;
    if (auto f = b.font()) text = Vector2(std::ceil(f->string_width(b.text())), f->block_height(1));
    using engine::Side;
    for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"}) {
        auto box = b.style_box(state);
        if (!box) continue;
        // Never widens the room, only narrows it: a 10 px caption on a 30 px button leaves at most
        // 10 px on each side, and a skin that asks for less keeps its own margin.
        const float side = std::min(box->content_margin(Side::Left), (size.x - text.x) / 2);
        box->set_content_margin(Side::Left, side);
        box->set_content_margin(Side::Right, side);
        // The face sits above the lip and the shadow: keep the caption's offset.
        const float lift = box->content_margin(Side::Bottom) - box->content_margin(Side::Top);
        // The lift must be read before the margins are overwritten. For a height of 30, a text of
        // 20 and a lift of 4, the top becomes 3 and the bottom 7, which together with the text
        // fill the 30 exactly.
        const float top = (size.y - text.y - lift) / 2;
        box->set_content_margin(Side::Top, top);
        box->set_content_margin(Side::Bottom, top + lift);
    }
    b.update_minimum_size();
}

Vector2 centred(Vector2 centre, Vector2 size) {
    return centre - size / 2;
}

}  // namespace

// The HUD covers the whole screen, so it ignores the pointer itself; otherwise it would take the
// clicks meant for the game behind it.
Hud::Hud() : engine::Control("Hud") {
    set_anchors_preset(engine::LayoutPreset::FullRect);
    set_mouse_filter(engine::MouseFilter::Ignore);
    build();
}

Hud::~Hud() = default;

// Creates the parts and wires them, leaving nearly all positions to apply_layout. The order
// counts: the big map is given the minimap, and the finger handling is given the stick, the aim
// hint, the key menu and the slot buttons, so those must exist first. It ends by filling the parts
// with their empty state.
void Hud::build() {
    joystick = make_child<input::TouchStick>("Joystick");
    avatar_ = make_child<HudAvatar>("Avatar");

    auto nome = UIKit::lbl("Knight", 24, UIKit::TEXTO, engine::HorizontalAlignment::Left, 6);
    nome->set_name("NomeJogador");
    nome->set_clip_text(true);
    name_ = add(std::move(nome));
    hp_bar_ = make_child<ui::MedBar>("BarraVida");
    mana_bar_ = make_child<ui::MedBar>("BarraMana");
    mana_bar_->set_kind(ui::MedBar::Kind::MANA);

    auto perf = UIKit::lbl("", 15, UIKit::TEXTO, engine::HorizontalAlignment::Left, 4);
    perf->set_name("Desempenho");
    perf->set_modulate(Color(1, 1, 1, 0.75f));
    perf_ = add(std::move(perf));
    auto det = UIKit::lbl("", 14, UIKit::TEXTO, engine::HorizontalAlignment::Left, 4);
    det->set_name("DesempenhoDetalhe");
    det->set_vertical_alignment(engine::VerticalAlignment::Top);
    det->set_modulate(Color(1, 1, 1, 0.85f));
    // Stays hidden until alternar_perf_detalhe opens it.
    det->hide();
    perf_detail_label_ = add(std::move(det));

    reconnecting_ = make_child<ui::MedPanel>("Reconectando");
    reconnecting_->add(UIKit::lbl("Reconectando...", 22, UIKit::cor("ouro_brilho")));
    reconnecting_->hide();

    column_ = make_child<engine::VBoxContainer>("ColunaEsquerda");
    column_->set_separation(8);
    auto* scroll = column_->make_child<ui::Pergaminho>("Missoes");
    scroll->set_custom_minimum_size({300, 0});
    auto* corpo = scroll->make_child<engine::VBoxContainer>("Corpo");
    corpo->set_separation(4);
    corpo->add(UIKit::lbl("Missoes", 22, UIKit::cor("ouro_brilho"),
                          engine::HorizontalAlignment::Center, 6));
    quest_list_ = corpo->make_child<engine::VBoxContainer>("Lista");
    quest_list_->set_separation(2);

    party_ = make_child<ui::MedPanel>("Party");
    // Tighter than the usual panel: rows of 48 px under a margin of 8.
    auto skin = std::make_shared<ui::MedFrame>();
    skin->setup(UIKit::cor("pedra_escura"), UIKit::cor("metal_velho"), UIKit::cor("ouro"), 8, true);
    party_->set_style_box(UIKit::margins(skin, 10, 8, 10, 8));
    party_list_ = party_->make_child<engine::VBoxContainer>("Membros");
    party_list_->set_separation(4);
    party_->hide();

    target_ = make_child<ui::MedPanel>("AlvoPlaca");
    auto* plate = target_->make_child<engine::VBoxContainer>("Corpo");
    plate->set_separation(2);
    auto* top = plate->make_child<engine::HBoxContainer>("Topo");
    auto tn = UIKit::titulo("Alvo", 22, UIKit::TEXTO, engine::HorizontalAlignment::Left, 6);
    tn->set_name("Nome");
    tn->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    target_name_ = top->add(std::move(tn));
    auto tl = UIKit::lbl("Nv. 1", 20, UIKit::TEXTO, engine::HorizontalAlignment::Right, 6);
    tl->set_name("Nivel");
    target_level_ = top->add(std::move(tl));
    target_bar_ = plate->make_child<ui::MedBar>("Vida");
    target_bar_->set_custom_minimum_size({200, 22});
    target_bar_->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    target_->hide();

    minimap_ = make_child<HudMinimap>("Minimapa");
    // The minimap and the big map forward to the same two signals, so whoever listens needn't know
    // on which map the player clicked.
    minimap_->walk_to.connect(*this, [this](Vector2 t) { map_walk.emit(t); });
    minimap_->walk_cancel.connect(*this, [this] { map_walk_cancel.emit(); });

    for (const MenuDef& m : MENUS) build_menu_button(m.id, m.glyph, m.caption, m.emits);

    badge_ = make_child<engine::PanelContainer>("SeloTalentos");
    static_cast<engine::PanelContainer*>(badge_)->set_style_box(UIKit::margins(
        UIKit::box(UIKit::cor("talento"), 12, UIKit::cor("ouro_escuro"), 2), 6, 0, 6, 0));
    badge_->set_mouse_filter(engine::MouseFilter::Ignore);
    auto bt = UIKit::lbl("0", 18, Color(1, 1, 1, 1), engine::HorizontalAlignment::Center, 4);
    badge_text_ = badge_->add(std::move(bt));
    badge_->hide();

    // Slots are numbered from 1 and stored under their own number. Entry 0 of potions_ and skills_
    // gets no button here, which is why loops over the whole array test for null.
    for (int i = 1; i <= 2; ++i) {
        auto* b = make_child<ui::RoundSkillButton>(fmt::format("pocao_{}", i));
        b->set_meta("role", "pocao");
        b->set_meta("index", i);
        b->set_icon(HudIcons::flask(i));
        b->set_count(0);
        b->pressed.connect(*this, [this, i] { potion_pressed.emit(i); });
        potions_[static_cast<size_t>(i)] = b;
    }
    for (int i = 1; i <= 6; ++i) {
        auto* b = make_child<ui::RoundSkillButton>(fmt::format("skill_{}", i));
        b->set_meta("role", "skill");
        b->set_meta("index", i);
        b->pressed.connect(*this, [this, i] { skill_pressed.emit(i); });
        // Slots 5 and 6 exist from the start but appear only once the player has a spell resolved
        // for them; refresh_slots decides that.
        if (i >= 5) b->hide();
        skills_[static_cast<size_t>(i)] = b;
    }
    attack_ = make_child<ui::RoundSkillButton>("BotaoAtaque");
    attack_->set_meta("role", "ataque");
    attack_->set_meta("index", 0);
    auto* swords = attack_->make_child<ui::IconGlyph>("swords", "Espadas");
    swords->set_mouse_filter(engine::MouseFilter::Ignore);

    kills_ = make_child<KillCounter>("ProgressoFase");
    kills_->hide();

    key_menu_ = make_child<HudKeyMenu>("MenuTecla");
    // Handed over as a callback instead of a copied definition, so the menu gets the spell that is
    // in the slot at the moment it asks.
    key_menu_->skill_def = [this](int i) { return skill_def(i); };
    key_menu_->message.connect(
        *this, [this](const std::string& t, Color c) { show_message(t, c, false, 1); });

    chat = make_child<chat::HudChat>();

    auto voz = UIKit::lbl("Voz ativa - falando...", 22, UIKit::TEXTO,
                          engine::HorizontalAlignment::Left, 6);
    voz->set_name("VozAtiva");
    voz->hide();
    voice_ = add(std::move(voz));

    map_button_ = make_child<engine::Button>("BotaoMapa", "+");
    UIKit::style_button(*map_button_, "pedra", "SM", 18, true, false);
    // Must follow style_button, as it adjusts the skins that call puts on. The 30 by 30 is the
    // size apply_layout gives this button.
    fit_skins(*map_button_, {30, 30});
    map_button_->set_tooltip_text("Mapa grande (M)");
    map_button_->pressed.connect(*this, [this] { toggle_bigmap(); });

    bigmap = make_child<HudBigMap>(minimap_);
    // A window: above the quest tabs made after it; only notices and the key
    // menu go over it.
    bigmap->set_z_index(1);
    bigmap->hide();
    bigmap->fechar.connect(*this, [this] { bigmap->hide(); });
    bigmap->walk_to.connect(*this, [this](Vector2 t) { map_walk.emit(t); });
    bigmap->walk_cancel.connect(*this, [this] { map_walk_cancel.emit(); });

    auto dica = UIKit::lbl("", 22, UIKit::TEXTO, engine::HorizontalAlignment::Center, 6);
    dica->set_name("DicaMira");
    dica->hide();
    aim_hint_ = add(std::move(dica));

    quests_open_tab_ = make_child<engine::Button>("MissoesAbrir", ">");
    UIKit::style_button(*quests_open_tab_, "madeira", "SM", 0, false, false);
    // The tabs pass true for by_hand, which stops the timer from closing a list the player has
    // opened.
    quests_open_tab_->pressed.connect(*this, [this] { set_quests_open(true, true); });
    quests_close_tab_ = make_child<engine::Button>("MissoesFechar", "<");
    UIKit::style_button(*quests_close_tab_, "madeira", "SM", 0, false, false);
    quests_close_tab_->pressed.connect(*this, [this] { set_quests_open(false, true); });

    auto msg =
        UIKit::titulo("", 30, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Center, 8);
    msg->set_name("Mensagem");
    msg->set_vertical_alignment(engine::VerticalAlignment::Center);
    // Starts transparent instead of hidden: refresh_banner shows and fades the label through its
    // alpha alone. As the label stays in place while invisible, it must ignore the pointer.
    msg->set_modulate(Color(1, 1, 1, 0));
    msg->set_mouse_filter(engine::MouseFilter::Ignore);
    banner_label_ = add(std::move(msg));
    banner_label_->set_z_index(2);

    // Fingers on the slot buttons: after the stick in the early pass.
    fingers_ = make_child<HudFingers>();
    fingers_->skill_def = [this](int i) { return skill_def(i); };
    fingers_->stick = joystick;
    fingers_->aim_hint = aim_hint_;
    fingers_->key_menu = key_menu_;
    // The role and index given here are the ones slot_button understands; index 0 stands for the
    // attack, which has no number.
    std::vector<HudFingers::Slot> slots;
    for (int i = 1; i <= 2; ++i) slots.push_back({potions_[static_cast<size_t>(i)], "pocao", i});
    for (int i = 1; i <= 6; ++i) slots.push_back({skills_[static_cast<size_t>(i)], "skill", i});
    slots.push_back({attack_, "ataque", 0});
    fingers_->set_slots(std::move(slots));
    // These end in the same signals as the buttons' own `pressed`. In the touch layout
    // apply_role_input makes the buttons ignore the pointer, so one tap isn't reported by both.
    fingers_->skill_pressed.connect(*this, [this](int i) { skill_pressed.emit(i); });
    fingers_->potion_pressed.connect(*this, [this](int i) { potion_pressed.emit(i); });
    fingers_->attack_held.connect(*this, [this](bool on) { attack_held.emit(on); });
    fingers_->skill_aim_changed.connect(
        *this, [this](int i, Vector2 d, float s, bool c) { skill_aim_changed.emit(i, d, s, c); });
    fingers_->skill_aim_released.connect(
        *this, [this](int i, Vector2 d, float s, bool c) { skill_aim_released.emit(i, d, s, c); });

    // Gives the parts their empty state: the line for no quests, the party and target hidden, and
    // the icons of the starting class. No layout has been chosen yet, so none of these calls
    // places anything.
    update_quests({});
    update_party({});
    update_target(nullptr);
    refresh_slots();
}

// The lambda keeps its own copy of signal_text, since the parameter is gone by the time the button
// is pressed. The loop at the end files the button under its position in MENUS.
void Hud::build_menu_button(const std::string& id, const std::string& glyph,
                            const std::string& caption, const std::string& signal_text) {
    auto* b = make_child<engine::Button>("Menu_" + id);
    UIKit::style_button(*b, "pedra", "SM", 0, false, false);
    auto* g = b->make_child<ui::IconGlyph>(glyph, "Icone");
    g->set_mouse_filter(engine::MouseFilter::Ignore);
    auto cap = UIKit::lbl(caption, 12, UIKit::TEXTO, engine::HorizontalAlignment::Center, 3);
    cap->set_name("Legenda");
    cap->set_mouse_filter(engine::MouseFilter::Ignore);
    b->add(std::move(cap));
    b->pressed.connect(*this, [this, signal_text] { menu_pressed.emit(signal_text); });
    for (size_t i = 0; i < MENUS.size(); ++i)
        if (id == MENUS[i].id) menu_[i] = b;
}

void Hud::on_enter_tree() {
    engine::Control::on_enter_tree();
    set_process(true);
    set_process_input(true);
    // The connections are kept so that on_exit_tree can end them; the input service isn't a child
    // of the HUD. Without the service the HUD still works, in the "pc" layout and without key
    // hints.
    if (auto* in = input::Input2::de(*this)) {
        mode_conn_ =
            in->input_mode_changed.connect(*this, [this](const std::string&) { choose_layout(); });
        bindings_conn_ = in->bindings_changed.connect(*this, [this] { refresh_hints(); });
        voice_conn_ =
            in->voice_changed.connect(*this, [this](bool on) { voice_->set_visible(on); });
    }
    choose_layout();
    // Made once, so entering the tree again doesn't start a second countdown.
    if (!auto_close_) {
        auto_close_ = create_timer(MISSIONS_AUTO_HIDE);
        auto_close_->timeout.connect(*this, [this] {
            // Both flags are tested when the time is up: the list may have been closed already, or
            // the player may have taken it over by hand.
            if (quests_open_ && quests_auto_) set_quests_open(false, false);
        });
    }
}

// Entering the tree connects anew each time; without this, a HUD that left and came back would
// handle each change twice.
void Hud::on_exit_tree() {
    mode_conn_.disconnect();
    bindings_conn_.disconnect();
    voice_conn_.disconnect();
    engine::Control::on_exit_tree();
}

void Hud::on_resized() {
    // A resize before the first layout choice can be skipped, as choose_layout lays out with the
    // size of that moment.
    if (!layout_.empty()) apply_layout();
}

// ---------------------------------------------------------------- layouts

void Hud::choose_layout() {
    auto* in = input::Input2::de(*this);
    const std::string wanted = in && in->mode == "touch" ? "touch" : "pc";
    // Mode changes that lead to the same layout stop here, so they don't interrupt a finger on the
    // stick or on a button.
    if (wanted == layout_) return;
    layout_ = wanted;
    // Lets go of the stick and the fingers before the controls move or vanish, so that no movement
    // or aim stays held by a finger on a control that is no longer there.
    joystick->release();
    fingers_->touch_layout = is_touch();
    fingers_->end_fingers();
    apply_layout();
}

void Hud::apply_layout() {
    // Works everything out from the current size, so it can be run again at any time. The order
    // matters in places: the target plate comes before layout_touch, which reads its rectangle,
    // and the menu buttons come before the badge, which hangs on one of them.
    const float W = size().x, H = size().y, m = MARGIN;
    const bool touch = is_touch();
    place(avatar_, Rect2{{m, m}, {HudAvatar::SIDE, HudAvatar::SIDE}});
    place(name_, Rect2{{m + 100, m - 2}, {270, 30}});
    place(hp_bar_, Rect2{{m + 100, m + 30}, {270, 26}});
    place(mana_bar_, Rect2{{m + 100, m + 60}, {270, 22}});
    place(perf_, Rect2{{m + 380, m + 30}, {260, 24}});
    place(perf_detail_label_, Rect2{{m + 380, m + 54}, {420, 60}});
    reconnecting_->set_custom_minimum_size({300, 0});
    reconnecting_->set_rect(Rect2{{(W - 300) / 2, m + 76}, {300, 0}});

    // The target plate is centred at the top, below the performance lines
    // when the screen is too narrow for both side by side.
    const Vector2 plate = target_->combined_minimum_size();
    Rect2 plate_r{{(W - 320) / 2, m}, {320, plate.y}};
    Rect2 perf_r = perf_->rect();
    // With the details open, the area to avoid reaches down to the end of that text. The line
    // alone ends at m + 54 and sends an overlapping plate to m + 60; with the details, which end
    // at m + 114, it goes to m + 120.
    if (perf_detail_) perf_r.size.y = perf_detail_label_->rect().end().y - perf_r.position.y;
    if (plate_r.intersects(perf_r)) plate_r.position.y = perf_r.end().y + 6;
    target_->set_rect(plate_r);

    place_quests(false);

    const float d = touch ? 150 : 140;
    const Vector2 mini_at{W - m - d, m};
    place(minimap_, Rect2{mini_at, {d, d}});
    const float s = touch ? MENU_TOUCH : MENU_PC;
    // The row ends 10 px left of the minimap and has four buttons with three gaps of 6. With s at
    // 60 it starts 268 px left of the map: 10 + 240 + 18.
    float x = mini_at.x - 10 - 4 * s - 3 * 6;
    // Keeps the caption readable on small buttons: an s of 60 gives 9 and is raised to 11, while
    // an s of 80 gives 13.
    const int cap_px = std::clamp(static_cast<int>(s * 0.165f), 11, 14);
    for (engine::Button* b : menu_) {
        place(b, Rect2{{x, m}, {s, s}});
        auto* g = static_cast<engine::Control*>(b->find_child("Icone"));
        auto* cap = static_cast<engine::Label*>(b->find_child("Legenda"));
        const float gs = s * 0.5f;
        place(g, Rect2{{(s - gs) / 2, s * 0.1f}, {gs, gs}});
        cap->set_font_size(cap_px);
        place(cap, Rect2{{2, s * 0.62f}, {s - 4, s * 0.32f}});
        x += s + 6;
    }
    // The badge sits on the Talentos button's top right corner.
    badge_->set_custom_minimum_size({24, 24});
    // Read after the minimum is set: the badge is at least 24 px each way and grows with the
    // digits. Its right edge stays 4 px outside the button, so a longer number extends to the
    // left.
    const Vector2 bsize = badge_->combined_minimum_size();
    const Rect2 tal = menu_[1]->rect();
    badge_->set_rect(Rect2{{tal.end().x - bsize.x + 4, tal.position.y - 4}, bsize});
    // The pulse in set_talent_points scales around this point, so the badge swells from its centre
    // and not from its corner.
    badge_->set_pivot_offset(bsize / 2);
    place(map_button_, Rect2{mini_at + Vector2(-2, d - 34), {30, 30}});
    if (bigmap->is_visible()) bigmap->fit_to(size());

    place(aim_hint_, Rect2{{(W - 900) / 2, H - 70}, {900, 32}});
    // Final for the touch layout unless the target plate covers it; layout_pc computes a place of
    // its own afterwards.
    place(kills_, Rect2{{(W - KillCounter::WIDTH) / 2, touch ? 96.0f : H - 40},
                        {KillCounter::WIDTH, KillCounter::HEIGHT}});
    place(voice_, Rect2{{m + 8, touch ? H - 100 : H - 260}, {300, 30}});
    place(banner_label_, Rect2{{(W - 700) / 2, 0.3f * H}, {700, 70}});

    joystick->set_visible(touch);
    attack_->set_visible(touch);
    chat->show();

    if (touch)
        layout_touch();
    else
        layout_pc();

    // Without mana the bar and the second potion go away; both layouts ask mana_on() as well and
    // leave no gap for that potion.
    const bool mana = mana_on();
    mana_bar_->set_visible(mana);
    potions_[2]->set_visible(mana);
    apply_role_input();
    for (auto* b : potions_)
        if (b) b->queue_redraw();
    for (auto* b : skills_)
        if (b) b->queue_redraw();
    attack_->queue_redraw();
    refresh_hints();
}

void Hud::layout_touch() {
    // The attack button sits in the bottom right corner and the skills lie around its centre, each
    // at its own angle and radius. The stick's area is the lower left part of the screen, 42% of
    // the width and 58% of the height.
    const float W = size().x, H = size().y, m = MARGIN;
    place(joystick, Rect2{{0, 0.42f * H}, {0.42f * W, 0.58f * H}});
    const Rect2 atk{{W - m - ATTACK_BTN, H - m - ATTACK_BTN}, {ATTACK_BTN, ATTACK_BTN}};
    place_button(attack_, atk);
    auto* swords = static_cast<engine::Control*>(attack_->find_child("Espadas"));
    const float gs = ATTACK_BTN * 0.46f;
    place(swords, Rect2{centred(atk.size / 2, {gs, gs}), {gs, gs}});
    const Vector2 c = atk.position + atk.size / 2;
    for (int i = 1; i <= 6; ++i) {
        const float a = TOUCH_ANGLE[static_cast<size_t>(i - 1)] * PI / 180.0f;
        const float r = TOUCH_RADIUS[static_cast<size_t>(i - 1)];
        // Angles are in degrees and y grows downwards, so 180 is to the left and 270 straight up:
        // a radius of 100 at 270 puts the skill's centre 100 px above that of the attack button.
        const Vector2 at = c + Vector2(std::cos(a), std::sin(a)) * r;
        place_button(skills_[static_cast<size_t>(i)],
                     Rect2{centred(at, {TOUCH_BTN, TOUCH_BTN}), {TOUCH_BTN, TOUCH_BTN}});
    }
    const float py = m + 164;
    if (mana_on()) {
        place_button(potions_[1], Rect2{{W - m - 200, py}, {POTION_BTN, POTION_BTN}});
        place_button(potions_[2], Rect2{{W - m - 96, py}, {POTION_BTN, POTION_BTN}});
    } else {
        // The life potion takes the outer place when it is alone. The other button keeps its old
        // rectangle, which doesn't matter because apply_layout hides it.
        place_button(potions_[1], Rect2{{W - m - 96, py}, {POTION_BTN, POTION_BTN}});
    }
    place(chat, Rect2{{m, H - m - CHAT_H}, {CHAT_W, CHAT_H}});
    // The chat starts minimised on touch, but just the first time, so a later resize doesn't close
    // a chat the player has opened. The false keeps this from being saved as the player's choice.
    if (!touch_applied_) {
        touch_applied_ = true;
        chat->set_minimized(true, false);
    }
    // The counter's usual place near the top can lie under the target plate; it then moves to 6 px
    // below it.
    const Rect2 plate = target_->rect();
    if (kills_->rect().intersects(plate))
        kills_->set_position({kills_->position().x, plate.end().y + 6});
}

void Hud::layout_pc() {
    const float W = size().x, H = size().y, m = MARGIN;
    std::vector<ui::RoundSkillButton*> bar;
    for (int i = 1; i <= 4; ++i) bar.push_back(skills_[static_cast<size_t>(i)]);
    // Uses the same test as refresh_slots, so the bar has room for exactly the skills that are
    // visible.
    for (int i = 5; i <= 6; ++i)
        if (resolved_.count(i)) bar.push_back(skills_[static_cast<size_t>(i)]);
    // Taken before the potions are added: the gap after this button is the wide one that sets
    // skills and potions apart.
    const size_t last_skill = bar.size() - 1;
    bar.push_back(potions_[1]);
    if (mana_on()) bar.push_back(potions_[2]);
    const float n = static_cast<float>(bar.size());
    // n buttons have n - 1 gaps, one of 14 and the rest of 8. Four skills and two potions give 6
    // slots + 4 * 8 + 14, so 46 px of gaps.
    const float width = n * PC_SLOT + (n - 2) * 8 + 14;
    // Centred, but never under the chat's right edge: a full bar is wider
    // than the room beside the chat on a narrow screen.
    const Rect2 chat_r{{m, H - 222}, {CHAT_W, CHAT_H}};
    // The inner min keeps the push away from the chat from driving the bar past the right margin.
    // With a 500 px bar on a 1000 px screen, a chat ending at 440 and a margin of 16, the centred
    // place is 250, the chat asks for 448 and the margin allows 484, so the bar starts at 448.
    const float x0 = std::max((W - width) / 2, std::min(chat_r.end().x + 8, W - m - width));
    const float y = H - 68;
    float x = x0;
    for (size_t i = 0; i < bar.size(); ++i) {
        place_button(bar[i], Rect2{{x, y}, {PC_SLOT, PC_SLOT}});
        x += PC_SLOT + (i == last_skill ? 14 : 8);
    }
    // The kill counter sits left of the bar unless the chat covers that
    // place (narrow screens); then it goes above the bar.
    Rect2 kr{{x0 - 106, y + (PC_SLOT - KillCounter::HEIGHT) / 2},
             {KillCounter::WIDTH, KillCounter::HEIGHT}};
    if (kr.intersects(chat_r))
        kr.position = {x0 + (width - KillCounter::WIDTH) / 2, y - 8 - kr.size.y};
    place(kills_, kr);
    place(chat, chat_r);
    // Off the screen: the attack is held with the keys and the mouse.
    place_button(attack_, Rect2{{-1000, -1000}, {PC_SLOT, PC_SLOT}});
}

void Hud::apply_role_input() {
    // In the touch layout the fingers are followed by the HUD itself.
    const auto f = is_touch() ? engine::MouseFilter::Ignore : engine::MouseFilter::Stop;
    for (auto* b : potions_)
        if (b) b->set_mouse_filter(f);
    for (auto* b : skills_)
        if (b) b->set_mouse_filter(f);
    attack_->set_mouse_filter(f);
}

ui::RoundSkillButton* Hud::slot_button(std::string_view role, int index) const {
    // Gives null for an unknown role or an index outside the role's range. The index is ignored
    // for the attack, as there is one button.
    if (role == "skill" && index >= 1 && index <= 6) return skills_[static_cast<size_t>(index)];
    if (role == "pocao" && index >= 1 && index <= 2) return potions_[static_cast<size_t>(index)];
    if (role == "ataque") return attack_;
    return nullptr;
}

// ---------------------------------------------------------------- slots

Dictionary Hud::skill_def(int slot) const {
    // Looks in three places: the spell resolved for the slot, then the skills of the player's
    // class, then the general table. A slot that is present but holds a null spell goes on to the
    // tables. A class with a "skills" table of its own never falls back to the general one, even
    // for a slot it doesn't list.
    auto it = resolved_.find(slot);
    if (it != resolved_.end() && it->second) return *it->second;
    const Dictionary& bal = sim::bal();
    const std::string key = std::to_string(slot);
    const Dictionary cls = bal.get_dict("classes").get_dict(class_);
    if (cls.has("skills")) return cls.get_dict("skills").get_dict(key);
    return bal.get_dict("skills").get_dict(key);
}

// Mana counts as in use when the balance data says nothing about it.
bool Hud::mana_on() {
    return sim::bal().get_bool("use_mana", true);
}

void Hud::refresh_slots() {
    const bool mana = mana_on();
    for (int i = 1; i <= 6; ++i) {
        auto* b = skills_[static_cast<size_t>(i)];
        const Dictionary def = skill_def(i);
        auto it = resolved_.find(i);
        std::shared_ptr<engine::Texture> icon;
        // A resolved spell that has a "forma" gets an icon made for it; otherwise slots 1 to 4 get
        // their class icon. Slots 5 and 6 have no such fallback, and a button without an icon
        // shows its number.
        if (it != resolved_.end() && it->second && it->second->has("forma"))
            icon = ui::SpellIcons::of(*it->second);
        else if (i <= 4)
            icon = HudIcons::skill(i, class_, def.get_string("kind"));
        b->set_icon(icon);
        b->set_glyph(icon ? "" : std::to_string(i));
        b->set_custo_mana(mana ? static_cast<int>(def.get_int("mana")) : 0);
        b->set_visible(i <= 4 || it != resolved_.end());
    }
    // The number of visible skills may have changed, and with it the width of the bar.
    if (!layout_.empty()) apply_layout();
}

void Hud::refresh_hints() {
    auto* in = input::Input2::de(*this);
    // Key names make no sense on a touch screen, so the hints are cleared there, and also when
    // there is no input service to ask. The test of `in` here is what allows the calls below to
    // use it.
    const bool hints = !is_touch() && in;
    for (int i = 1; i <= 6; ++i)
        skills_[static_cast<size_t>(i)]->set_hint(hints ? in->key_label(fmt::format("skill_{}", i))
                                                        : "");
    potions_[1]->set_hint(hints ? in->key_label("pocao_vida") : "");
    potions_[2]->set_hint(hints ? in->key_label("pocao_mana") : "");
}

// ---------------------------------------------------------------- quests

void Hud::place_quests(bool slide) {
    const float m = MARGIN;
    float y = m + 106;
    // The column hangs under the party panel when that is shown, so the panel must have its new
    // size before this runs.
    if (party_->is_visible()) y += party_->size().y + 8;
    column_->set_custom_minimum_size({300, 0});
    const Vector2 cs = column_->combined_minimum_size();
    // Closed, the column is moved out past the left edge and not hidden, so that it can slide: a
    // width of 300 puts it at x = -330.
    const Vector2 to{quests_open_ ? m : -(cs.x + 30), y};
    column_->set_size(cs);
    // A slide still under way would go on writing its own positions over the new one.
    if (column_tween_) column_tween_->kill();
    if (slide && is_inside_tree()) {
        column_tween_ = create_tween();
        column_tween_->tween_property<Vector2>([this] { return column_->position(); },
                                               [this](Vector2 p) { column_->set_position(p); }, to,
                                               0.25);
    } else {
        column_->set_position(to);
    }
    // One of the two tabs is shown at a time: the opening one at the screen's edge, the closing
    // one beside the open column.
    quests_open_tab_->set_visible(!quests_open_);
    quests_close_tab_->set_visible(quests_open_);
    place(quests_open_tab_, Rect2{{2, y}, {40, 64}});
    place(quests_close_tab_, Rect2{{m + 304, y}, {36, 56}});
}

void Hud::set_quests_open(bool open, bool by_hand) {
    // Once the player has used a tab the list stays as they leave it; the timer checks this flag
    // before closing.
    if (by_hand) quests_auto_ = false;
    quests_open_ = open;
    place_quests(true);
}

Hud::QuestRow Hud::quest_row(const Variant& entry) {
    // An entry may be plain text, shown as it is and never marked done, or a dictionary whose
    // fields go by either of two sets of names.
    if (!entry.is_dict()) return {entry.as_string(), false};
    const Dictionary d = entry.as_dict();
    std::string name = "?";
    for (const char* k : {"nome", "name", "titulo"})
        if (d.has(k)) {
            name = d.get_string(k);
            break;
        }
    const int64_t total = d.has("total") ? d.get_int("total") : d.get_int("max");
    const int64_t cur = d.has("atual") ? d.get_int("atual") : d.get_int("cur");
    // Reaching the total counts as done unless the entry has a flag of its own, which wins either
    // way. A "nome" of "Lobos" with "atual" 3 and "total" 5 gives "Lobos (3/5)", not done. Without
    // a positive total no count is written.
    bool done = total > 0 && cur >= total;
    if (d.has("feito"))
        done = d.get_bool("feito");
    else if (d.has("done"))
        done = d.get_bool("done");
    if (total > 0) name += fmt::format(" ({}/{})", cur, total);
    return {name, done};
}

void Hud::update_quests(const Array& quests) {
    for (engine::Node* c : quest_list_->children()) c->queue_free();
    std::vector<QuestRow> rows;
    for (const Variant& q : quests) rows.push_back(quest_row(q));
    if (rows.empty()) rows.push_back({"Nenhuma missao ativa", false});
    for (const QuestRow& r : rows) {
        auto l = UIKit::lbl((r.done ? "x " : "- ") + r.text, 19,
                            r.done ? UIKit::cor("ouro_brilho") : UIKit::TEXTO,
                            engine::HorizontalAlignment::Left, 5);
        l->set_name("Linha");
        l->set_autowrap(true);
        l->set_custom_minimum_size({270, 0});
        quest_list_->add(std::move(l));
    }
    // Another number of lines, or longer ones, changes the column's size, so it is measured and
    // placed again without sliding.
    if (!layout_.empty()) place_quests(false);
}

// ---------------------------------------------------------------- party

std::vector<AllyMarker> Hud::ally_markers(const Array& members) {
    std::vector<AllyMarker> out;
    for (const Variant& v : members) {
        const Dictionary d = v.as_dict();
        // A member whose position isn't known gets no marker but still has a row in the party
        // panel, so the two lists can differ in length.
        if (!d.has("pos")) continue;
        out.push_back(
            {d.get_vector2("pos"), d.has("nome") ? d.get_string("nome") : d.get_string("name")});
    }
    return out;
}

void Hud::update_party(const Array& members) {
    allies_ = ally_markers(members);
    minimap_->set_allies(allies_);
    bigmap->set_allies(allies_);
    const bool was_shown = party_->is_visible();
    // Counted before the old rows are removed, for the comparison at the end.
    const int before = party_list_->child_count();
    for (engine::Node* c : party_list_->children()) party_list_->remove_child(c);
    for (const Variant& v : members) {
        const Dictionary d = v.as_dict();
        std::string nome = "?";
        if (d.has("nome"))
            nome = d.get_string("nome");
        else if (d.has("name"))
            nome = d.get_string("name");
        auto* row = party_list_->make_child<engine::HBoxContainer>("Membro");
        row->set_separation(8);
        row->make_child<PartyFace>(static_cast<int>(d.get_int("avatar", -1)), nome);
        auto* col = row->make_child<engine::VBoxContainer>("Dados");
        col->set_separation(0);
        col->set_alignment(engine::BoxContainer::Alignment::Center);
        auto nl = UIKit::lbl(nome, 16, UIKit::TEXTO, engine::HorizontalAlignment::Left, 3);
        nl->set_name("Nome");
        col->add(std::move(nl));
        auto* bar = col->make_child<ui::MedBar>("Vida");
        bar->set_custom_minimum_size({150, 18});
        bar->set_size_flags_horizontal(engine::SIZE_SHRINK_BEGIN);
        bar->set_value(d.get_float("hp", 0), d.get_float("hp_max", 1));
    }
    const int rows = static_cast<int>(members.size());
    party_->set_visible(rows > 0);
    // One row takes 48 px and the skin's margins add 8 above and below, so three members make a
    // panel 160 px high.
    party_->set_custom_minimum_size({290, 16.0f + 48.0f * float(rows)});
    party_->set_rect(Rect2{{16, 110}, {290, 16.0f + 48.0f * float(rows)}});
    // The quest column needs moving just when the panel appears, vanishes or changes height. Plain
    // health updates leave it alone and so don't cut off a slide.
    if (!layout_.empty() && (was_shown != party_->is_visible() || before != rows))
        place_quests(false);
}

// ---------------------------------------------------------------- player

void Hud::update_player(const sim::Entity& e) {
    // Sums up slots and spell ids as text, such as "5:7;" for a spell with id 7 in slot 5.
    // Comparing it with the last one avoids new icons and a new layout on updates where nothing
    // changed.
    std::string sig;
    for (const auto& [slot, spell] : e.resolved)
        sig += fmt::format("{}:{};", slot, spell ? spell->get("id").to_string() : "");
    bool refresh = false;
    if (sig != signature_) {
        signature_ = std::move(sig);
        refresh = true;
    }
    // Filled again on each update, even when the ids are the same, so that skill_def reads the
    // spell objects the entity holds now. This has to come before refresh_slots, which draws on
    // both resolved_ and class_.
    resolved_.clear();
    for (const auto& [slot, spell] : e.resolved)
        if (slot >= 1 && slot <= 6) resolved_[slot] = spell;
    // A type the balance data doesn't list as a class leaves the last known class in place.
    if (e.type != class_ && sim::bal().get_dict("classes").has(e.type)) {
        class_ = e.type;
        refresh = true;
    }
    if (refresh) refresh_slots();

    // on_event compares with this id to tell the player's own events from those of others.
    player_id_ = e.id;
    avatar_->set_level(e.level);
    hp_bar_->set_value(e.hp, e.hp_max);
    mana_bar_->set_value(e.mana, e.mana_max);
    potions_[1]->set_count(static_cast<int>(sim::Combat::vida_total(e)));
    potions_[2]->set_count(static_cast<int>(e.potions[2]));
    const bool mana = mana_on();
    for (int i = 1; i <= 6; ++i) {
        auto* b = skills_[static_cast<size_t>(i)];
        const int64_t cost = mana ? skill_def(i).get_int("mana") : 0;
        b->set_custo_mana(static_cast<int>(cost));
        // Tints the skills the player can't pay for; mana equal to the cost is enough.
        b->set_self_modulate(mana && e.mana < double(cost) ? SEM_MANA : Color(1, 1, 1, 1));
    }
    // On the first update the buttons take over cooldowns that are already running, turned from
    // ticks into seconds: 40 ticks at a DT of 0.05 would be 2 s. After that on_event starts them;
    // doing it here each time would keep restarting the countdown.
    if (!synced_) {
        synced_ = true;
        for (int i = 1; i <= 6; ++i)
            if (e.skill_cd(i) > 0)
                skills_[static_cast<size_t>(i)]->start_cooldown(double(e.skill_cd(i)) * sim::DT);
        if (e.potion_cd_tk > 0)
            for (int i = 1; i <= 2; ++i)
                potions_[static_cast<size_t>(i)]->start_cooldown(double(e.potion_cd_tk) * sim::DT);
    }
}

void Hud::set_player_name(const std::string& name) {
    name_->set_text(name);
}

void Hud::set_area_name(const std::string& name) {
    // Merely remembered; the big map takes the name when it opens.
    area_name_ = name;
}

void Hud::set_minimap_map(const Dictionary& map) {
    minimap_->set_map(static_cast<int>(map.get_int("cols")), static_cast<int>(map.get_int("rows")),
                      map.get("solid"), map);
}

void Hud::update_minimap(Vector2 player, std::vector<Vector2> monsters, std::optional<Vector2> boss,
                         const std::string& area) {
    minimap_->update_dots(player, std::move(monsters), boss);
    // An empty name means no news about the area, so the last one stays.
    if (!area.empty()) area_name_ = area;
}

std::string Hud::title_case(std::string_view type) {
    // Turns a type's name into a title in two passes: the first puts spaces at underscores, before
    // a capital that follows a small letter and before a digit that follows a letter; the second
    // fixes the case. "lobo_negro" becomes "Lobo Negro" and "orcShaman2" becomes "Orc Shaman 2". A
    // run of capitals isn't split, so "HPBoss" becomes "Hpboss".
    std::string spaced;
    for (size_t i = 0; i < type.size(); ++i) {
        const char c = type[i];
        if (c == '_') {
            spaced += ' ';
            continue;
        }
        if (i > 0) {
            const char p = type[i - 1];
            // The character functions are undefined for negative values, which a plain char can
            // have for letters outside ASCII; hence the casts.
            const bool letter = std::isalpha(static_cast<unsigned char>(p));
            if ((std::islower(static_cast<unsigned char>(p)) &&
                 std::isupper(static_cast<unsigned char>(c))) ||
                (letter && std::isdigit(static_cast<unsigned char>(c))))
                spaced += ' ';
        }
        spaced += c;
    }
    std::string out;
    bool start = true;
    for (char c : spaced) {
        if (c == ' ') {
            out += c;
            start = true;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        out += start ? static_cast<char>(std::toupper(u)) : static_cast<char>(std::tolower(u));
        start = false;
    }
    return out;
}

void Hud::update_target(const sim::Entity* e) {
    // No target and a dead one are treated alike, so the caller can pass its target on without
    // checking it.
    if (!e || !e->alive) {
        target_->hide();
        return;
    }
    target_name_->set_text(e->type.empty() ? "Alvo" : title_case(e->type));
    target_level_->set_text(fmt::format("Nv. {}", e->level));
    target_bar_->set_value(e->hp, e->hp_max);
    target_->show();
}

void Hud::update_progress(int64_t kills, int64_t total) {
    kills_->set_progress(kills, total);
    // A total of 0 means there is no goal to count towards, and the counter is hidden.
    kills_->set_visible(total > 0);
}

void Hud::set_talent_points(int64_t n) {
    badge_text_->set_text(std::to_string(n));
    badge_->set_visible(n > 0);
    if (n <= 0) return;
    // The layout runs after the text is set because the badge's width depends on its digits.
    if (!layout_.empty()) apply_layout();
    if (badge_tween_) badge_tween_->kill();
    // A pulse that was cut off may have left the badge enlarged; the new one starts from the
    // normal size.
    badge_->set_scale({1, 1});
    if (!is_inside_tree()) return;
    badge_tween_ = create_tween();
    auto set = [this](Vector2 s) { badge_->set_scale(s); };
    // Three beats, each growing to 1.35 and shrinking back in 0.18 s either way.
    for (int i = 0; i < 3; ++i) {
        badge_tween_->tween_method<Vector2>(set, {1, 1}, {1.35f, 1.35f}, 0.18);
        badge_tween_->tween_method<Vector2>(set, {1.35f, 1.35f}, {1, 1}, 0.18);
    }
}

void Hud::set_reconectando(bool on) {
    reconnecting_->set_visible(on);
}

void Hud::set_bloqueado(bool on) {
    bloqueado_ = on;
    fingers_->set_bloqueado(on);
    joystick->bloqueado = on;
    // A direction held at the moment of blocking would otherwise go on moving the player.
    if (on) joystick->release();
}

void Hud::toggle_bigmap() {
    if (bigmap->is_visible()) {
        bigmap->hide();
        return;
    }
    // The name is handed over on opening, just before the map is fitted to the present screen
    // size.
    bigmap->area_name = area_name_;
    bigmap->open_at(size());
}

bool Hud::is_bigmap_open() const {
    return bigmap->is_visible();
}

// ---------------------------------------------------------------- events

void Hud::on_event(const sim::SimEvent& ev) {
    // Events tell of any actor, so each branch first drops those that aren't about the player.
    // Casts name the actor in "src", the other kinds in "alvo".
    const std::string t = ev.get_string("t");
    if (t == "cast") {
        // The server's confirmation of a cast the prediction already showed.
        if (ev.get_bool("conf")) return;
        const int64_t slot = ev.get_int("skill");
        if (ev.get_int("src", -1) != player_id_ || slot < 1 || slot > 6) return;
        // The length comes from the slot's present definition, with 1 s when it gives no cooldown.
        skills_[static_cast<size_t>(slot)]->start_cooldown(
            skill_def(static_cast<int>(slot)).get_float("cooldown", 1.0));
    } else if (t == "cast_fail") {
        if (ev.get_int("src", -1) != player_id_) return;
        const std::string why = ev.get_string("motivo");
        // A reason not listed here shows nothing. These notices have priority 1: they replace one
        // another and the XP notices, but are dropped while an important banner is up.
        if (why == "mana")
            show_message("Mana insuficiente", UIKit::lightened(UIKit::cor("mana"), 0.4f), false, 1);
        else if (why == "alvo")
            show_message("Sem alvo", UIKit::TEXTO, false, 1);
        else if (why == "estoque")
            show_message("Sem pocoes", UIKit::TEXTO, false, 1);
        else if (why == "nivel")
            show_message("Nivel baixo demais para essas pocoes",
                         UIKit::lightened(UIKit::cor("hp"), 0.3f), false, 1);
        else if (why == "cheio")
            show_message("Ja esta cheio", UIKit::TEXTO, false, 1);
    } else if (t == "pocao") {
        if (ev.get_int("alvo", -1) != player_id_) return;
        const double cd = sim::bal().get_dict("potions").get_float("cooldown");
        // Both potions share one cooldown, whichever was drunk; just the count of the one used
        // changes.
        potions_[1]->start_cooldown(cd);
        potions_[2]->start_cooldown(cd);
        const int kind = ev.get_string("tipo") == "vida" ? 1 : 2;
        potions_[static_cast<size_t>(kind)]->set_count(static_cast<int>(ev.get_int("restam", 0)));
    } else if (t == "levelup") {
        if (ev.get_int("alvo", -1) != player_id_) return;
        // An event without a level leaves the one already shown on the avatar.
        const int64_t lv = ev.get_int("nivel", avatar_->level());
        avatar_->set_level(lv);
        show_message(fmt::format("NIVEL {}!", lv), UIKit::cor("ouro_brilho"), true, 3);
    } else if (t == "xp") {
        if (ev.get_int("alvo", -1) != player_id_) return;
        // The lowest priority: XP notices replace each other but never push away another message
        // that is still in its hold.
        show_message(fmt::format("+{} XP", ev.get_int("valor")),
                     UIKit::lightened(UIKit::cor("xp"), 0.3f), false, 0);
    } else if (t == "morte") {
        if (!ev.get_bool("jogador") || ev.get_int("alvo", -1) != player_id_) return;
        // Priority 4 puts this ahead of a waiting level-up with its 3, though an important message
        // already on the banner finishes its hold first.
        show_message("Voce morreu", UIKit::lightened(UIKit::cor("hp"), 0.3f), true, 4);
    }
}

void Hud::show_message(std::string text, Color color, bool big, int priority) {
    banner_.show_message(std::move(text), color, big, priority);
    // Updates the label at once instead of waiting for the next frame.
    refresh_banner();
}

void Hud::refresh_banner() {
    // Text, colour and size are set just when another message came on, while the alpha is written
    // on each call because the fade changes it from frame to frame.
    if (banner_.generation() != banner_gen_) {
        banner_gen_ = banner_.generation();
        const auto& m = banner_.displayed();
        banner_label_->set_text(m.text);
        banner_label_->set_font_color(m.color);
        banner_label_->set_font_size(m.big ? 52 : 30);
    }
    banner_label_->set_modulate(Color(1, 1, 1, banner_.alpha()));
}

// ---------------------------------------------------------------- performance

std::string Hud::performance_line(int fps, double frame_ms, int ping_ms, int delay_ms) {
    // With 60 frames, 16.6 ms, a ping of 40 and a delay of 120 this gives "FPS 60 | 17 ms | 40 ms
    // ping | fila 120". A negative ping leaves out both network parts, and a delay of up to 100
    // isn't mentioned.
    std::string s = fmt::format("FPS {} | {} ms", fps, static_cast<int>(std::lround(frame_ms)));
    if (ping_ms >= 0) {
        s += fmt::format(" | {} ms ping", ping_ms);
        if (delay_ms > 100) s += fmt::format(" | fila {}", delay_ms);
    }
    return s;
}

int Hud::performance_band(int fps) {
    // Band 0 starts at 55 and band 1 at 30; anything slower is band 2. band_color turns these into
    // green, yellow and red.
    return fps >= 55 ? 0 : fps >= 30 ? 1 : 2;
}

Color Hud::band_color(int band) {
    switch (band) {
        case 0:
            return {0.55f, 0.9f, 0.5f, 1};
        case 1:
            return {0.95f, 0.8f, 0.3f, 1};
        default:
            return {0.95f, 0.4f, 0.35f, 1};
    }
}

std::string Hud::performance_details() const {
    // Outside the tree there is nothing to count, so 0 is shown.
    const int nodes = tree() ? tree()->node_count() : 0;
    std::string s =
        fmt::sprintf("CPU %.1f ms | GPU %.1f ms | %d draws | %d nos", render_stats.cpu_ms,
                     render_stats.gpu_ms, render_stats.draws, nodes);
    const ui::Luz& luz = ui::Luz::get();
    std::string aviso;
    // A warning about the map gets a line of its own, and needs the network service to be there.
    if (auto* net = ui::ServicoRede::de(*this); net && !net->aviso_mapa().empty())
        aviso = "\nAVISO: " + net->aviso_mapa();
    s += fmt::format("\n{} | {} | qualidade {}{}{}", render_stats.adapter, render_stats.method,
                     luz.qualidade, luz.leve ? " (leve)" : "", aviso);
    s += fmt::format("\nZona: {} | tiles PZ {}, no-pvp {}, no-logout {}, pvp {}, casa {}",
                     in_pz_ ? "PZ (protegida)" : "normal", pz_summary_.get_int("pz"),
                     pz_summary_.get_int("nopvp"), pz_summary_.get_int("nologout"),
                     pz_summary_.get_int("pvp"), pz_summary_.get_int("casa"));
    return s;
}

void Hud::write_performance_line() {
    perf_->set_text(performance_line(fps_, smooth_ms_, ping_, delay_));
}

void Hud::set_ping(int ping_ms, int delay_ms) {
    ping_ = ping_ms;
    delay_ = delay_ms;
    write_performance_line();
}

void Hud::set_pz(bool in_zone, const Dictionary& summary) {
    in_pz_ = in_zone;
    // An empty summary changes just the zone flag and keeps the tile counts known from before.
    if (!summary.empty()) pz_summary_ = summary;
}

void Hud::alternar_perf_detalhe() {
    perf_detail_ = !perf_detail_;
    perf_detail_label_->set_visible(perf_detail_);
    // Filled right away; otherwise the old text would stand until the next periodic refresh.
    if (perf_detail_) perf_detail_label_->set_text(performance_details());
    // The target plate makes way for the open details, so the layout depends on this switch.
    if (!layout_.empty()) apply_layout();
}

bool Hud::on_input(const engine::InputEvent& ev) {
    const auto* k = std::get_if<engine::KeyEvent>(&ev);
    // Holding the key down doesn't flip the details back and forth, since repeats are passed over.
    // The physical key is compared, so the keyboard's language makes no difference.
    if (!k || k->physical != KEY_F3 || !k->pressed || k->repeat) return false;
    auto* in = input::Input2::de(*this);
    if (in && in->typing) return false;
    alternar_perf_detalhe();
    return true;
}

void Hud::on_process(double dt) {
    for (auto* b : potions_)
        if (b) b->advance(dt);
    for (auto* b : skills_)
        if (b) b->advance(dt);
    banner_.advance(dt);
    refresh_banner();

    ++frames_in_second_;
    second_left_ -= dt;
    if (second_left_ <= 0) {
        fps_ = frames_in_second_;
        frames_in_second_ = 0;
        // Adds a second instead of setting one, so the overshoot carries over: -0.01 becomes 0.99.
        // After a stall longer than that the count starts afresh: with 0.5 left, a frame of 2.5 s
        // gives -1 and then 1.
        second_left_ += 1.0;
        if (second_left_ <= 0) second_left_ = 1.0;
    }
    // Moves 8% of the way to the newest frame time, so one slow frame barely shows: from 16 ms, a
    // frame of 66 ms leads to 20.
    smooth_ms_ += 0.08 * (dt * 1000.0 - smooth_ms_);
    refresh_left_ -= dt;
    // What follows runs about every 0.4 s, which keeps the figures readable and spares building
    // the texts on each frame.
    if (refresh_left_ > 0) return;
    refresh_left_ = 0.4;
    if (perf_detail_) perf_detail_label_->set_text(performance_details());
    write_performance_line();
    const int band = performance_band(fps_);
    if (band != band_) {
        band_ = band;
        perf_->set_font_color(band_color(band));
    }
}

}  // namespace hud
