/*
 * Turns the connection service's signals into changes on the match screen, and the player's clicks
 * into requests. Handlers write to fields of `jogo_` (progress, window references) and then push
 * the result to the HUD, so those fields are the state shared with the screen. Requests go through
 * `pedir`, which starts a coroutine in `tarefas_`; the callback runs only if the screen is still
 * active when the answer comes. Windows and pop-ups belong to the screen's layer and are held as
 * node references, looked up again at each use. The result window must have been made by
 * `criar_resultado` before a finished stage can show it.
 */
#include "scenes/jogo/jogo_rede.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/wait.hpp"
#include "engine/ui/gui.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/social_window.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/tree_logic.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/game_scene.hpp"
#include "game/world/mundo.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/jogo/convite_popup.hpp"
#include "scenes/jogo/jogo.hpp"
#include "scenes/jogo/linhas_grupo.hpp"
#include "scenes/jogo/missoes.hpp"
#include "scenes/jogo/result_window.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_rede.hpp"
#include "ui/servico_router.hpp"
#include "ui/servico_som.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using ui::UIKit;

namespace {

engine::Color cor_recusa() {
    return UIKit::lightened(UIKit::cor("hp"), 0.3f);
}

// The size used for centring; a node outside the tree has no Gui to ask, so 1280x720 stands in.
engine::Vector2 tela_de(const engine::Node& n) {
    return n.tree() ? engine::Gui::of(*n.tree()).viewport_size() : engine::Vector2{1280, 720};
}

}  // namespace

JogoRede::JogoRede(Jogo& jogo) : jogo_(jogo) {
    ui::ServicoRede* net = jogo_.net;
    if (jogo_.hud) {
        if (net) jogo_.hud->set_ping(net->ping());
        if (chat::HudChat* c = jogo_.hud->chat) {
            conexoes_.emplace_back(c->message_sent.connect(
                *this, [this](const std::string& canal, const std::string& texto) {
                    // `jogo_.net` is read when the line is sent, not captured at connection time,
                    // so a null service then just drops the line.
                    if (jogo_.net) jogo_.net->chat(canal, texto);
                }));
            conexoes_.emplace_back(c->fala.connect(
                *this, [this](int64_t pid, const std::string& texto) { fala(pid, texto); }));
        }
    }
    if (net) {
        conexoes_.emplace_back(net->sinal_chat().connect(
            *this, [this](const std::string& canal, const std::string& autor, int64_t pid,
                          const std::string& texto) { ao_chat(canal, autor, pid, texto); }));
        conexoes_.emplace_back(
            net->sinal_social().connect(*this, [this](const Dictionary& e) { ao_social(e); }));
        conexoes_.emplace_back(net->sinal_fase_prog().connect(
            *this, [this](const Dictionary& m) { ao_fase_prog(m); }));
        conexoes_.emplace_back(net->sinal_caiu().connect(*this, [this](const std::string&) {
            if (jogo_.hud) jogo_.hud->set_reconectando(true);
        }));
        conexoes_.emplace_back(net->sinal_voltou().connect(*this, [this] {
            if (jogo_.hud) jogo_.hud->set_reconectando(false);
        }));
        if (!net->estado_social().empty()) ao_social(net->estado_social());
    }
    if (jogo_.hud && jogo_.hud->chat) {
        const std::string nome = jogo_.hub ? "Cidade" : jogo_.fase.get_string("nome");
        jogo_.hud->chat->system(fmt::sprintf(TXT_ONLINE, nome));
    }
}

// Suspended coroutines hold `this`, so they are cancelled first, then the signals are cut, both
// while the other members still exist.
JogoRede::~JogoRede() {
    tarefas_.cancel_all();
    conexoes_.clear();
}

// Coroutines here test this after a wait, since the screen may have left the tree or been queued
// for deletion in the meantime.
bool JogoRede::ativo() const {
    return jogo_.is_inside_tree() && !jogo_.is_queued_for_deletion();
}

// ---------------------------------------------------------------- chat

void JogoRede::ao_chat(const std::string& canal, const std::string& autor, int64_t pid,
                       const std::string& texto) {
    // The server echoes the player's own lines, which the panel already shows.
    if (jogo_.net && pid > 0 && pid == jogo_.net->meu_pid()) return;
    if (jogo_.hud && jogo_.hud->chat) jogo_.hud->chat->receive(canal, autor, texto, pid);
}

// Shows a balloon over the speaker. A negative pid means the local player and is replaced by the
// player's own id; a speaker without a view in this scene gets no balloon.
void JogoRede::fala(int64_t pid, const std::string& texto) {
    if (!jogo_.gs) return;
    if (pid < 0) {
        if (!jogo_.player) return;
        pid = jogo_.player->id;
    }
    if (view::ActorView* v = jogo_.gs->view_of(pid)) v->falar(texto);
}

// ---------------------------------------------------------------- social

void JogoRede::ao_social(const Dictionary& estado) {
    // Keeps the state for `atualizar_grupo`, which does nothing until `tem_social_` is set.
    social_est_ = estado;
    tem_social_ = true;

    std::vector<std::string> listadas;
    for (const Variant& v : estado.get_array("convites")) {
        if (!v.is_dict()) continue;
        const Dictionary c = v.as_dict();
        const std::string tipo = c.get_string("tipo");
        const std::string de = c.get_string("de");
        // Type and sender together identify an invitation: "grupo" from "abc" gives "grupo|abc",
        // so the same sender can have a party and a trade invitation open at once.
        const std::string chave = tipo + "|" + de;
        // A second entry with the same key is skipped, so one invitation never gets two pop-ups.
        if (std::find(listadas.begin(), listadas.end(), chave) != listadas.end()) continue;
        listadas.push_back(chave);
        auto it = std::find_if(popups_convite_.begin(), popups_convite_.end(),
                               [&](const Popup& p) { return p.chave == chave; });
        // A pop-up still alive is left as it is. An entry whose node is gone is dropped and made
        // anew, because the state still lists the invitation.
        if (it != popups_convite_.end() && it->no.get()) continue;
        if (it != popups_convite_.end()) popups_convite_.erase(it);
        novo_popup(chave, tipo, de);
    }
    // Entries the new state no longer lists lose their pop-up, as do entries whose node is already
    // gone. This runs before `empilhar` so that closed pop-ups leave no gap.
    std::erase_if(popups_convite_, [&](const Popup& p) {
        const bool fica =
            p.no.get() && std::find(listadas.begin(), listadas.end(), p.chave) != listadas.end();
        if (!fica)
            if (engine::Node* n = p.no.get()) n->queue_free();
        return !fica;
    });
    empilhar();

    atualizar_grupo();

    // A running trade brings up its tab only when no social window is open; calling the toggle on
    // an open one would close or switch it.
    if (!estado.get_dict("trade").empty() && !jogo_.social_win.get()) toggle_social("troca");
}

void JogoRede::novo_popup(const std::string& chave, const std::string& tipo,
                          const std::string& de) {
    // Nothing is recorded without a layer, so the next social state tries this invitation again.
    if (!jogo_._layer) return;
    auto* p = jogo_._layer->add(std::make_unique<ConvitePopup>(tipo, de));
    // The handlers carry the key, not the pop-up's address; `responder` looks the entry up again
    // and finds nothing if it has gone.
    p->aceitar.connect(*this, [this, chave] { responder(chave, true); });
    p->recusar.connect(*this, [this, chave] { responder(chave, false); });
    popups_convite_.push_back({chave, p->ref()});
    if (ui::ServicoSom* s = UIKit::_audio(jogo_); s && s->tem("ui_confirm")) s->ui("ui_confirm");
}

// Answers an invitation once: the entry is erased before the request goes out, so a second click
// on the same pop-up finds no key and returns.
void JogoRede::responder(const std::string& chave, bool aceitar) {
    auto it = std::find_if(popups_convite_.begin(), popups_convite_.end(),
                           [&](const Popup& p) { return p.chave == chave; });
    if (it == popups_convite_.end()) return;
    auto* p = it->no.get_as<ConvitePopup>();
    popups_convite_.erase(it);
    if (!p) {
        empilhar();
        return;
    }
    // Copied out because the callback runs after the pop-up has been freed.
    const std::string tipo = p->tipo();
    const std::string de = p->de();
    p->queue_free();
    empilhar();
    // The operation is the type plus the answer: "grupo" accepted sends "grupo.aceitar", refused
    // sends "grupo.recusar".
    pedir(tipo + (aceitar ? ".aceitar" : ".recusar"), Dictionary{{"de", de}},
          [this, tipo, de, aceitar](const ui::ResultadoReq& r) {
              // A refusal ends without a message, whatever the server answered.
              if (!aceitar) return;
              if (r.ok)
                  banner(tipo == "grupo" ? fmt::sprintf(TXT_ENTROU_GRUPO, de)
                                         : std::string(TXT_ACEITO),
                         UIKit::cor("ouro_brilho"));
              else
                  banner(erro_social(r.erro), UIKit::cor("sangue"));
          });
}

void JogoRede::convidar(const std::string& op, const std::string& nome) {
    pedir(op, Dictionary{{"nome", nome}}, [this](const ui::ResultadoReq& r) {
        if (r.ok)
            banner(TXT_ENVIADO, UIKit::cor("ouro_brilho"));
        else
            banner(erro_social(r.erro), UIKit::cor("sangue"));
    });
}

// Looks the code up in the social window's own table, so both show the same text; an unknown code
// gives the general one.
std::string JogoRede::erro_social(const std::string& codigo) {
    for (const auto& [c, texto] : hud::SocialWindow::ERROS)
        if (codigo == c) return texto;
    return TXT_NAO_FOI;
}

// Stacks the pop-ups downwards in list order, centred across the screen. With heights of 80 the
// tops are 150, 240 and 330: each adds its height and the gap of 10. It must run after each change
// to the list.
void JogoRede::empilhar() {
    const engine::Vector2 tela = tela_de(jogo_);
    float topo = POPUP_TOPO;
    for (const Popup& p : popups_convite_) {
        auto* c = p.no.get_as<ConvitePopup>();
        if (!c) continue;
        // The old size is reset before measuring, so that it does not carry over into the
        // position.
        c->set_size({});
        const engine::Vector2 tam = c->size();
        // Rounded down to whole pixels: a width of 301 on 1280 gives 489, not 489.5.
        c->set_position({std::floor((tela.x - tam.x) / 2), topo});
        topo += tam.y + POPUP_SEPARACAO;
    }
}

std::vector<ConvitePopup*> JogoRede::popups() const {
    std::vector<ConvitePopup*> out;
    // `queue_free` is deferred, so a closed pop-up can still be reachable for a while; those are
    // left out.
    for (const Popup& p : popups_convite_)
        if (auto* c = p.no.get_as<ConvitePopup>(); c && !c->is_queued_for_deletion())
            out.push_back(c);
    return out;
}

// With the window on "troca", asking for "troca" or "" closes it, and asking for another tab
// closes it and opens a new window on that tab.
void JogoRede::toggle_social(const std::string& tab) {
    if (auto* w = jogo_.social_win.get_as<hud::SocialWindow>()) {
        const bool mesma = w->aba() == tab;
        fechar_social();
        if (tab.empty() || mesma) return;
    }
    ui::ServicoRede* net = jogo_.net;
    if (!net || !net->conectado()) return;
    // The window does not open over the shop, the pause menu or the tree editor.
    if (jogo_.shop.get() || jogo_.pausa.get() || jogo_.arvore.get() || !jogo_._layer) return;
    auto* w = jogo_._layer->add(std::make_unique<hud::SocialWindow>());
    jogo_.social_win = w->ref();
    w->fechar.connect(*this, [this] { fechar_social(); });
    w->setup(net, jogo_.player);
    if (!tab.empty()) w->abrir_aba(tab);
    // Centring runs as a task because the window is measured a frame after it has been filled.
    tarefas_.start(centrar_social());
}

engine::Task<void> JogoRede::centrar_social() {
    // A copy of the reference, so the task centres the window it was started for even if another
    // has replaced it by the next frame.
    const engine::NodeRef ref = jogo_.social_win;
    co_await engine::next_frame();
    auto* w = ref.get_as<hud::SocialWindow>();
    if (!w || !ativo()) co_return;
    const engine::Vector2 at = (tela_de(jogo_) - w->size()) / 2;
    w->set_position({std::floor(at.x), std::floor(at.y)});
}

// The reference is emptied at once although the node is freed later, so a check of `social_win`
// right after this already sees no window.
void JogoRede::fechar_social() {
    if (engine::Node* w = jogo_.social_win.get()) w->queue_free();
    jogo_.social_win = {};
}

// ---------------------------------------------------------------- party

void JogoRede::atualizar_grupo() {
    // Runs repeatedly, so the rows are compared by signature and the HUD is rebuilt only on a
    // difference.
    if (!tem_social_ || !jogo_.hud) return;
    const int64_t meu = jogo_.net ? jogo_.net->meu_pid() : 0;
    // Members found in the local simulation get live values; without a simulation the lookup gives
    // null and the rows keep the social state's numbers.
    const Array linhas = LinhasGrupo::montar(social_est_, meu, jogo_.sala_id, [this](int64_t pid) {
        return jogo_.sim ? static_cast<const sim::Entity*>(jogo_.sim->get_entity(pid)) : nullptr;
    });
    std::string sig = LinhasGrupo::assinatura(linhas);
    const int n = static_cast<int>(linhas.size());
    // `grupo_n_` starts at -1, which no row count equals, so the first call reaches the HUD even
    // with an empty party.
    if (sig == grupo_sig_ && n == grupo_n_) return;
    grupo_sig_ = std::move(sig);
    grupo_n_ = n;
    jogo_.hud->update_party(linhas);
}

// ---------------------------------------------------------------- equipment

void JogoRede::pedir_equipar(const std::string& item) {
    pedir("item.equipar", Dictionary{{"id", item}}, [this, item](const ui::ResultadoReq& r) {
        if (r.ok) {
            sim::Entity* p = jogo_.player.get();
            // The local copy is changed only if the item is still in the inventory; if it has
            // already left, equipping is not applied a second time.
            if (p && jogo_.sim &&
                std::find(p->inventory.begin(), p->inventory.end(), item) != p->inventory.end()) {
                sim::EventList ev;
                jogo_.sim->equip_item(*p, item, ev);
            }
            // An item without a "nome" is shown by its id.
            banner(fmt::sprintf(TXT_EQUIPADO, sim::Equipment::item(item).get_string("nome", item)),
                   UIKit::cor("ouro_brilho"));
        } else {
            banner(motivo(r.erro), cor_recusa());
            som("ui_error");
        }
        // Refreshed after a refusal too, so the window shows the actual equipment again.
        refrescar_jogador();
    });
}

void JogoRede::pedir_remover(const std::string& slot) {
    pedir("item.remover", Dictionary{{"slot", slot}}, [this, slot](const ui::ResultadoReq& r) {
        sim::Entity* p = jogo_.player.get();
        // Empties the slot locally only if it still holds something.
        if (r.ok && p && jogo_.sim) {
            auto it = p->equip.find(slot);
            if (it != p->equip.end() && !it->second.empty()) {
                sim::EventList ev;
                jogo_.sim->unequip_item(*p, slot, ev);
            }
        } else if (!r.ok) {
            banner(TXT_NAO_REMOVE, cor_recusa());
            som("ui_error");
        }
        refrescar_jogador();
    });
}

void JogoRede::pedir(std::string op, Dictionary args,
                     std::function<void(const ui::ResultadoReq&)> depois) {
    tarefas_.start(esperar(std::move(op), std::move(args), std::move(depois)));
}

// The parameters are taken by value so that they live in the coroutine's frame; references would
// dangle once the caller returns during the wait.
engine::Task<void> JogoRede::esperar(std::string op, Dictionary args,
                                     std::function<void(const ui::ResultadoReq&)> depois) {
    ui::ServicoRede* net = jogo_.net;
    // Without a service `depois` is never called, so callers get neither a success nor an error.
    if (!net) co_return;
    ui::ResultadoReq r = co_await net->req(std::move(op), std::move(args));
    if (ativo()) depois(r);
}

// "nivel" gives "Nivel insuficiente"; a code outside the table gives `MOTIVO_PADRAO`.
std::string JogoRede::motivo(const std::string& codigo) {
    for (const auto& [c, texto] : MOTIVOS)
        if (codigo == c) return texto;
    return MOTIVO_PADRAO;
}

void JogoRede::refrescar_jogador() {
    if (jogo_.inventory) jogo_.inventory->refresh();
    if (jogo_.hud && jogo_.player) jogo_.hud->update_player(*jogo_.player);
}

// ---------------------------------------------------------------- tree editor

void JogoRede::toggle_arvore() {
    if (jogo_.arvore.get()) {
        fechar_arvore();
        return;
    }
    // Does not open over a visible inventory, the shop or the pause menu.
    if ((jogo_.inventory && jogo_.inventory->is_visible()) || jogo_.shop.get() ||
        jogo_.pausa.get() || !jogo_._layer)
        return;
    auto t = std::make_unique<ArvoreScreen>();
    // Set before the screen joins the layer, so it already has its entity when added.
    t->ent = jogo_.player.get();
    auto* a = jogo_._layer->add(std::move(t));
    jogo_.arvore = a->ref();
    a->fechar.connect(*this, [this] { fechar_arvore(); });
    // Applied edits change the number of free points, so the HUD's player data and point count are
    // both brought up to date.
    a->aplicado.connect(*this, [this] {
        if (jogo_.hud && jogo_.player) jogo_.hud->update_player(*jogo_.player);
        if (jogo_.hud && jogo_.hud->chat) jogo_.hud->chat->system(TXT_ARVORE);
        talentos();
    });
}

// Also serves the toggle's closing; the points are counted again each time.
void JogoRede::fechar_arvore() {
    if (engine::Node* a = jogo_.arvore.get()) a->queue_free();
    jogo_.arvore = {};
    talentos();
}

void JogoRede::talentos() {
    if (!jogo_.hud || !jogo_.player) return;
    const sim::Entity& p = *jogo_.player;
    // Extra points come from the account's tree for this type and count as 0 when there is no
    // account service.
    int64_t extra = 0;
    if (ui::ServicoConta* c = jogo_.chars()) extra = c->tree_of(p.type).get_int("pontos_extra");
    jogo_.hud->set_talent_points(sim::TreeLogic::points_free(p.level, extra, p.arvore_nos, p.type));
}

// ---------------------------------------------------------------- events

void JogoRede::on_event(const sim::SimEvent& ev) {
    if (!jogo_.hud) return;
    // The HUD gets the event first; the cases below only add to that.
    jogo_.hud->on_event(ev);
    const std::string t = ev.get_string("t");
    const bool inventario = jogo_.inventory && jogo_.inventory->is_visible();
    if (t == "loot") {
        // A hidden inventory is not refreshed.
        if (inventario) jogo_.inventory->refresh();
    } else if (t == "levelup") {
        // Level-ups of other entities show no message; an event without "alvo" reads as -1.
        if (jogo_.player && ev.get_int("alvo", -1) == jogo_.player->id) {
            jogo_.hud->show_message(TXT_NIVEL, UIKit::cor("talento"), false, 2);
            talentos();
        }
        if (inventario) jogo_.inventory->refresh();
    }
}

// ---------------------------------------------------------------- stage

void JogoRede::iniciar_quests() {
    if (!jogo_.hud) return;
    Missoes::Estado e;
    e.hub = jogo_.hub;
    e.zona_livre = jogo_.zona_livre;
    e.fase = jogo_.fase;
    e.kills = jogo_.kills;
    e.meta = jogo_.meta;
    e.has_boss = jogo_.has_boss;
    e.boss_dead = jogo_.boss_dead;
    jogo_.hud->update_quests(Missoes::lista(e));
}

void JogoRede::ao_fase_prog(const Dictionary& msg) {
    if (jogo_.hub || !jogo_.hud) return;
    // The values held so far go into the reading along with the message.
    FaseProg antes;
    antes.kills = jogo_.kills;
    antes.meta = jogo_.meta;
    antes.boss_dead = jogo_.boss_dead;
    antes.deaths = jogo_.deaths;
    const FaseProg p = FaseProg::ler(msg, antes);
    // Written back before `iniciar_quests`, which builds the list from these fields and would
    // otherwise show the old progress.
    jogo_.kills = p.kills;
    jogo_.meta = p.meta;
    jogo_.boss_dead = p.boss_dead;
    jogo_.deaths = p.deaths;

    if (p.ponto_talento) {
        jogo_.hud->show_message(TXT_CHEFE, UIKit::cor("talento"), false, 2);
        talentos();
    }
    jogo_.hud->update_progress(p.kills_na_meta(), p.meta);
    iniciar_quests();

    // Latched before anything else happens, so further messages of a finished stage still update
    // the progress but neither register the result again nor open a second window.
    if (!p.concluida || res_mostrado_) return;
    res_mostrado_ = true;
    const std::string id = jogo_.fase.get_string("id");
    if (ui::ServicoConta* c = jogo_.chars()) c->register_result(id, p.estrelas, p.tempo);
    // The progress, the next stage and the par time are passed by value, because the task outlives
    // this call and the message.
    tarefas_.start(mostrar_resultado(p, world::Mundo::proxima(id), p.par_ou(jogo_.fase)));
}

engine::Task<void> JogoRede::mostrar_resultado(FaseProg p, std::string proxima, double par) {
    co_await engine::wait_seconds(ESPERA_RESULTADO_S);
    // After the pause the screen may have been left, or may have no result window.
    if (!ativo() || !jogo_.result) co_return;
    bool has_next = false;
    if (!proxima.empty()) {
        ui::ServicoConta* c = jogo_.chars();
        // The server's word on the next stage wins when the message carries one; otherwise the
        // account's unlocked stages decide. With no next stage it stays false.
        has_next = p.proxima_liberada.value_or(c && c->fase_unlocked(proxima));
    }
    // Deaths are read from the screen now, so one counted during the pause is included.
    jogo_.result->show_result(p.estrelas, p.tempo, par, jogo_.deaths, p.ouro, has_next, p.melhorou);
    jogo_.result->mostrar(tela_de(jogo_));
}

void JogoRede::criar_resultado() {
    if (!jogo_._layer) return;
    auto* r = jogo_._layer->add(std::make_unique<ResultWindow>());
    r->hide();
    jogo_.result = r;
    r->mapa.connect(*this, [this] { jogo_._goto_map(); });
    r->repetir.connect(*this, [this] { ao_repetir(); });
    r->proxima.connect(*this, [this] { ao_proxima(); });
}

void JogoRede::ao_repetir() {
    // The stage that was played, also when a zone transfer brought the
    // player here and the world map's choice is another one.
    if (ui::ServicoConta* c = jogo_.chars(); c && !jogo_.fase.get_string("id").empty())
        c->current_fase_ref() = jogo_.fase;
    reabrir();
}

void JogoRede::ao_proxima() {
    const std::string proxima = world::Mundo::proxima(jogo_.fase.get_string("id"));
    ui::ServicoConta* c = jogo_.chars();
    const world::FaseRef ref = world::Mundo::achar_fase(proxima);
    // No following stage, one the world data does not know, or no account to store it in all lead
    // to the map.
    if (proxima.empty() || ref.vazio() || !c) {
        jogo_._goto_map();
        return;
    }
    c->current_fase_ref() = ref.fase;
    reabrir();
}

// Leaves the room before the router loads the game scene again. The callers store the stage to
// play first, because this screen is being replaced.
void JogoRede::reabrir() {
    jogo_._sair_sala();
    if (ui::ServicoRouter* r = jogo_.router()) r->go_to(ui::ServicoRouter::GAME_SCENE);
}

// ---------------------------------------------------------------- helpers

void JogoRede::banner(const std::string& texto, engine::Color cor, int prioridade) {
    // Without a HUD the message is dropped.
    if (jogo_.hud) jogo_.hud->show_message(texto, cor, false, prioridade);
}

void JogoRede::som(const char* nome) {
    if (ui::ServicoSom* s = UIKit::_audio(jogo_)) s->ui(nome);
}

}  // namespace scenes
