// The match screen's input decisions, each from the record of what holds.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "scenes/jogo/jogo_input.hpp"
#include "support/fake_sim.hpp"

using scenes::JogoInput;
using AC = JogoInput::AcaoClique;
using R = JogoInput::Regra;
using Kind = input::OrderController::Kind;
using engine::Vector2;

namespace {

// Feeds JogoInput's static decision functions plain records of what holds and compares the action
// each returns. No screen is built: a test fills a Clique, an Evento with a Tela, or a similar
// record, calls one function and reads the decision. Where several frames matter, as in the Esc
// chain, the test itself plays the screen and changes the record between calls. The ring search
// also takes the collision map of a FakeSim, which must be set before the search is asked. Tests
// share no state, so each can run alone.
constexpr int ESQ = 1, MEIO = 2, DIR = 3;

// One row of the click table: the record, the expected action, and whether the decision also drops
// an armed attack-move. In the table desarma is true for the answers that change the standing
// order (attack, move, attack-move, follow, clear) and false for the rest.
struct CasoClique {
    const char* nome;
    JogoInput::Clique c;
    AC acao;
    bool desarma;
};

// The base record is online because an offline player under the pointer is passed over. Rows then
// state only what differs from a plain click.
JogoInput::Clique clique(int botao) {
    JogoInput::Clique c;
    c.botao = botao;
    c.online = true;
    return c;
}
// muda receives the record after online was set, so a row can also switch it off again.
template <class F>
JogoInput::Clique com(int botao, F muda) {
    JogoInput::Clique c = clique(botao);
    muda(c);
    return c;
}

TEST(JogoInputClique, DecisionTable) {
    using C = JogoInput::Clique;
    // Many rows set more than one condition on purpose, to fix which one wins. Left with npc and
    // inimigo 4 talks, so the NPC outranks the enemy; right with inimigo 4 and perto attacks, so
    // the enemy outranks the clear near the player. Right on player 7 while offline skips the
    // follow and, with no enemy there, ends as a move.
    const std::vector<CasoClique> casos = {
        {"typing ends typing, left", com(ESQ, [](C& c) { c.typing = c.npc = true; }),
         AC::FIM_DIGITACAO, false},
        {"typing ends typing, right", com(DIR, [](C& c) { c.typing = true, c.inimigo = 4; }),
         AC::FIM_DIGITACAO, false},
        {"left with a held aim cancels it",
         com(ESQ, [](C& c) { c.mira_segurada = c.npc = true, c.inimigo = 4; }), AC::CANCELAR_MIRA,
         false},
        {"right with a held aim still orders",
         com(DIR, [](C& c) { c.mira_segurada = true, c.inimigo = 4; }), AC::ATACAR, true},
        {"left on an NPC talks", com(ESQ, [](C& c) { c.npc = true, c.inimigo = 4; }), AC::FALAR_NPC,
         false},
        {"right on an NPC talks", com(DIR, [](C& c) { c.npc = c.amove_armado = true; }),
         AC::FALAR_NPC, false},
        {"left on a player opens the menu", com(ESQ, [](C& c) { c.jogador = 7, c.inimigo = 4; }),
         AC::MENU_JOGADOR, false},
        {"right on a player follows", com(DIR, [](C& c) { c.jogador = 7, c.amove_armado = true; }),
         AC::SEGUIR, true},
        {"left on a player offline: nothing",
         com(ESQ, [](C& c) { c.jogador = 7, c.online = false; }), AC::NADA, false},
        {"right on a player offline moves", com(DIR, [](C& c) { c.jogador = 7, c.online = false; }),
         AC::MOVER, true},
        {"armed left on a player goes past the menu",
         com(ESQ, [](C& c) { c.jogador = 7, c.amove_armado = true; }), AC::AMOVER, true},
        {"right on an enemy attacks", com(DIR, [](C& c) { c.inimigo = 4, c.perto = true; }),
         AC::ATACAR, true},
        {"right near the player clears", com(DIR, [](C& c) { c.perto = true; }), AC::LIMPAR, true},
        {"right on open ground moves", clique(DIR), AC::MOVER, true},
        {"armed left on an enemy attacks",
         com(ESQ, [](C& c) { c.amove_armado = true, c.inimigo = 4; }), AC::ATACAR, true},
        {"armed left on ground attack-moves",
         com(ESQ, [](C& c) { c.amove_armado = c.perto = true; }), AC::AMOVER, true},
        {"left on ground unarmed: nothing", com(ESQ, [](C& c) { c.inimigo = 4; }), AC::NADA, false},
        {"middle button does nothing", com(MEIO, [](C& c) { c.npc = true, c.inimigo = 4; }),
         AC::NADA, false},
        {"middle button ends typing", com(MEIO, [](C& c) { c.typing = true; }), AC::FIM_DIGITACAO,
         false},
        {"the wheel ends typing", com(JogoInput::RODA, [](C& c) { c.typing = true; }),
         AC::FIM_DIGITACAO, false},
        {"the wheel does nothing else",
         com(JogoInput::RODA, [](C& c) { c.perto = true, c.inimigo = 4; }), AC::NADA, false},
    };
    for (const CasoClique& k : casos) {
        JogoInput::DecisaoClique d = JogoInput::clique(k.c);
        // The row's name goes into the failure message, and EXPECT lets the remaining rows run
        // after one fails.
        EXPECT_EQ(d.acao, k.acao) << k.nome;
        EXPECT_EQ(d.desarma, k.desarma) << k.nome;
    }
}

// The colour is optional: orders that fight are red, orders that only walk are green, and an
// action without a point to mark gives no value.
TEST(JogoInputClique, RingColoursFollowTheOrder) {
    const engine::Color red{1.0f, 0.3f, 0.2f, 1.0f}, green{0.5f, 1.0f, 0.5f, 1.0f};
    EXPECT_EQ(JogoInput::cor_anel(AC::ATACAR), red);
    EXPECT_EQ(JogoInput::cor_anel(AC::AMOVER), red);
    EXPECT_EQ(JogoInput::cor_anel(AC::MOVER), green);
    EXPECT_EQ(JogoInput::cor_anel(AC::SEGUIR), green);
    // LIMPAR belongs here although it changes the order: dropping an order leaves no destination
    // to mark.
    for (AC a : {AC::NADA, AC::LIMPAR, AC::FALAR_NPC, AC::MENU_JOGADOR, AC::CANCELAR_MIRA,
                 AC::FIM_DIGITACAO}) {
        EXPECT_FALSE(JogoInput::cor_anel(a).has_value());
    }
}

TEST(JogoInputTeclas, EscChainClosesInOrder) {
    JogoInput::Evento esc;
    esc.acao.menu = true;
    JogoInput::Tela t;
    // Everything the chain can close is open at once, so the order of the answers comes from the
    // rule alone.
    t.social_aberta = t.pausa_aberta = t.loja_aberta = t.mira_segurada = t.inventario_visivel =
        true;
    // Each step closes one thing; the next Esc finds the rest.
    std::vector<R> passos;
    // Six presses for five open things: the last one finds nothing left and opens the pause menu.
    for (int i = 0; i < 6; ++i) {
        R r = JogoInput::regra(esc, t).regra;
        passos.push_back(r);
        // regra only names the step and changes nothing. The test must clear the matching flag
        // itself, or the next press would get the same answer again.
        if (r == R::FECHAR_SOCIAL) t.social_aberta = false;
        if (r == R::FECHAR_PAUSA) t.pausa_aberta = false;
        if (r == R::FECHAR_LOJA) t.loja_aberta = false;
        if (r == R::CANCELAR_MIRA) t.mira_segurada = false;
        if (r == R::ESCONDER_INVENTARIO) t.inventario_visivel = false;
    }
    // Comparing whole vectors checks the order and also that no step is repeated or skipped.
    EXPECT_EQ(passos, (std::vector<R>{R::FECHAR_SOCIAL, R::FECHAR_PAUSA, R::FECHAR_LOJA,
                                      R::CANCELAR_MIRA, R::ESCONDER_INVENTARIO, R::ABRIR_PAUSA}));
}

// Flags pile up in the same record, so each new answer shows that the flag just added outranks
// those already set: aim, then walk, then big map.
TEST(JogoInputTeclas, EscBeforeTheChain) {
    JogoInput::Evento esc;
    esc.acao.menu = true;
    JogoInput::Tela t;
    t.mira_segurada = true;
    EXPECT_EQ(JogoInput::regra(esc, t).regra, R::CANCELAR_MIRA);
    // A big-map walk under way is stopped first, an open big map closed.
    t.trilha_ativa = true;
    EXPECT_EQ(JogoInput::regra(esc, t).regra, R::CANCELAR_TRILHA);
    t.bigmap_aberto = true;
    EXPECT_EQ(JogoInput::regra(esc, t).regra, R::FECHAR_MAPA);
    // Under the tree editor Esc is the editor's.
    JogoInput::Tela arvore;
    // A fresh record, since the aim, walk and map flags above would mix with the editor's. NENHUMA
    // means the screen takes no action on the key.
    arvore.arvore_aberta = true;
    EXPECT_EQ(JogoInput::regra(esc, arvore).regra, R::NENHUMA);
}

// Presses the same four keys with and without typing, so that typing is the one thing that
// explains the difference.
TEST(JogoInputTeclas, TypingSilencesTheGameKeys) {
    JogoInput::Tela t;
    t.typing = true;
    // Leaving to the lobby needs the hub. Without this the DESLOGAR check under typing would pass
    // for the wrong reason.
    t.in_hub = true;
    // Builds an event with just one action marked; marca gets the action set by reference.
    auto so = [](auto marca) {
        JogoInput::Evento e;
        marca(e.acao);
        return e;
    };
    using A = JogoInput::Acoes;
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.party = true; }), t).regra, R::NENHUMA);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.talentos = true; }), t).regra, R::NENHUMA);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.montar = true; }), t).regra, R::NENHUMA);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.deslogar = true; }), t).regra, R::NENHUMA);
    t.typing = false;
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.party = true; }), t).regra, R::PARTY);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.talentos = true; }), t).regra, R::TALENTOS);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.montar = true; }), t).regra, R::MONTAR);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.deslogar = true; }), t).regra, R::DESLOGAR);
    // Leaving to the lobby only from the hub, with no shop or pause menu.
    t.pausa_aberta = true;
    // The pause flag alone blocks the key here, since the hub flag still holds. Below, the pause
    // is closed again before the hub flag is dropped, so each condition is tested by itself.
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.deslogar = true; }), t).regra, R::NENHUMA);
    t.pausa_aberta = false;
    t.in_hub = false;
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.deslogar = true; }), t).regra, R::NENHUMA);
}

TEST(JogoInputTeclas, WindowKeysAndTheirConditions) {
    using A = JogoInput::Acoes;
    auto so = [](auto marca) {
        JogoInput::Evento e;
        marca(e.acao);
        return e;
    };
    // A default record stands for the bare match screen: no window open, no typing and no right to
    // reload the map.
    JogoInput::Tela t;
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.mapa = true; }), t).regra, R::MAPA);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.inventario = true; }), t).regra, R::INVENTARIO);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.chat = true; }), t).regra, R::CHAT);
    JogoInput::Evento f5;
    f5.f5 = true;
    // F5 gives nothing until the record says that reloading is allowed; the key alone is not
    // enough.
    EXPECT_EQ(JogoInput::regra(f5, t).regra, R::NENHUMA);
    t.recarga_dev = true;
    EXPECT_EQ(JogoInput::regra(f5, t).regra, R::RECARREGAR_MAPA);
    // With the inventory up, M does nothing and the world keys are off.
    t.inventario_visivel = true;
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.mapa = true; }), t).regra, R::NENHUMA);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.atacar_mover = true; }), t).regra, R::NENHUMA);
    t.inventario_visivel = false;
    // The key refused two lines up works as soon as the inventory flag is cleared, so only that
    // flag held it back.
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.atacar_mover = true; }), t).regra, R::ARMAR_AMOVE);
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.parar = true; }), t).regra, R::PARAR);
    // The tree editor keeps I from the inventory but K still reaches it.
    t.arvore_aberta = true;
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.inventario = true; }), t).regra, R::NENHUMA);
    // K has to get through while the editor is open, because the same key is also the way to leave
    // it.
    EXPECT_EQ(JogoInput::regra(so([](A& a) { a.talentos = true; }), t).regra, R::TALENTOS);
}

TEST(JogoInputTeclas, MousePressesOnTheWorld) {
    JogoInput::Evento press;
    press.botao = DIR;
    JogoInput::Tela t;
    EXPECT_EQ(JogoInput::regra(press, t).regra, R::CLIQUE);
    // The touch screen's emulated mouse, the touch layout and the inventory
    // keep clicks off the world.
    JogoInput::Tela guarda = t;
    // Each guard gets its own copy of the bare record, which accepts the press above, so a refusal
    // can come only from the flag set here.
    guarda.apos_toque = true;
    EXPECT_EQ(JogoInput::regra(press, guarda).regra, R::NENHUMA);
    JogoInput::Tela touch = t;
    touch.hud_touch = true;
    EXPECT_EQ(JogoInput::regra(press, touch).regra, R::NENHUMA);
    JogoInput::Tela inv = t;
    inv.inventario_visivel = true;
    EXPECT_EQ(JogoInput::regra(press, inv).regra, R::NENHUMA);
    // A release of the right button ends the hold whatever else holds.
    JogoInput::Evento solta;
    // The release is reported in solta_direito, apart from regra. A hold begun before the
    // inventory came up can therefore still end while clicks on the world are refused.
    solta.soltou_direito = true;
    for (const JogoInput::Tela& tt : {t, touch, inv}) {
        JogoInput::Tratamento r = JogoInput::regra(solta, tt);
        EXPECT_TRUE(r.solta_direito);
        EXPECT_EQ(r.regra, R::NENHUMA);
    }
}

TEST(JogoInputSegurar, StopsWhenTheWorldIsNotTheTarget) {
    JogoInput::Segurando s;
    s.botao_direito = true;
    // The button alone keeps the hold going. This baseline makes each false in the loop the work
    // of one flag.
    EXPECT_TRUE(JogoInput::segue_segurando(s));
    // Walks over pointers to the record's bool members, so the same check serves every condition.
    // A further condition that stops the hold belongs in this list.
    for (bool JogoInput::Segurando::*campo :
         {&JogoInput::Segurando::hud_touch, &JogoInput::Segurando::inventario_visivel,
          &JogoInput::Segurando::morto, &JogoInput::Segurando::typing,
          &JogoInput::Segurando::loja_aberta}) {
        // A new copy each round keeps the flags from adding up.
        JogoInput::Segurando t = s;
        t.*campo = true;
        EXPECT_FALSE(JogoInput::segue_segurando(t));
    }
    s.botao_direito = false;
    EXPECT_FALSE(JogoInput::segue_segurando(s));
}

// Decides, while the right button stays down, whether the pointer calls for a new order or the
// present one still fits. Answering NADA for an order that still fits avoids giving the same order
// over and over.
TEST(JogoInputSegurar, ReorderTable) {
    using AR = JogoInput::AcaoReordem;
    JogoInput::Reordem base;
    // The tile under the pointer; the distances in the ground rows are measured from here.
    base.tile = {10.0f, 10.0f};
    struct Caso {
        const char* nome;
        JogoInput::Reordem r;
        AR esperado;
    };
    // Inside this test the name hides the file's click helper. Each row starts from a copy of
    // base, so no row changes another.
    auto com = [&base](auto muda) {
        JogoInput::Reordem r = base;
        muda(r);
        return r;
    };
    using Rd = JogoInput::Reordem;
    const std::vector<Caso> casos = {
        {"over another player", com([](Rd& r) { r.jogador = true, r.inimigo = 3; }), AR::NADA},
        {"near, moving: clear", com([](Rd& r) { r.perto = true, r.kind = Kind::MOVE; }),
         AR::LIMPAR},
        {"near, attacking: keep",
         com([](Rd& r) { r.perto = true, r.kind = Kind::ATTACK, r.target_id = 3; }), AR::NADA},
        {"near, no order", com([](Rd& r) { r.perto = true; }), AR::NADA},
        {"enemy, new", com([](Rd& r) { r.inimigo = 3; }), AR::ATACAR},
        {"enemy already attacked",
         com([](Rd& r) { r.inimigo = 3, r.kind = Kind::ATTACK, r.target_id = 3; }), AR::NADA},
        {"other enemy than the one attacked",
         com([](Rd& r) { r.inimigo = 4, r.kind = Kind::ATTACK, r.target_id = 3; }), AR::ATACAR},
        {"ground, walking close by", com([](Rd& r) {
             // The walk's goal lies about 0.32 tiles from the pointer (0.3 across, 0.1 down),
             // which counts as the same place.
             r.kind = Kind::MOVE, r.point = {10.3f, 10.1f};
         }),
         AR::NADA},
        {"ground, walking elsewhere", com([](Rd& r) {
             // At 0.4 tiles the pointer counts as elsewhere and a new move is given, so the limit
             // lies between this row and the one before.
             r.kind = Kind::MOVE, r.point = {10.4f, 10.0f};
         }),
         AR::MOVER},
        {"ground, attack-moving there", com([](Rd& r) {
             // The goal is the very same point, yet a move is still given: only a plain move
             // counts as already walking there, and the held button turns an attack-move into one.
             r.kind = Kind::AMOVE, r.point = {10.0f, 10.0f};
         }),
         AR::MOVER},
        {"ground, no order", base, AR::MOVER},
    };
    for (const Caso& c : casos) EXPECT_EQ(JogoInput::reordem(c.r), c.esperado) << c.nome;
}

TEST(JogoInputMira, SkillKeyDown) {
    using AT = JogoInput::AcaoTecla;
    // The other fields keep their defaults: alive, no inventory, no other key held, no cooldown
    // and no target. Each case below then changes one of them.
    auto tecla = [](std::string_view kind) {
        JogoInput::TeclaMagia t;
        t.kind = kind;
        return t;
    };
    EXPECT_EQ(JogoInput::tecla_magia(tecla("pierce")), AT::MIRAR);
    EXPECT_EQ(JogoInput::tecla_magia(tecla("freeze")), AT::MIRAR);
    // Kinds that need no aim, a clicked target and a cooling slot cast at once.
    EXPECT_EQ(JogoInput::tecla_magia(tecla("buff")), AT::LANCAR);
    EXPECT_EQ(JogoInput::tecla_magia(tecla("")), AT::LANCAR);
    JogoInput::TeclaMagia alvo = tecla("pierce");
    alvo.tem_alvo = true;
    // The same kind gave MIRAR above, so the clicked target alone turns the press into a cast.
    EXPECT_EQ(JogoInput::tecla_magia(alvo), AT::LANCAR);
    JogoInput::TeclaMagia cd = tecla("pierce");
    cd.cd_tk = 3;
    EXPECT_EQ(JogoInput::tecla_magia(cd), AT::LANCAR);
    // Another key held, death and the inventory make the key do nothing.
    JogoInput::TeclaMagia outra = tecla("buff");
    // Uses a kind that would otherwise cast at once, so the refusal comes from the other held key
    // and not from the kind.
    outra.segurada = 2;
    EXPECT_EQ(JogoInput::tecla_magia(outra), AT::IGNORAR);
    JogoInput::TeclaMagia morto = tecla("pierce");
    morto.morto = true;
    EXPECT_EQ(JogoInput::tecla_magia(morto), AT::IGNORAR);
    JogoInput::TeclaMagia inv = tecla("pierce");
    inv.inventario_visivel = true;
    EXPECT_EQ(JogoInput::tecla_magia(inv), AT::IGNORAR);
}

TEST(JogoInputMira, DirectionsAndTouchPoint) {
    const Vector2 pos{5.0f, 5.0f}, facing{0.0f, 1.0f};
    // The pointer is only 0.005 tiles from the player, too near to give a direction, so the facing
    // is used.
    EXPECT_EQ(JogoInput::direcao_mouse(pos, {5.005f, 5.0f}, facing), facing);
    // The offset is (3, 4) with length 5, so the unit direction is (0.6, 0.8).
    Vector2 d = JogoInput::direcao_mouse(pos, {8.0f, 9.0f}, facing);
    EXPECT_NEAR(d.x, 0.6f, 1e-5);
    EXPECT_NEAR(d.y, 0.8f, 1e-5);

    // A drag decides the direction even though the target lies due south.
    EXPECT_EQ(JogoInput::direcao_toque({1.0f, 0.0f}, pos, Vector2{5.0f, 9.0f}, facing),
              (Vector2{1.0f, 0.0f}));
    EXPECT_EQ(JogoInput::direcao_toque({}, pos, Vector2{5.0f, 9.0f}, facing),
              (Vector2{0.0f, 1.0f}));
    // Without a drag the target would decide, but at 0.005 tiles it gives no direction either, and
    // the facing is left.
    EXPECT_EQ(JogoInput::direcao_toque({}, pos, Vector2{5.0f, 5.005f}, {-1.0f, 0.0f}),
              (Vector2{-1.0f, 0.0f}));
    // With neither drag nor target the facing is the last resort, so there is always a direction
    // to aim in.
    EXPECT_EQ(JogoInput::direcao_toque({}, pos, std::nullopt, {-1.0f, 0.0f}),
              (Vector2{-1.0f, 0.0f}));

    // In the first case the full drag uses the range of 8: 5 + 8 = 13 on x. The radius of 2 is
    // passed over because a range is present.
    const Vector2 e{1.0f, 0.0f};
    // "range", else "radius", else 5 tiles; a short drag still reaches 35 %.
    EXPECT_EQ(
        JogoInput::ponto_mira(pos, e, 1.0f, engine::Dictionary{{"range", 8.0}, {"radius", 2.0}}),
        (Vector2{13.0f, 5.0f}));
    // Half a drag on a radius of 2 reaches 1 tile, so x goes from 5 to 6.
    EXPECT_EQ(JogoInput::ponto_mira(pos, e, 0.5f, engine::Dictionary{{"radius", 2.0}}),
              (Vector2{6.0f, 5.0f}));
    // A drag of 0.1 is raised to 0.35, and with neither key the reach is 5 tiles: 1.75 tiles out,
    // x = 6.75.
    Vector2 curto = JogoInput::ponto_mira(pos, e, 0.1f, engine::Dictionary{});
    EXPECT_NEAR(curto.x, 5.0f + 5.0f * 0.35f, 1e-5);
}

TEST(JogoInputTrilha, RingSearch) {
    // The search reads the collision map held by this sim, so each set_map below changes what the
    // next call finds.
    support::FakeSim sim;
    // A free tile is the target itself.
    EXPECT_EQ(JogoInput::ponto_livre(sim.col, {10.5f, 10.5f}), (Vector2{10.5f, 10.5f}));

    // A wall block of 3 x 3 around (10.5, 10.5) with a single free spot below:
    // east (1 tile out) is blocked, the first free point turning toward south
    // comes before any to the north.
    std::vector<std::string> rows(32, std::string(32, '.'));
    // Walls cover tiles 8 to 12 on both axes. Rows are indexed first by y, then by x.
    for (int y = 8; y <= 12; ++y)
        for (int x = 8; x <= 12; ++x) rows[y][x] = '#';
    rows[12][10] = '.';
    rows[13][10] = '.';
    // Opens a way to the north at the same distance as the one to the south, so the result depends
    // on the turning order.
    rows[8][10] = '.';
    sim.set_map(rows, true);
    Vector2 p = JogoInput::ponto_livre(sim.col, {10.5f, 10.5f});
    // The point must hold a body of radius 0.3, not merely lie on an open tile.
    EXPECT_TRUE(sim.col.is_free(p, 0.3));
    // Ring 1 has no free point here; on ring 2 straight south (12.5) is the
    // first one turning from east toward south.
    EXPECT_NEAR(p.x, 10.5f, 1e-4);
    // North at 8.5 is just as far and also open; 12.5 shows that the turn from east reaches south
    // first.
    EXPECT_NEAR(p.y, 12.5f, 1e-4);

    // East on the first ring is taken when it is free.
    std::vector<std::string> leste(32, std::string(32, '.'));
    // Only the target tile is a wall, so the first point tried, one tile east at 11.5, is already
    // free.
    leste[10][10] = '#';
    sim.set_map(leste, true);
    Vector2 q = JogoInput::ponto_livre(sim.col, {10.5f, 10.5f});
    EXPECT_NEAR(q.x, 11.5f, 1e-4);
    EXPECT_NEAR(q.y, 10.5f, 1e-4);

    // Nothing free within 5 tiles: the tile stays the target.
    sim.set_map(std::vector<std::string>(32, std::string(32, '#')));
    // The blocked tile comes back unchanged, with no sign of failure, so a caller must not take
    // the result as proof of a free point.
    EXPECT_EQ(JogoInput::ponto_livre(sim.col, {16.5f, 16.5f}), (Vector2{16.5f, 16.5f}));
}

TEST(JogoInputMontar, CooldownBannerAndToggle) {
    using AM = JogoInput::AcaoMontar;
    JogoInput::Montar m;
    m.agora_ms = 5000;
    // Only 50 ms have passed since the last change, which is refused. With 4900 below it is 100
    // ms, which is enough.
    m.ultimo_ms = 4950;
    m.look = engine::Dictionary{{"o", "k1"}, {"m", "lobo"}, {"r", 0}};
    EXPECT_EQ(JogoInput::montar(m).acao, AM::RECUSADA);
    m.ultimo_ms = 4900;
    JogoInput::DecisaoMontar sobe = JogoInput::montar(m);
    // ASSERT, because the fields read next matter only when the answer is a change.
    ASSERT_EQ(sobe.acao, AM::TROCA);
    EXPECT_TRUE(sobe.montando);
    EXPECT_EQ(sobe.look.get_int("r"), 1);
    // Only r is flipped; the rest of the look is carried over, so the answer can replace the whole
    // look.
    EXPECT_EQ(sobe.look.get_string("o"), "k1");

    m.look.set("r", 1);
    JogoInput::DecisaoMontar desce = JogoInput::montar(m);
    EXPECT_FALSE(desce.montando);
    EXPECT_EQ(desce.look.get_int("r"), 0);

    // The copies come from a record already past the cooldown, so the refusal is due to death, or
    // to the pause menu in the next case.
    JogoInput::Montar morto = m;
    morto.morto = true;
    EXPECT_EQ(JogoInput::montar(morto).acao, AM::RECUSADA);
    JogoInput::Montar pausa = m;
    pausa.pausa_aberta = true;
    EXPECT_EQ(JogoInput::montar(pausa).acao, AM::RECUSADA);

    JogoInput::Montar sem = m;
    sem.look.set("m", "");
    EXPECT_EQ(JogoInput::montar(sem).acao, AM::SEM_MONTARIA);
    // A look without the key gets its own answer instead of RECUSADA, which lets the screen tell
    // the player why nothing happened.
    sem.look.erase("m");
    EXPECT_EQ(JogoInput::montar(sem).acao, AM::SEM_MONTARIA);
}

}  // namespace
