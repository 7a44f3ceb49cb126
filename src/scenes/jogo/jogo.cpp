/*
 * Runs the match screen from entry to exit. Entering the tree takes the transfer data out of the
 * account and starts a coroutine that checks the connection, chooses the room, joins it by a
 * request or a zone transfer, and then assembles the HUD, view and input. Frame steps and input do
 * nothing until `rodando_` is set at the end of that assembly. The steps share `net`, `sim`,
 * `player`, `gs` and `hud`. Leaving the tree saves the chat, releases the helpers and connections
 * and switches the mirrored simulation off.
 */
#include "scenes/jogo/jogo.hpp"

#include <fmt/printf.h>

#include <cmath>
#include <optional>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/wait.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/pause_menu.hpp"
#include "game/hud/shop_window.hpp"
#include "game/input/input2.hpp"
#include "game/input/touch_stick.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/spell_engine.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/portal_ctx.hpp"
#include "game/view/portal_view.hpp"
#include "game/world/cidade.hpp"
#include "game/world/zonas.hpp"
#include "ui/luz.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_rede.hpp"
#include "ui/servico_router.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Dictionary;
using engine::Variant;
using engine::Vector2;

ui::ServicoRouter* Jogo::router() const {
    return ui::ServicoRouter::de(*this);
}

ui::ServicoConta* Jogo::chars() const {
    return ui::ServicoConta::de(*this);
}

input::Input2* Jogo::input2() const {
    return input::Input2::de(*this);
}

void Jogo::on_enter_tree() {
    // One start per screen: a second entry would find the transfer data already taken and join a
    // room again.
    if (iniciou_) return;
    iniciou_ = true;
    builder = input::InputCmdBuilder(input2());
    if (ui::ServicoConta* c = chars()) {
        // The transfer data and the hub flag are taken out and cleared, so the next match screen
        // does not mistake them for its own.
        _zona_dados = c->zona_alvo_ref();
        c->zona_alvo_ref() = Dictionary{};
        hub = c->in_hub_ref();
        c->in_hub_ref() = false;
    }
    // Having transfer data is what marks an entry as a transfer, so this must follow the lines
    // that take it.
    via_zona = !_zona_dados.empty();
    net = ui::ServicoRede::de(*this);
    start(iniciar());
}

engine::Task<void> Jogo::iniciar() {
    // A transfer that arrives during a reconnection waits for it.
    if (net && via_zona && !net->conectado()) {
        const uint64_t t0 = engine::Clock::ticks_msec();
        // Ends on whichever comes first: connected, the service has given up, or the time limit.
        // The check after it treats the last two alike.
        while (net && !net->conectado() && net->estado_conexao() != ui::ServicoRede::DESCONECTADO &&
               engine::Clock::ticks_msec() - t0 < ESPERA_RECONEXAO_MS) {
            co_await engine::next_frame();
        }
    }
    if (!net || !net->conectado()) {
        engine::log_warning(LOG, "{}", TXT_SEM_CONEXAO);
        _saindo = true;
        // If no frame was awaited, this may still be running inside on_enter_tree(), so the change
        // of screen is put off instead of being made from within it.
        tree()->call_deferred(*this, [this] {
            if (ui::ServicoRouter* r = router()) r->go_to(ui::ServicoRouter::AUTH_SCENE);
        });
        co_return;
    }

    ui::ServicoConta* c = chars();
    Sala s = escolher_sala(_zona_dados, hub, c ? c->current_fase_ref() : Dictionary{});
    sala_id = s.id;
    fase = s.fase;
    zona_def = s.zona_def;
    map = s.map;
    if (via_zona) {
        // After a transfer the chosen room decides whether this is the hub, replacing the flag
        // read from the account. On a normal entry the account's flag holds, and a hub counts as a
        // free zone.
        hub = s.hub;
        zona_livre = s.zona_livre;
    } else if (hub) {
        zona_livre = true;
    }
    npcs_zona = zona_def.get_array("npcs");
    meta = fase.get_int("meta_kills", 1);
    const Variant& boss = fase.get("boss");
    // Only a non-empty text counts as a boss; a missing key or another type means the stage has
    // none.
    has_boss = boss.is_string() && !boss.as_string().empty();

    if (!via_zona && map.empty()) {
        // A stage whose map file does not load: the match could not be drawn
        // nor walked, so it ends as a refused room would.
        engine::log_warning(LOG, "{}", fmt::sprintf(TXT_SEM_MAPA, sala_id));
        _saindo = true;
        if (ui::ServicoRouter* rt = router()) rt->go_to(ui::ServicoRouter::MAP_SCENE);
        co_return;
    }
    if (via_zona) {
        // A false result ends the start here, before anything of the match is assembled.
        if (!co_await entrar_zona()) co_return;
    } else {
        std::shared_ptr<net::ServicoEspelho> srv = net->servico_espelho();
        // A mirror returned by adotar() is used as it is and no "sala.entrar" is sent. Only when
        // there is none is a new mirror made and the room asked for.
        sim = net::SimEspelho::adotar(srv.get(), sala_id);
        if (!sim) {
            sim = std::make_shared<net::SimEspelho>(srv, map, net->meu_pid(), sala_id);
            Dictionary args{{"sala", sala_id}, {"resync", true}};
            ui::ResultadoReq r = co_await net->req("sala.entrar", std::move(args));
            if (!r.ok) {
                // The mirror was created before the request, so a refusal has to switch it off
                // again before the screen leaves.
                sim->desligar();
                engine::log_warning(LOG, "{}", fmt::sprintf(TXT_RECUSADO, r.erro));
                _saindo = true;
                if (ui::ServicoRouter* rt = router()) {
                    rt->go_to(hub ? ui::ServicoRouter::LOBBY_SCENE : ui::ServicoRouter::MAP_SCENE);
                }
                co_return;
            }
            if (r.dados.is_dict()) {
                const int64_t pid = r.dados.as_dict().get_int("pid", 0);
                // The server's id replaces the one given to the mirror only when positive; a reply
                // without "pid" reads as 0 and changes nothing.
                if (pid > 0) sim->pid = pid;
            }
        }
        // The player and the view must exist before montar_partida(), which passes `player` on to
        // the builder and the inventory and uses `gs` without a check.
        adicionar_jogador();
        gs = add(std::make_unique<view::GameScene>());
        gs->setup(*sim, opcoes_vista(false));
    }
    montar_partida();
}

// Clouds follow the zone's record after a transfer, else the city's data in the hub; in other
// cases the option keeps its default. A zone that says nothing has none, a city that says nothing
// has them, and light mode turns them off in both.
view::GameSceneOpts Jogo::opcoes_vista(bool mapa_pronto) const {
    view::GameSceneOpts o;
    o.map_name = fase.get_string("mapa", "teste_floresta");
    if (ui::ServicoConta* c = chars()) o.player_name = c->nome(c->classe_atual());
    const bool leve = ui::Luz::get().leve;
    if (via_zona && !zona_def.empty()) {
        o.nuvens = zona_def.get_bool("nuvens", false) && !leve;
    } else if (hub) {
        o.nuvens = !leve && world::Cidade::data().get_bool("nuvens", true);
    }
    o.mapa_pronto = mapa_pronto;
    return o;
}

void Jogo::adicionar_jogador() {
    ui::ServicoConta* c = chars();
    const std::string cls = c ? c->classe_atual() : std::string("knight");
    // An empty class from the account falls back to "knight", the same as having no account
    // service.
    sim::Entity* p = sim->add_player({-1.0f, -1.0f}, cls.empty() ? "knight" : cls);
    player.reset();
    // add_player() gives a plain pointer; the loop finds the list's own handle to that entity,
    // which is what this screen keeps. If it is not listed, `player` stays null and the later
    // steps test for that.
    for (const sim::EntityPtr& e : sim->players()) {
        if (e.get() == p) player = e;
    }
    if (player) {
        if (c) c->apply_to(*player);
        sim::SpellEngine::apply_loadout(nullptr, *player);
    }
    // Comes after the account's data and the loadout have been put on the player.
    sim->sincronizar();
}

void Jogo::escrever_sistema(const std::string& texto) {
    if (hud && hud->chat) hud->chat->system(texto);
}

// Expects `sim`, `gs` and the room's data to be ready. The HUD comes first because the chat lines,
// the joystick and the windows below all hang on it or on its layer.
void Jogo::montar_partida() {
    ui::ServicoConta* c = chars();
    const std::string cls = c ? c->classe_atual() : std::string("knight");
    input::Input2* in = input2();

    _layer = add(std::make_unique<engine::CanvasLayer>(CAMADA, "Camada"));
    hud = _layer->add(std::make_unique<hud::Hud>());
    hud->set_player_name(c ? c->nome(cls) : cls);
    hud->set_minimap_map(map);
    registrar_andar();

    if (ui::Luz::get().leve) gs->set_leve(true);
    // The handlers capture `this`, so their connections are kept in `conexoes_` for on_exit_tree()
    // to drop. The chat line appears only for a switch to light mode that the view made by itself.
    conexoes_.emplace_back(gs->qualidade_mudou.connect([this](bool on, bool automatico) {
        if (on && automatico) escrever_sistema(TXT_FPS_BAIXO);
    }));

    // Chat: the lines of the previous screen come back after a transfer.
    if (via_zona && net && net->historico_chat().is_dict() && hud->chat) {
        // Restored before this screen writes its own system lines, so those come after the old
        // ones. The model is changed directly, hence the explicit redraw.
        hud->chat->model.history = net->historico_chat().as_dict();
        hud->chat->_render();
    }
    const std::string area = fase.get_string("nome", "Floresta Sombria");
    hud->set_area_name(area);
    if (hud->chat) {
        const std::string usuario = c ? c->nome_usuario() : std::string();
        hud->chat->player_name = usuario.empty() ? "Jogador" : usuario;
    }
    const bool andar = _zona_dados.get_string("motivo", "") == "andar";
    // Walking from one zone to the next skips the welcome and the city text, which would otherwise
    // repeat at each border; the line about the keys is written either way.
    if (!andar) escrever_sistema(fmt::sprintf(TXT_BEM_VINDO, area));
    if (hub && !andar) escrever_sistema(TXT_CIDADE);
    escrever_sistema(TXT_TECLAS);

    criar_rede();

    builder.joystick = hud->joystick ? hud->joystick->ref() : engine::NodeRef();
    builder.orders = &orders;
    // The builder gets a plain pointer while this screen holds the shared one, so code that
    // replaces `sim` must set this again.
    builder.sim = sim.get();
    builder.player = player;
    gs->set_input_provider([this]() -> std::optional<sim::Cmd> { return builder.build(); });
    conexoes_.emplace_back(
        gs->player_changed.connect([this](const sim::Entity& e) { on_player_changed(e); }));
    conexoes_.emplace_back(gs->target_changed.connect([this](const sim::Entity* e) {
        if (hud) hud->update_target(e);
    }));
    conexoes_.emplace_back(
        gs->event.connect([this](const sim::SimEvent& ev) { repassar_evento(ev); }));
    if (in) in->use_profile(cls);

    // The hub and free zones pass a goal of 0, since they have no kill count to reach; a stage
    // passes its own, which is 1 when its record names none.
    hud->update_progress(0, hub || zona_livre ? 0 : meta);
    // on_exit_tree() sets this back, so the deferral lasts only as long as the match.
    if (in) in->defer_skills = true;
    criar_input();

    auto inv = std::make_unique<hud::InventoryWindow>();
    inventory = _layer->add(std::move(inv));
    inventory->set_visible(false);
    conexoes_.emplace_back(inventory->fechar.connect([this] { toggle_inventory(); }));
    ligar_inventario();
    inventory->setup(player);
    criar_resultado();

    iniciar_quests();
    if (player) {
        hud->update_player(*player);
        mostrar_talentos();
    }

    // The hub has its own setup; the zone's NPC list is used only outside it.
    if (hub) {
        _setup_cidade();
    } else if (!npcs_zona.empty()) {
        setup_npcs();
    }
    setup_saidas();

    // Set last: on_process() and on_unhandled_input() return early until then, so they do not meet
    // a half-built match.
    rodando_ = true;
    set_process(true);
    set_process_unhandled_input(true);
    // The loading cover of a transfer is lifted only now, with everything behind it in place.
    if (via_zona) {
        if (ui::ServicoRouter* r = router()) r->esconder_carregando();
    }
}

// ------------------------------------------------------------ player update

void Jogo::on_player_changed(const sim::Entity& e) {
    if (!hud) return;
    hud->update_player(e);
    if (sim) {
        const bool dentro = sim->em_pz(e.pos);
        const Dictionary resumo = map.get_dict("flags_resumo");
        // The first update only records and shows whether the player stands in the protected zone,
        // with no message. After that, the HUD is told only when the player crosses its edge.
        if (_pz_ultimo_nulo) {
            _pz_ultimo_nulo = false;
            _pz_ultimo = dentro;
            hud->set_pz(dentro, resumo);
        } else if (dentro != _pz_ultimo) {
            _pz_ultimo = dentro;
            hud->set_pz(dentro, resumo);
            const bool mascara = map.get("pz").get_if<engine::PackedByteArray>() != nullptr;
            // The crossing message needs a map that has a zone mask and is not marked safe as a
            // whole.
            if (!map.get_bool("segura", false) && mascara) {
                if (dentro) {
                    hud->show_message(TXT_PZ_ENTROU,
                                      ui::UIKit::lightened(ui::UIKit::cor("xp"), 0.3f), false, 1);
                } else {
                    hud->show_message(TXT_PZ_SAIU, ui::UIKit::cor("texto"), false, 1);
                }
            }
        }
    }
    input::Input2* in = input2();
    // Worked out again on each update, so picking up a gamepad in mid-match takes effect without a
    // new setup.
    orders.auto_on = hud->is_touch() || (in && in->mode == "gamepad");
    if (gs && sim) {
        const sim::Entity* alvo = orders.target_entity(*sim);
        // An id of -1 stands for no target and clears the mark.
        gs->set_marked(alvo ? alvo->id : -1);
    }
    if (sim) {
        std::vector<Vector2> monstros;
        std::optional<Vector2> boss;
        for (const sim::EntityPtr& m : sim->entities) {
            if (!m->alive) continue;
            if (m->kind == "monster") monstros.push_back(m->pos);
            // The minimap takes a single boss position: with several alive, the last in the list
            // is shown.
            if (m->kind == "boss") boss = m->pos;
        }
        hud->update_minimap(e.pos, std::move(monstros), boss);
    }
}

// ------------------------------------------------------------ per frame

bool Jogo::janela_aberta() const {
    return (inventory && inventory->is_visible()) || result_visivel() ||
           (hud && hud->is_bigmap_open()) || shop.alive() || pausa.alive() || arvore.alive() ||
           social_win.alive();
}

// Undoes the view's transform to get from the screen to world pixels, then divides by the tile
// size: with an untransformed view, a mouse at three times `TILE_PX` is at tile 3. Without a view
// or tree it gives the zero point.
Vector2 Jogo::mouse_tile() const {
    if (!gs || !tree()) return {};
    const Vector2 m = tree()->input().state().mouse_position();
    return gs->global_transform().affine_inverse().xform(m) / TILE_PX;
}

void Jogo::on_process(double dt) {
    if (!rodando_) return;
    if (hud) hud->set_bloqueado(janela_aberta());
    builder.mouse_world = mouse_tile();
    passo_portais(dt);
    passo_degraus();
    passo_mao_direita(dt);
    // The timer restarts from the full period instead of adding it on, so a long frame causes one
    // update, not several: with 0.1 s left and a frame of 0.3 s, the group is updated once. The
    // ping timer below works the same way.
    _grupo_t -= dt;
    if (_grupo_t <= 0.0) {
        _grupo_t = GRUPO_S;
        atualizar_grupo();
    }
    _ping_t -= dt;
    if (_ping_t <= 0.0) {
        _ping_t = PING_S;
        if (hud && net) hud->set_ping(net->ping(), static_cast<int>(net->atraso_cmd()));
    }
    if (hub) {
        passo_cidade();
    } else if (_falar_btn) {
        passo_npcs();
    }
    passo_mira(dt);
    if (gs && player) {
        // While the view has no actor for the player, the builder keeps the last position it was
        // given.
        if (view::ActorView* v = gs->view_of(player->id)) {
            builder.player_screen_pos = v->global_position();
        }
    }
    ajustar_janelas();
}

void Jogo::ajustar_janelas() {
    if (!tree()) return;
    const Vector2 tela = engine::Gui::of(*tree()).viewport_size();
    // Refits the windows only in a frame where the size changed. A hidden inventory is skipped,
    // because toggle_inventory() fits it when it opens.
    if (tela == tela_) return;
    tela_ = tela;
    if (inventory && inventory->is_visible()) inventory->fit_to(tela);
    if (auto* s = shop.get_as<hud::ShopWindow>()) s->fit_to(tela);
}

bool Jogo::on_unhandled_input(const engine::InputEvent& ev) {
    if (!rodando_) return false;
    return repassar_input(ev);
}

// ------------------------------------------------------------ windows

void Jogo::toggle_inventory() {
    if (!inventory) return;
    if (inventory->is_visible()) {
        inventory->set_visible(false);
        return;
    }
    // Closing is allowed at any time, but opening is refused while the shop or the pause menu is
    // up.
    if (shop.alive() || pausa.alive()) return;
    inventory->touch_mode = hud && hud->is_touch();
    inventory->set_visible(true);
    inventory->refresh();
    if (tree()) inventory->fit_to(engine::Gui::of(*tree()).viewport_size());
}

void Jogo::toggle_pausa() {
    // queue_free() only queues the deletion, so the reference is dropped here as well; otherwise
    // the menu could still count as open for the rest of the frame.
    if (auto* p = pausa.get()) {
        p->queue_free();
        pausa.reset();
        return;
    }
    if (shop.alive() || arvore.alive() || (inventory && inventory->is_visible()) || !_layer) {
        return;
    }
    auto* m = _layer->add(std::make_unique<hud::PauseMenu>(hub || zona_livre));
    pausa = m->ref();
    if (tree()) m->fit_to(engine::Gui::of(*tree()).viewport_size());
    m->continuar.connect(*this, [this] { toggle_pausa(); });
    m->sair.connect(*this, [this] {
        // This closes the menu, as it is open at this point, before the screen leaves for the
        // lobby or the map.
        toggle_pausa();
        if (hub || zona_livre) {
            _goto_lobby();
        } else {
            _goto_map();
        }
    });
}

// ------------------------------------------------------------ leaving

void Jogo::_sair_sala() {
    if (net && net->conectado()) {
        // The service is passed as a parameter, not captured: a coroutine copies its parameters
        // into its frame, while this temporary lambda, and its captures with it, is gone after the
        // call. The reply is not used.
        start([](ui::ServicoRede* n) -> engine::Task<void> {
            co_await n->req("sala.sair", Dictionary{});
        }(net));
    }
}

void Jogo::sair_para(const char* caminho) {
    // The request to leave starts first, while this screen is still in the tree.
    _sair_sala();
    if (ui::ServicoRouter* r = router()) r->go_to(caminho);
}

void Jogo::_goto_map() {
    sair_para(ui::ServicoRouter::MAP_SCENE);
}

void Jogo::_goto_lobby() {
    sair_para(ui::ServicoRouter::LOBBY_SCENE);
}

void Jogo::on_exit_tree() {
    // Must come before the helpers are released, while the HUD is still there; montar_partida()
    // reads this history back after a transfer.
    if (net && hud && hud->chat) net->historico_chat() = hud->chat->model.history;
    if (input::Input2* in = input2()) {
        in->set_typing(false);
        in->defer_skills = false;
    }
    rodando_ = false;
    set_process(false);
    set_process_unhandled_input(false);
    soltar_colaboradores();
    // Handlers are disconnected before the mirror is switched off, so none of them runs on a match
    // that is being taken down.
    conexoes_.clear();
    if (sim) sim->desligar();
}

}  // namespace scenes
