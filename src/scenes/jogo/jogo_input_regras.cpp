/*
 * Decides what input means without acting on it: the functions read their arguments and return an
 * enum, a point or a small record for the caller to carry out. Tests run from the highest priority
 * down and the first match returns, so the order of the lines is itself the rule. A mouse press
 * passes through two of them, regra() naming it CLIQUE and clique() choosing the order.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "scenes/jogo/jogo_input.hpp"

namespace scenes {

using engine::Vector2;
using Kind = input::OrderController::Kind;

JogoInput::Tratamento JogoInput::regra(const Evento& ev, const Tela& tela) {
    const Acoes& a = ev.acao;
    if (ev.f5 && tela.recarga_dev) return {Regra::RECARREGAR_MAPA};
    if (a.chat) return {Regra::CHAT};
    if (a.deslogar && !tela.typing && tela.in_hub && !tela.loja_aberta && !tela.pausa_aberta) {
        return {Regra::DESLOGAR};
    }
    // With the big map open this is passed over, so Esc first closes the map and the next press
    // cancels the walk.
    if (a.menu && tela.trilha_ativa && !tela.bigmap_aberto) return {Regra::CANCELAR_TRILHA};
    if (a.montar && !tela.typing) return {Regra::MONTAR};
    if (a.mapa && !tela.inventario_visivel) return {Regra::MAPA};
    if (a.menu && tela.bigmap_aberto) return {Regra::FECHAR_MAPA};
    // A release of the right button ends its hold and is then handled on.
    Tratamento t;
    t.solta_direito = ev.soltou_direito;
    auto fim = [&t](Regra r) {
        t.regra = r;
        return t;
    };
    if (!tela.hud_touch && !tela.inventario_visivel) {
        // RODA is -1, so the wheel counts as a click here, and clique() lets it do no more than
        // end typing. A press inside the touch guard falls through to the rules below.
        if (ev.botao != 0 && !tela.apos_toque) return fim(Regra::CLIQUE);
        if (a.atacar_mover) return fim(Regra::ARMAR_AMOVE);
        if (a.parar) return fim(Regra::PARAR);
    }
    if (a.party && !tela.typing) return fim(Regra::PARTY);
    if (a.talentos && !tela.typing) return fim(Regra::TALENTOS);
    if (tela.arvore_aberta) return t;
    if (a.inventario) return fim(Regra::INVENTARIO);
    if (a.menu) return fim(passo_esc(tela));
    return t;
}

// One press closes one thing: with both the social window and the pause open, the first Esc closes
// the former and the second the latter.
JogoInput::Regra JogoInput::passo_esc(const Tela& tela) {
    if (tela.social_aberta) return Regra::FECHAR_SOCIAL;
    if (tela.pausa_aberta) return Regra::FECHAR_PAUSA;
    if (tela.loja_aberta) return Regra::FECHAR_LOJA;
    if (tela.mira_segurada) return Regra::CANCELAR_MIRA;
    if (tela.inventario_visivel) return Regra::ESCONDER_INVENTARIO;
    return Regra::ABRIR_PAUSA;
}

JogoInput::DecisaoClique JogoInput::clique(const Clique& c) {
    const bool esq = c.botao == 1, dir = c.botao == 3;
    if (c.typing) return {AcaoClique::FIM_DIGITACAO};
    if (esq && c.mira_segurada) return {AcaoClique::CANCELAR_MIRA};
    if (!esq && !dir) return {};
    if (c.npc) return {AcaoClique::FALAR_NPC};
    // An armed left click looks past players to the enemy or the ground, while a right click on
    // one follows. Without a live connection the player under the tile is ignored.
    if ((dir || !c.amove_armado) && c.jogador >= 0 && c.online) {
        if (esq) return {AcaoClique::MENU_JOGADOR};
        return {AcaoClique::SEGUIR, true};
    }
    if (dir) {
        if (c.inimigo >= 0) return {AcaoClique::ATACAR, true};
        if (c.perto) return {AcaoClique::LIMPAR, true};
        return {AcaoClique::MOVER, true};
    }
    if (!c.amove_armado) return {};
    if (c.inimigo >= 0) return {AcaoClique::ATACAR, true};
    return {AcaoClique::AMOVER, true};
}

std::optional<engine::Color> JogoInput::cor_anel(AcaoClique a) {
    switch (a) {
        case AcaoClique::ATACAR:
        case AcaoClique::AMOVER:
            return ANEL_ATAQUE;
        case AcaoClique::SEGUIR:
        case AcaoClique::MOVER:
            return ANEL_MOVER;
        default:
            return std::nullopt;
    }
}

bool JogoInput::segue_segurando(const Segurando& s) {
    return s.botao_direito && !s.hud_touch && !s.inventario_visivel && !s.morto && !s.typing &&
           !s.loja_aberta;
}

JogoInput::AcaoReordem JogoInput::reordem(const Reordem& r) {
    if (r.jogador) return AcaoReordem::NADA;
    if (r.perto) return r.kind == Kind::MOVE ? AcaoReordem::LIMPAR : AcaoReordem::NADA;
    if (r.inimigo >= 0) {
        bool mesmo = r.kind == Kind::ATTACK && r.target_id == r.inimigo;
        return mesmo ? AcaoReordem::NADA : AcaoReordem::ATACAR;
    }
    // Walking to (10, 10), a pointer at (10.3, 10) is 0.3 off and changes nothing; at (10.5, 10)
    // it gives a new move.
    bool perto_do_ponto = r.kind == Kind::MOVE && r.point.distance_to(r.tile) <= FOLLOW_MIN_DESVIO;
    return perto_do_ponto ? AcaoReordem::NADA : AcaoReordem::MOVER;
}

bool JogoInput::mirada(std::string_view kind) {
    return std::find(AIM_KINDS.begin(), AIM_KINDS.end(), kind) != AIM_KINDS.end();
}

JogoInput::AcaoTecla JogoInput::tecla_magia(const TeclaMagia& t) {
    if (t.segurada != 0 || t.morto || t.inventario_visivel) return AcaoTecla::IGNORAR;
    // A slot still cooling down also gives LANCAR, so an aim starts only for a ready slot of an
    // aimed kind with no target.
    if (t.tem_alvo || !mirada(t.kind) || t.cd_tk > 0) return AcaoTecla::LANCAR;
    return AcaoTecla::MIRAR;
}

Vector2 JogoInput::direcao_mouse(Vector2 pos, Vector2 mouse, Vector2 facing) {
    if (pos.distance_to(mouse) <= 0.01f) return facing;
    return pos.direction_to(mouse);
}

Vector2 JogoInput::direcao_toque(Vector2 drag, Vector2 pos, std::optional<Vector2> alvo,
                                 Vector2 facing) {
    if (drag != Vector2{}) return drag;
    if (alvo && pos.distance_to(*alvo) > 0.01f) return pos.direction_to(*alvo);
    return facing;
}

Vector2 JogoInput::ponto_mira(Vector2 pos, Vector2 d, float forca, const engine::Dictionary& def) {
    double alcance = MIRA_ALCANCE_PADRAO;
    if (def.has("range")) {
        alcance = def.get_float("range", alcance);
    } else if (def.has("radius")) {
        alcance = def.get_float("radius", alcance);
    }
    // With a d of length 1, "range" 8 and strength 0.1, the point lies 8 * 0.35 = 2.8 tiles away.
    return pos + d * (alcance * std::max(forca, MIRA_FORCA_MIN));
}

Vector2 JogoInput::ponto_livre(const sim::Collision& col, Vector2 tile) {
    if (col.is_free(tile, TRILHA_RAIO_CORPO)) return tile;
    for (int anel = 1; anel <= TRILHA_ANEIS; ++anel) {
        for (int k = 0; k < TRILHA_DIRECOES; ++k) {
            // From east toward south: y grows downward.
            double a = 2.0 * std::numbers::pi * k / TRILHA_DIRECOES;
            // With k = 4 the angle is 90 degrees, so p lies `anel` tiles south. Inner rings come
            // first, which keeps the point near, and at most 5 * 16 = 80 points are tried.
            Vector2 p =
                tile +
                Vector2{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))} * anel;
            if (col.is_free(p, TRILHA_RAIO_CORPO)) return p;
        }
    }
    return tile;
}

JogoInput::DecisaoMontar JogoInput::montar(const Montar& m) {
    DecisaoMontar d;
    // After a change at 5000 ms, a press at 5060 is refused and one at 5100 passes.
    if (m.agora_ms - m.ultimo_ms < MONTAR_CD_MS || m.morto || m.pausa_aberta) return d;
    if (m.look.get_string("m").empty()) {
        d.acao = AcaoMontar::SEM_MONTARIA;
        return d;
    }
    d.acao = AcaoMontar::TROCA;
    d.look = m.look;
    // An "r" of 1 turns to 0 and any other value to 1; the look's other entries go along, so
    // storing it does not drop them.
    d.montando = m.look.get_int("r") != 1;
    d.look.set("r", d.montando ? 1 : 0);
    return d;
}

}  // namespace scenes
