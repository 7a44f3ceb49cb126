/*
 * Turns keyboard, mouse, touch and HUD input into orders, skill casts and window changes for the
 * match screen. An event is reduced to plain facts, matched against a snapshot of the screen, and
 * the chosen rule is carried out by aplicar() or, for a click, by handle_click(). Much of the rest
 * has the same split: a method fills a small struct, a separate function decides, and a switch
 * acts on the answer. Orders go to the screen's OrderController after ordem() has dropped what the
 * former one left. Holding the right button or a skill key spans several frames, so right_held and
 * hold_skill link the press to the per-frame steps and the release.
 */
#include "scenes/jogo/jogo_input.hpp"

#include <memory>
#include <utility>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "fx/fx_layer.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/player_menu.hpp"
#include "game/input/input2.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/aim_view.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/world/mapa_fonte.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/jogo/jogo.hpp"
#include "scenes/jogo/jogo_rede.hpp"
#include "ui/servico_chars.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_rede.hpp"
#include "ui/servico_sessao.hpp"
#include "ui/servico_som.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Vector2;

namespace {

constexpr const char* LOG = "jogo";

}  // namespace

// The HUD and Input2 are tested separately, so with one of them absent the signals of the other
// are still connected. The lambdas capture this object and are connected with it as the receiver.
JogoInput::JogoInput(Jogo& jogo) : jogo_(jogo) {
    if (hud::Hud* h = jogo_.hud) {
        h->menu_pressed.connect(*this, [this](const std::string& w) { on_menu_pressed(w); });
        h->map_walk.connect(*this, [this](Vector2 t) { on_map_walk(t); });
        h->map_walk_cancel.connect(*this, [this] { on_map_walk_cancel(); });
        h->skill_aim_changed.connect(
            *this, [this](int i, Vector2 d, float f, bool c) { on_skill_aim_changed(i, d, f, c); });
        h->skill_aim_released.connect(*this, [this](int i, Vector2 d, float f, bool c) {
            on_skill_aim_released(i, d, f, c);
        });
    }
    if (input::Input2* in = jogo_.input2()) {
        in->skill_key.connect(*this, [this](int i, bool down) { on_skill_key(i, down); });
    }
}

JogoInput::~JogoInput() {
    // The cross cursor belongs to this screen.
    if (jogo_.tree() && amove_armed) {
        // Only an armed attack-move has changed the cursor, so otherwise the shape is left as it
        // is.
        engine::Gui::of(*jogo_.tree()).set_default_cursor_shape(engine::CursorShape::Arrow);
    }
}

// --- Reading the screen ---

sim::Entity* JogoInput::jogador() const {
    return jogo_.gs ? jogo_.gs->player() : nullptr;
}

bool JogoInput::morto() const {
    const sim::Entity* p = jogador();
    return !p || !p->alive;
}

bool JogoInput::chat_typing() const {
    return jogo_.hud && jogo_.hud->chat && jogo_.hud->chat->typing();
}

bool JogoInput::inventario_visivel() const {
    return jogo_.inventory && jogo_.inventory->is_visible();
}

Vector2 JogoInput::direcao_mouse() const {
    const sim::Entity* p = jogador();
    if (!p) return {};
    return direcao_mouse(p->pos, jogo_.mouse_tile(), p->facing);
}

engine::Dictionary JogoInput::skill_def(int slot) const {
    const sim::Entity* p = jogador();
    return p ? sim::Combat::skill_def(*p, slot) : engine::Dictionary{};
}

// Takes one snapshot of everything the rules depend on, so that regra() can choose from plain
// values without reaching into the screen.
JogoInput::Tela JogoInput::tela() const {
    Tela t;
    const input::Input2* in = jogo_.input2();
    const ui::ServicoSessao* sessao = ui::ServicoSessao::de(jogo_);
    // Map reloading needs both a non-release run and a session whose dev mode is on; either one
    // alone is not enough.
    t.recarga_dev = !engine::OsServices::get().flags().release && sessao && sessao->dev_ativo();
    t.typing = in && in->typing;
    t.in_hub = jogo_.hub;
    t.loja_aberta = jogo_.shop.alive();
    t.pausa_aberta = jogo_.pausa.alive();
    // The flag alone would be stale: it stays set after a big-map walk has ended by itself. An
    // order must still be active for the trail to count.
    t.trilha_ativa = _trilha_mapa && jogo_.orders.active();
    t.bigmap_aberto = jogo_.hud && jogo_.hud->is_bigmap_open();
    t.inventario_visivel = inventario_visivel();
    t.hud_touch = jogo_.hud && jogo_.hud->is_touch();
    int64_t agora = static_cast<int64_t>(engine::Clock::ticks_msec());
    // True for a short time after the last touch, with the limit itself included, so the rules can
    // tell a mouse event that follows a touch from a real one.
    t.apos_toque = in && agora - in->last_touch_ms <= input::Input2::TOUCH_MOUSE_GUARD_MS;
    t.arvore_aberta = jogo_.arvore.alive();
    t.social_aberta = jogo_.social_win.alive();
    t.mira_segurada = hold_skill != 0;
    return t;
}

// Translates the event into facts without acting on it. Fields that do not apply to this kind of
// event keep their defaults, and without Input2 the actions do too.
JogoInput::Evento JogoInput::evento(const engine::InputEvent& ev) const {
    Evento e;
    if (const auto* k = std::get_if<engine::KeyEvent>(&ev)) {
        // Matches the physical key and leaves out repeats, so holding F5 down counts once.
        e.f5 = k->pressed && !k->repeat && k->physical == engine::keys::F5;
    } else if (const auto* m = std::get_if<engine::MouseButtonEvent>(&ev)) {
        // Only a press fills in the button. A release is of interest for the right button alone,
        // where it ends the hold, and it has its own field.
        if (m->pressed) e.botao = m->button;
        e.soltou_direito = !m->pressed && m->button == engine::mouse_buttons::RIGHT;
    } else if (std::holds_alternative<engine::MouseWheelEvent>(ev)) {
        // The wheel arrives as a different event type, so it gets the stand-alone code RODA and
        // then goes through the rules like a button.
        e.botao = RODA;
    }
    if (const input::Input2* in = jogo_.input2()) {
        Acoes& a = e.acao;
        a.chat = in->is_action_pressed(ev, "chat");
        a.deslogar = in->is_action_pressed(ev, "deslogar");
        a.menu = in->is_action_pressed(ev, "menu");
        a.montar = in->is_action_pressed(ev, "montar");
        a.mapa = in->is_action_pressed(ev, "mapa");
        a.atacar_mover = in->is_action_pressed(ev, "atacar_mover");
        a.parar = in->is_action_pressed(ev, "parar");
        a.party = in->is_action_pressed(ev, "party");
        a.talentos = in->is_action_pressed(ev, "talentos");
        a.inventario = in->is_action_pressed(ev, "inventario");
    }
    return e;
}

// --- Unhandled input ---

bool JogoInput::unhandled_input(const engine::InputEvent& ev) {
    Tratamento t = regra(evento(ev), tela());
    // Done before the rule is looked at, so the release ends the hold whatever rule comes out of
    // the event.
    if (t.solta_direito) right_held = false;
    if (t.regra == Regra::CLIQUE) {
        const auto* m = std::get_if<engine::MouseButtonEvent>(&ev);
        const int button = m ? m->button : RODA;
        Vector2 tile = jogo_.mouse_tile();
        // Looked up before the click is handled, because handling it may start a talk or change
        // the screen.
        bool em_npc = !jogo_.npcs_zona.empty() && !jogo_._npc_at(tile).empty();
        handle_click(button, tile);
        // A right press on an NPC must not start a hold. The hold steps give new orders through
        // ordem(), and that would drop the talk still waiting for the player to reach the NPC.
        if (button == engine::mouse_buttons::RIGHT) right_held = !em_npc;
        return true;
    }
    aplicar(t.regra);
    return t.regra != Regra::NENHUMA;
}

// Carries out a rule that regra() has already chosen. Clicks do nothing here because
// unhandled_input() handles them with the tile and button, which this method does not receive.
void JogoInput::aplicar(Regra r) {
    hud::Hud* h = jogo_.hud;
    switch (r) {
        case Regra::NENHUMA:
        case Regra::CLIQUE:
            break;
        case Regra::RECARREGAR_MAPA: {
            // The cache is emptied first so that the view's reload does not get the old map back
            // from it.
            world::MapaFonte::limpar_cache();
            bool ok = jogo_.gs && jogo_.gs->map_view && jogo_.gs->map_view->recarregar();
            engine::log_info(LOG,
                             "F5: mapa recarregado ({}); a colisao so muda ao reentrar na sala",
                             ok ? "ok" : "FALHOU");
            break;
        }
        case Regra::CHAT:
            if (h && h->chat) h->chat->begin_typing();
            break;
        case Regra::DESLOGAR:
            jogo_._goto_lobby();
            break;
        case Regra::CANCELAR_TRILHA:
            // Stopping is an order too: ordem() drops the trail flag and a waiting talk, then
            // clear() ends the movement itself. With clear() alone the talk would remain pending.
            ordem();
            jogo_.orders.clear();
            break;
        case Regra::MONTAR:
            alternar_montaria();
            break;
        case Regra::MAPA:
        // Opening and closing share one toggle, here and in the pairs below, so a closing rule has
        // the right effect only while its window is really open.
        case Regra::FECHAR_MAPA:
            if (h) h->toggle_bigmap();
            break;
        case Regra::ARMAR_AMOVE:
            armar(true);
            break;
        case Regra::PARAR:
            ordem();
            jogo_.orders.clear();
            armar(false);
            break;
        case Regra::PARTY:
        case Regra::FECHAR_SOCIAL:
            social();
            break;
        case Regra::TALENTOS:
            alternar_arvore();
            break;
        case Regra::INVENTARIO:
        case Regra::ESCONDER_INVENTARIO:
            jogo_.toggle_inventory();
            break;
        case Regra::FECHAR_PAUSA:
        case Regra::ABRIR_PAUSA:
            jogo_.toggle_pausa();
            break;
        case Regra::FECHAR_LOJA:
            jogo_.close_shop();
            break;
        case Regra::CANCELAR_MIRA:
            cancel_hold();
            break;
    }
}

void JogoInput::alternar_arvore() {
    // Unconfirmed edits are the player's work: leaving asks first, as the
    // editor's own way out does.
    if (auto* editor = jogo_.arvore.get_as<ArvoreScreen>()) {
        editor->sair();
        return;
    }
    // Reached only when no editor is open, so this toggle opens the tree.
    if (jogo_.rede) jogo_.rede->toggle_arvore();
}

void JogoInput::social() {
    if (jogo_.rede) jogo_.rede->toggle_social();
}

void JogoInput::convidar(const char* op, const std::string& nome) {
    if (jogo_.rede) jogo_.rede->convidar(op, nome);
}

void JogoInput::on_menu_pressed(const std::string& which) {
    if (which == "inventario") {
        jogo_.toggle_inventory();
    } else if (which == "talentos") {
        alternar_arvore();
    } else if (which == "social") {
        social();
    } else if (which == "menu") {
        jogo_.toggle_pausa();
    }
}

// --- Orders ---

void JogoInput::ordem() {
    // Comes before each new order. It does not touch the current order, which the caller then
    // replaces or clears. Anything that must outlive it, such as the trail flag of a big-map walk,
    // has to be set afterwards.
    _trilha_mapa = false;
    jogo_.nova_ordem();
}

void JogoInput::armar(bool on) {
    // The state is set even when the screen is outside a tree; only the cursor change needs one.
    amove_armed = on;
    if (!jogo_.tree()) return;
    engine::Gui::of(*jogo_.tree())
        .set_default_cursor_shape(on ? engine::CursorShape::Cross : engine::CursorShape::Arrow);
}

void JogoInput::anel(Vector2 tile, engine::Color cor) {
    if (!jogo_.gs || !jogo_.gs->fx) return;
    jogo_.gs->fx->ring(tile * view::GameScene::TILE_PX, ANEL_RAIO, cor, ANEL_DURACAO);
}

// Collects who and what lies under the click, lets clique() decide, then acts. Without a player or
// a simulation the click has no effect, though unhandled_input() still reports it as taken.
void JogoInput::handle_click(int button, Vector2 tile) {
    sim::Entity* me = jogador();
    sim::SimInterface* s = jogo_.gs ? jogo_.gs->sim() : nullptr;
    if (!me || !s) return;
    Clique c;
    c.botao = button;
    c.typing = chat_typing();
    c.mira_segurada = hold_skill != 0;
    world::NpcRecord npc;
    if (!jogo_.npcs_zona.empty()) npc = jogo_._npc_at(tile);
    c.npc = !npc.empty();
    sim::Entity* outro = input::OrderController::pick_player(*s, tile, me->id);
    sim::Entity* inimigo = input::OrderController::pick_enemy(*s, tile);
    // Here and for the enemy, -1 stands for nobody. The cases below use `outro` and `inimigo`
    // without a null test, so clique() may choose them only when the matching id is not -1.
    c.jogador = outro ? outro->id : -1;
    c.online = jogo_.net && jogo_.net->conectado();
    c.inimigo = inimigo ? inimigo->id : -1;
    // A click closer to the player than the dead zone is marked, so that it can be told apart from
    // a real destination.
    c.perto = tile.distance_to(me->pos) < ZONA_MORTA_MOUSE;
    c.amove_armado = amove_armed;

    DecisaoClique d = clique(c);
    if (d.desarma) armar(false);
    // The four cases that draw a ring read this without a test, so cor_anel() must give a colour
    // for SEGUIR, ATACAR, MOVER and AMOVER. A new action with a ring needs its colour there as
    // well.
    std::optional<engine::Color> cor = cor_anel(d.acao);
    switch (d.acao) {
        case AcaoClique::NADA:
            return;
        case AcaoClique::FIM_DIGITACAO:
            // Needs c.typing to have been true, since chat_typing() is what established that both
            // the HUD and its chat exist.
            jogo_.hud->chat->end_typing();
            return;
        case AcaoClique::CANCELAR_MIRA:
            cancel_hold();
            return;
        case AcaoClique::FALAR_NPC:
            // Must come before _falar(). The other way round, nova_ordem() would drop the talk
            // that _falar() had just left waiting for the walk.
            ordem();
            jogo_._falar(npc);
            return;
        case AcaoClique::MENU_JOGADOR:
            abrir_menu_jogador(outro->nome);
            return;
        case AcaoClique::SEGUIR:
            ordem();
            jogo_.orders.order_follow(outro->id);
            // The ring marks where the target stands, not the clicked point, which may be slightly
            // off. The move orders further down mark the tile itself.
            anel(outro->pos, *cor);
            return;
        case AcaoClique::ATACAR:
            ordem();
            jogo_.orders.order_attack(inimigo->id);
            anel(inimigo->pos, *cor);
            return;
        case AcaoClique::LIMPAR:
            ordem();
            jogo_.orders.clear();
            return;
        case AcaoClique::MOVER:
            ordem();
            jogo_.orders.order_move(tile);
            anel(tile, *cor);
            return;
        case AcaoClique::AMOVER:
            ordem();
            jogo_.orders.order_amove(tile);
            anel(tile, *cor);
            return;
    }
}

void JogoInput::abrir_menu_jogador(const std::string& nome) {
    if (!jogo_._layer || !jogo_.tree()) return;
    // The layer takes ownership of the menu; the pointer kept here serves only to set it up.
    auto* menu = jogo_._layer->add(std::make_unique<hud::PlayerMenu>());
    if (!menu) return;
    menu->setup(nome);
    menu->acao.connect(*this, [this](const std::string& acao, const std::string& quem) {
        if (acao == "seguir") {
            seguir(quem);
        } else if (acao == "grupo") {
            convidar("grupo.convidar", quem);
        } else if (acao == "trade") {
            convidar("trade.convidar", quem);
        } else if (acao == "vip") {
            convidar("vip.adicionar", quem);
        }
    });
    engine::SceneTree& tree = *jogo_.tree();
    menu->posicionar(tree.input().state().mouse_position(), engine::Gui::of(tree).viewport_size());
}

// Searches by name at the moment of the choice, because the menu carries only a name and the
// player may have died or left while it was open. The first living player with exactly that name
// is followed, never the local one, and when nobody matches the current order stays.
void JogoInput::seguir(const std::string& nome) {
    sim::SimInterface* s = jogo_.gs ? jogo_.gs->sim() : nullptr;
    const sim::Entity* me = jogador();
    if (!s || !me) return;
    for (const sim::EntityPtr& p : s->players()) {
        if (p->id == me->id || !p->alive || p->nome != nome) continue;
        armar(false);
        ordem();
        jogo_.orders.order_follow(p->id);
        anel(p->pos, ANEL_MOVER);
        return;
    }
}

// --- Right-button hold ---

void JogoInput::right_hold_step(double dt) {
    // While the right button stays down, renews the order from time to time so the player follows
    // the mouse. Unlike a click it draws no ring.
    if (!right_held) return;
    Segurando s;
    s.botao_direito = jogo_.tree() && jogo_.tree()->input().state().is_mouse_button_pressed(
                                          engine::mouse_buttons::RIGHT);
    s.hud_touch = jogo_.hud && jogo_.hud->is_touch();
    s.inventario_visivel = inventario_visivel();
    s.morto = morto();
    s.typing = chat_typing();
    s.loja_aberta = jogo_.shop.alive();
    // The hold ends for good here. When the obstacle goes away, for instance when the shop closes,
    // the button has to be pressed again.
    if (!segue_segurando(s)) {
        right_held = false;
        return;
    }
    // The countdown runs only during a hold and is not reset by a new press, so a quick second
    // press first waits out what was left of the interval. Frames in between return here without
    // looking up any target.
    _follow_t -= dt;
    if (_follow_t > 0.0) return;
    _follow_t = FOLLOW_INTERVALO;

    // `gs` and `me` are used without a test from here on, which holds only as long as
    // segue_segurando() refuses when `morto` is set.
    sim::SimInterface* sim = jogo_.gs->sim();
    const sim::Entity* me = jogador();
    if (!sim) return;
    Reordem r;
    r.tile = jogo_.mouse_tile();
    r.jogador = input::OrderController::pick_player(*sim, r.tile, me->id) != nullptr;
    r.perto = r.tile.distance_to(me->pos) < ZONA_MORTA_MOUSE;
    const sim::Entity* inimigo = input::OrderController::pick_enemy(*sim, r.tile);
    r.inimigo = inimigo ? inimigo->id : -1;
    // The running order goes into the decision, so reordem() can compare it with what is now under
    // the mouse and answer NADA when nothing needs to change.
    r.kind = jogo_.orders.kind;
    r.target_id = jogo_.orders.target_id;
    r.point = jogo_.orders.point;
    switch (reordem(r)) {
        case AcaoReordem::NADA:
            break;
        case AcaoReordem::LIMPAR:
            ordem();
            jogo_.orders.clear();
            break;
        case AcaoReordem::ATACAR:
            ordem();
            jogo_.orders.order_attack(r.inimigo);
            break;
        case AcaoReordem::MOVER:
            ordem();
            jogo_.orders.order_move(r.tile);
            break;
    }
}

// --- Skill keys held to aim ---

void JogoInput::cancel_hold() {
    // Leaves hold_skill set on purpose, as the key is still down. With slot 2 held, this sets
    // hold_cancel; the later release of 2 matches hold_skill, resets it to 0 and queues nothing.
    if (hold_skill == 0) return;
    hold_cancel = true;
    if (jogo_.gs) jogo_.gs->hide_aim();
}

// A press either casts at once, starts aiming or is ignored, as tecla_magia() decides. The release
// of the held key is what casts an aimed skill.
void JogoInput::on_skill_key(int slot, bool down) {
    input::Input2* in = jogo_.input2();
    if (!in || !jogo_.gs) return;
    if (!down) {
        // Slot 0 means no key is held. If 2 is being aimed and 3 is released, nothing happens; a
        // release after a cast on press, or after death ended the hold, is ignored in the same
        // way.
        if (slot != hold_skill || hold_skill == 0) return;
        hold_skill = 0;
        jogo_.gs->hide_aim();
        if (!hold_cancel) in->queue_skill(slot);
        return;
    }
    const sim::Entity* me = jogador();
    engine::Dictionary def = skill_def(slot);
    std::string kind = def.get_string("kind");
    TeclaMagia t;
    t.segurada = hold_skill;
    t.morto = morto();
    t.inventario_visivel = inventario_visivel();
    t.tem_alvo = jogo_.gs->sim() && jogo_.orders.target_entity(*jogo_.gs->sim()) != nullptr;
    t.kind = kind;
    // Slots count from 1, and one outside the cooldown table counts as having no cooldown. With a
    // table of 5 entries, slots 1 to 4 are read and slot 5 gives 0.
    t.cd_tk = me && slot >= 1 && slot < static_cast<int>(me->skill_cd_tk.size())
                  ? me->skill_cd_tk[static_cast<size_t>(slot)]
                  : 0;
    switch (tecla_magia(t)) {
        case AcaoTecla::IGNORAR:
            return;
        case AcaoTecla::LANCAR:
            in->queue_skill(slot);
            return;
        case AcaoTecla::MIRAR:
            hold_skill = slot;
            // Clears the mark of an earlier cancelled hold, which would otherwise swallow this
            // cast on release.
            hold_cancel = false;
            jogo_.gs->show_aim(def, direcao_mouse(), jogo_.mouse_tile());
            return;
    }
}

void JogoInput::aim_step(double /*dt*/) {
    if (hold_skill == 0 || !jogo_.gs) return;
    // Death ends the hold entirely instead of marking it cancelled, so releasing the key
    // afterwards finds no held slot and casts nothing.
    if (morto()) {
        hold_skill = 0;
        jogo_.gs->hide_aim();
        return;
    }
    if (!hold_cancel) jogo_.gs->update_aim(direcao_mouse(), jogo_.mouse_tile());
}

// --- Touch aim ---

void JogoInput::on_skill_aim_changed(int slot, Vector2 dir, float strength, bool cancel) {
    // The morto() test also guarantees that `me` is not null further down.
    if (morto() || inventario_visivel() || !jogo_.gs) return;
    const sim::Entity* me = jogador();
    std::optional<Vector2> alvo;
    // The current target's position is offered to direcao_toque() along with the drag and the
    // facing; it stays empty when there is no target.
    if (const sim::Entity* t = jogo_.orders.target_entity(*jogo_.gs->sim())) alvo = t->pos;
    Vector2 d = direcao_toque(dir, me->pos, alvo, me->facing);
    engine::Dictionary def = skill_def(slot);
    Vector2 ponto = ponto_mira(me->pos, d, strength, def);
    if (cancel) {
        // Cancelling during the drag only hides the aim. Whether to cast is decided on release,
        // from the flag that arrives with it.
        jogo_.gs->hide_aim();
    } else if (jogo_.gs->aim && jogo_.gs->aim->active) {
        jogo_.gs->update_aim(d, ponto);
    } else {
        jogo_.gs->show_aim(def, d, ponto);
    }
}

void JogoInput::on_skill_aim_released(int slot, Vector2 dir, float strength, bool cancel) {
    if (!jogo_.gs) return;
    // Comes before the checks, so the aim disappears on a cancelled release or after death too.
    jogo_.gs->hide_aim();
    if (cancel || morto()) return;
    // A zero direction means the button was released without a drag, so the skill is queued
    // without an aim. Otherwise the direction is sent together with the point computed from the
    // drag strength and the skill's definition.
    if (dir == Vector2{}) {
        jogo_.builder.queue_skill(slot);
        return;
    }
    const sim::Entity* me = jogador();
    jogo_.builder.queue_skill_aimed(slot, dir, ponto_mira(me->pos, dir, strength, skill_def(slot)));
}

// --- Big-map walk ---

void JogoInput::on_map_walk(Vector2 tile) {
    if (morto() || chat_typing() || !jogo_.gs || !jogo_.gs->sim()) return;
    // Both the order and the ring use this adjusted point rather than the raw tile from the map,
    // so the mark shows where the walk really goes.
    Vector2 alvo = ponto_livre(jogo_.gs->sim()->col, tile);
    armar(false);
    // A right-button hold still running would soon replace this walk with an order towards the
    // mouse.
    right_held = false;
    ordem();
    jogo_.orders.order_move(alvo);
    // Has to follow ordem(), which clears the flag. It marks the active order as a big-map walk
    // for tela().
    _trilha_mapa = true;
    anel(alvo, ANEL_MOVER);
}

void JogoInput::on_map_walk_cancel() {
    ordem();
    jogo_.orders.clear();
}

// --- Mount key ---

bool JogoInput::alternar_montaria() {
    // Returns true only when the look was actually changed.
    const sim::Entity* me = jogador();
    const ui::ServicoChars* chars = ui::ServicoChars::de(jogo_);
    Montar m;
    m.agora_ms = static_cast<int64_t>(engine::Clock::ticks_msec());
    m.ultimo_ms = _montar_ms;
    m.morto = morto();
    m.pausa_aberta = jogo_.pausa.alive();
    // Without a player or the character service the look keeps its default, and montar() has to
    // decide from that.
    if (me && chars) m.look = chars->look_of(me->type);
    DecisaoMontar d = montar(m);
    if (d.acao == AcaoMontar::RECUSADA) return false;
    // A refused press returns before this, so repeated presses do not push back the time the next
    // one is measured from. An attempt without a mount does count.
    _montar_ms = m.agora_ms;
    if (d.acao == AcaoMontar::SEM_MONTARIA) {
        if (jogo_.hud) jogo_.hud->show_message(SEM_MONTARIA, ui::UIKit::TEXTO, false, 1);
        return false;
    }
    // Copied by value because the undo callback may run later, when the entity no longer exists.
    const std::string cls = me->type;
    const int64_t pid = me->id;
    // A refusal puts the account's look back; the actor must show it again.
    engine::NodeRef vista = jogo_.gs->ref();
    // Reads the look from the character service again instead of remembering the old one, so the
    // actor shows what the account holds at that moment. If the view has gone in the meantime, it
    // does nothing.
    auto desfeito = [vista, pid, cls] {
        auto* gs = vista.get_as<view::GameScene>();
        if (!gs) return;
        view::ActorView* v = gs->view_of(pid);
        const ui::ServicoChars* c = ui::ServicoChars::de(*gs);
        if (v && c) v->set_look(c->look_of(cls));
    };
    if (ui::ServicoConta* conta = jogo_.chars()) conta->set_look(cls, d.look, desfeito);
    // The actor changes at once, without waiting for the account's answer; the callback above
    // corrects it if the change is refused.
    if (view::ActorView* v = jogo_.gs->view_of(pid)) v->set_look(d.look);
    if (ui::ServicoSom* som = ui::ServicoSom::de(jogo_)) {
        som->play("equip", -2.0f, d.montando ? 1.15f : 0.9f);
    }
    return true;
}

}  // namespace scenes
