// The match screen's choice of room and its entry by zone transfer.

#include <fmt/printf.h>

#include "engine/core/clock.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/wait.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/view/game_scene.hpp"
#include "game/world/cidade.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/mundo.hpp"
#include "game/world/zonas.hpp"
#include "scenes/jogo/jogo.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_rede.hpp"
#include "ui/servico_router.hpp"

namespace scenes {

using engine::Dictionary;

// Picks the room from the first source that applies: a zone transfer, then the hub, then the
// chosen stage. A transfer therefore wins even when `hub` is set.
Jogo::Sala Jogo::escolher_sala(const Dictionary& transito, bool hub,
                               const Dictionary& fase_escolhida) {
    Sala s;
    if (!transito.empty()) {
        const std::string zona = transito.get_string("zona", "");
        const std::string tipo = transito.get_string("tipo", "");
        s.zona_def = world::Zonas::def(zona);
        // "cidade" gives hub and free zone, "fase" gives neither, and any other type gives a free
        // zone that is not the hub.
        s.hub = tipo == "cidade";
        s.zona_livre = tipo != "fase";
        if (tipo == "fase") {
            s.fase = s.zona_def.get_dict("fase");
        } else {
            // A zone without a stage still gets a small `fase` with name and map, so code that
            // reads those keys works for it too.
            s.fase = Dictionary{{"nome", transito.get_string("nome", "")},
                                {"mapa", transito.get_string("mapa", "")}};
        }
        s.map = world::Zonas::montar_mapa(zona);
        s.id = transito.get_string("sala_id", "");
        // A transfer without a room id uses the zone's id as the room.
        if (s.id.empty()) s.id = zona;
        return s;
    }
    if (hub) {
        const Dictionary& cidade = world::Cidade::data();
        s.fase = Dictionary{{"nome", cidade.get_string("nome", "Cidade")},
                            {"mapa", cidade.get_string("mapa", "cidade")}};
        s.map = world::Cidade::montar_mapa();
        s.zona_def = world::Zonas::def(SALA_CIDADE);
        s.hub = true;
        s.zona_livre = true;
        s.id = SALA_CIDADE;
        return s;
    }
    // With no choice the first stage is taken. If that is empty too, the map comes from the
    // loader's default and the room id stays "".
    s.fase = fase_escolhida.empty() ? world::Mundo::primeira_fase() : fase_escolhida;
    if (s.fase.empty()) {
        s.map = world::MapLoader::load_file();
    } else {
        s.map = world::Mundo::montar_mapa(s.fase);
    }
    s.id = s.fase.get_string("id", "");
    return s;
}

// Either the slug rule or the zone directory is enough; an empty slug is never looked up in the
// directory.
bool Jogo::slug_aceito(const std::string& slug) {
    if (world::MapaFonte::slug_valido(slug)) return true;
    return !slug.empty() && !world::Zonas::por_slug(slug).empty();
}

// Enters a zone in a fixed order: mirror, map, "ready" to the server, confirmation of the local
// player, then the view. Returns false on failure, after `falhar_zona` has offered ways on, or
// without a message if the screen left the tree during the confirmation wait.
engine::Task<bool> Jogo::entrar_zona() {
    const std::string slug = _zona_dados.get_string("mapa", "");
    std::string nome = _zona_dados.get_string("nome", "");
    if (nome.empty()) nome = slug;

    // The mirror starts with pid 0 and its door shut; `abrir_porta` supplies the real pid once the
    // server has answered.
    sim = std::make_shared<net::SimEspelho>(net->servico_espelho(), map, 0, sala_id);
    sim->fechar_porta();
    gs = add(std::make_unique<view::GameScene>());

    // A slug from the server names a file only when it passes the slug rule
    // or the zone directory lists it.
    bool pronto = !map.empty() && slug_aceito(slug);
    // Each check runs only if the one before passed, so a refused slug is never used to load a
    // map.
    if (pronto) pronto = co_await gs->preparar_mapa(slug);
    const std::string esperado = _zona_dados.get_string("mapa_hash", "");
    // Compared only when the transfer brings a hash; a different map on this side would not match
    // the server's room.
    if (pronto && !esperado.empty()) {
        pronto = world::MapaFonte::carregar(slug).get_string("hash", "") == esperado;
    }
    if (!pronto) {
        falhar_zona(TXT_MAPA, nome);
        co_return false;
    }
    if (ui::ServicoRouter* r = router()) r->progresso_carregando(0.7);

    ui::ResultadoReq r = co_await net->zona_pronto();
    if (!r.ok) {
        falhar_zona(TXT_ENTRAR, nome);
        co_return false;
    }
    // An answer without a pid keeps the one the connection was given.
    int64_t pid = r.dados.is_dict() ? r.dados.as_dict().get_int("pid", 0) : 0;
    if (pid <= 0) pid = net->meu_pid();
    sim->abrir_porta(pid);

    // Waits for the mirror to confirm the local player. After `ESPERA_CONFIRMACAO_MS` the "ready"
    // is sent once more with a new deadline; when that passes too, the entry fails.
    uint64_t t0 = engine::Clock::ticks_msec();
    bool reenviou = false;
    while (!sim->local_confirmado) {
        co_await engine::next_frame();
        // Tested after each wait, since the screen can leave the tree while the coroutine is
        // suspended.
        if (!is_inside_tree()) co_return false;
        if (sim->local_confirmado) break;
        if (engine::Clock::ticks_msec() - t0 < ESPERA_CONFIRMACAO_MS) continue;
        if (reenviou) {
            falhar_zona(TXT_SEM_RESPOSTA, nome);
            co_return false;
        }
        reenviou = true;
        // Restarted before the request, so the time spent on the second request counts towards the
        // second deadline.
        t0 = engine::Clock::ticks_msec();
        co_await net->zona_pronto();
        if (!is_inside_tree()) co_return false;
    }

    if (ui::ServicoRouter* rt = router()) rt->progresso_carregando(1.0);
    // The player is added before the view is set up from the simulation.
    adicionar_jogador();
    gs->setup(*sim, opcoes_vista(true));
    co_return true;
}

// `formato` must hold one %s, filled with the zone's name. The flags are set even when there is no
// router to show the error and its two choices, retry or return to the city.
void Jogo::falhar_zona(const std::string& formato, const std::string& nome) {
    _saindo = true;
    falhou_ = true;
    ui::ServicoRouter* r = router();
    if (!r) return;
    r->erro_carregando(fmt::sprintf(formato, nome),
                       ui::Operacao(*this, [this] { tentar_de_novo(); }),
                       ui::Operacao(*this, [this] { start(voltar_a_cidade()); }));
}

// The transfer is stored as the account's target again before the reload, so that the new screen
// can try the same zone.
void Jogo::tentar_de_novo() {
    if (ui::ServicoConta* c = chars()) c->zona_alvo_ref() = _zona_dados;
    if (tree()) tree()->reload_current_screen();
}

// Goes back to the hub after a failed entry. The account is changed only once the server has
// accepted the room, so a refusal leaves the retry possible.
engine::Task<void> Jogo::voltar_a_cidade() {
    if (!net) co_return;
    co_await net->zona_pronto(true);
    Dictionary args{{"sala", SALA_CIDADE}, {"resync", true}};
    ui::ResultadoReq r = co_await net->req("sala.entrar", std::move(args));
    ui::ServicoRouter* rt = router();
    if (!r.ok) {
        // The hub refused too: say so, and keep both ways open.
        const std::string cidade = world::Cidade::data().get_string("nome", "Cidade");
        if (rt) {
            rt->erro_carregando(fmt::sprintf(TXT_ENTRAR, cidade),
                                ui::Operacao(*this, [this] { tentar_de_novo(); }),
                                ui::Operacao(*this, [this] { start(voltar_a_cidade()); }));
        }
        co_return;
    }
    if (rt) rt->esconder_carregando(true);
    if (ui::ServicoConta* c = chars()) {
        c->in_hub_ref() = true;
        // The target must be emptied before the reload, or the failed transfer would still be
        // waiting there.
        c->zona_alvo_ref() = Dictionary{};
    }
    if (tree()) tree()->reload_current_screen();
}

}  // namespace scenes
