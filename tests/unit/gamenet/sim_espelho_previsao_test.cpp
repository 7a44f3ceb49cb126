/*
 * Checks how SimEspelho moves the local player and shows casts ahead of the server, and how it
 * falls back into line afterwards. A command passed to step moves the player at once and is kept
 * in historico under its seq; a snapshot brings the server's position and the last seq it handled,
 * and the moves after that one are replayed from there. A predicted cast returns an event at once,
 * and its cooldown is held until the server reports it, refuses it or the window of 60 ticks ends.
 * Snapshots are buffered, so tests feed two before the step that applies the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "espelho_fixture.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/combat.hpp"
#include "support/log_capturado.hpp"

using namespace espelho_teste;

namespace {

constexpr int64_t EU = 1;

sim::CmdMap cmd_de(const sim::Cmd& c) {
    return {{EU, c}};
}

sim::Cmd andar(Vector2 mv) {
    return sim::make_cmd(0, mv);
}

sim::Cmd lancar(int64_t skill, bool atk = false, Vector2 aim = {}, Vector2 point = {}) {
    return sim::make_cmd(0, {}, atk, skill, 0, aim, point);
}

// A knight of id 1 on a walled map; a wall column at x = 12 for the collision cases.
struct Mirror {
    // p is initialised from m, so m must stay declared first. Without a service the mirror numbers
    // the commands itself.
    SimEspelho m{nullptr, mapa_com(parede()), EU};
    sim::Entity* p = m.add_player({5.0f, 16.0f}, "knight");

    static std::vector<std::pair<int, int>> parede() {
        std::vector<std::pair<int, int>> w;
        for (int y = 1; y < 31; ++y) w.push_back({12, y});
        return w;
    }
    // Two snapshots that put us at (x, y) with that ack, and one step applying
    // the first (reconciled with the newest).
    void servidor(double x, double y, int64_t ack, int flags = Protocolo::F_VIVO,
                  Dictionary priv = {}) {
        m.ingerir_snapshot(snap(++tick_, Array{reg(EU, x, y, flags)}, ack, priv));
        m.ingerir_snapshot(snap(++tick_, Array{reg(EU, x, y, flags)}, ack, priv));
        m.step();
    }
    int64_t tick_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- movement

TEST(SimEspelhoPrevisao, MovesAtOnceAndNumbersCommandsWithoutAService) {
    Mirror t;
    // At about 0.2 a step, 45 free steps from x = 5 would reach 14, so the wall is met on the way.
    // The history keeps the newest 40 entries, so seq 1 to 5 are gone.
    for (int i = 0; i < 45; ++i) t.m.step(cmd_de(andar({1, 0})));
    EXPECT_EQ(t.m.historico().size(), SimEspelho::MAX_HIST);
    EXPECT_EQ(t.m.historico().front().seq, 6);
    EXPECT_EQ(t.m.historico().back().seq, 45);
    EXPECT_EQ(t.p->facing, Vector2(1, 0));
    // Against the wall at x = 12: the body stops at its radius.
    EXPECT_LE(t.p->pos.x, 12.0 - t.p->radius);
    EXPECT_GT(t.p->pos.x, 11.5f);
}

TEST(SimEspelhoPrevisao, ReconciliationReplaysUnacknowledgedMovesThroughTheWall) {
    struct Case {
        int64_t ack;
        double servidor_x;
    } cases[] = {{0, 10.0}, {4, 10.75}, {10, 11.5}};
    for (const auto& c : cases) {
        Mirror t;
        t.p->pos = t.p->prev_pos = Vector2(10.0f, 16.0f);
        for (int i = 0; i < 10; ++i) t.m.step(cmd_de(andar({2, 0})));  // shortened to 1
        // The expected place is worked out before servidor runs, because reconciling drops the
        // acknowledged entries. With ack 4, six moves of about 0.2 from 10.75 would end near
        // 11.95, so the replay has to collide with the wall again.
        Vector2 esperado(float(c.servidor_x), 16.0f);
        for (const auto& mv : t.m.historico()) {
            if (mv.seq > c.ack) esperado = t.m.col.move_circle(esperado, mv.delta, t.p->radius);
        }
        t.servidor(c.servidor_x, 16.0, c.ack);
        EXPECT_EQ(t.p->pos, esperado) << c.ack;
        EXPECT_EQ(t.m.historico().size(), size_t(10 - c.ack)) << c.ack;
        EXPECT_LT(t.p->pos.x, 12.0f - 0.3f) << c.ack;  // the wall stopped the replay
    }
}

TEST(SimEspelhoPrevisao, SnapsBeyondOneAndAHalfTiles) {
    // Ten moves bring the player from x = 5 to about 7, and the five unacknowledged ones add 1.0
    // to the server's x. So 7.6 leads to 8.6, an error of 1.6 that snaps, and 7.4 to an error of
    // 1.4 that does not; 4.4 and 4.6 mirror this on the other side.
    struct Case {
        double servidor_x;
        bool salta;
    } cases[] = {{7.6, true}, {7.4, false}, {4.4, true}, {4.6, false}};
    for (const auto& c : cases) {
        Mirror t;
        for (int i = 0; i < 10; ++i) t.m.step(cmd_de(andar({1, 0})));
        Vector2 prev_antes = t.p->prev_pos;
        // Five moves acknowledged; the five others add one tile to the server's x.
        t.servidor(c.servidor_x, 16.0, 5);
        EXPECT_NEAR(t.p->pos.x, c.servidor_x + 1.0, 0.02) << c.servidor_x;
        // A snap sets prev_pos to pos as well, so no motion is left between the two, and empties
        // the history. A smaller correction leaves prev_pos alone.
        if (c.salta) {
            EXPECT_EQ(t.p->prev_pos, t.p->pos) << c.servidor_x;
            EXPECT_TRUE(t.m.historico().empty()) << c.servidor_x;
        } else {
            EXPECT_EQ(t.p->prev_pos, prev_antes) << c.servidor_x;
            EXPECT_EQ(t.m.historico().size(), 5u) << c.servidor_x;
        }
    }
}

TEST(SimEspelhoPrevisao, NoMovementWhileTheServerHoldsThePlayer) {
    // In these states the player goes where the server says and not where prediction would. Death
    // is seen either from a missing F_VIVO in the entity record or from P_MORTO in the private
    // block.
    struct Case {
        const char* nome;
        int flags;
        Dictionary priv;
    } cases[] = {
        {"lento", Protocolo::F_VIVO | Protocolo::F_LENTO, {}},
        {"preso", Protocolo::F_VIVO | Protocolo::F_PRESO, {}},
        {"dormindo", Protocolo::F_VIVO | Protocolo::F_DORMINDO, {}},
        {"dash", Protocolo::F_VIVO | Protocolo::F_DASH, {}},
        {"morto", 0, {}},
        {"morto_priv", Protocolo::F_VIVO, Dictionary{{"flags", Protocolo::P_MORTO}}},
    };
    for (const auto& c : cases) {
        Mirror t;
        t.m.step(cmd_de(andar({1, 0})));
        t.servidor(8.0, 8.0, 0, c.flags, c.priv);
        EXPECT_TRUE(t.m.historico().empty()) << c.nome;
        // The jump to (8, 8) is long enough to empty the history by itself; this further step
        // shows that a new move is neither applied nor recorded.
        t.m.step(cmd_de(andar({1, 0})));
        EXPECT_EQ(t.p->pos, Vector2(8, 8)) << c.nome;
        EXPECT_TRUE(t.m.historico().empty()) << c.nome;
    }
}

TEST(SimEspelhoPrevisao, ZeroMoveKeepsAnEntryThatTheReplaySkips) {
    Mirror t;
    // A length of 0.0005 counts as standing still, but the command still gets its entry, with a
    // zero delta.
    t.m.step(cmd_de(andar({0.0005f, 0})));
    ASSERT_EQ(t.m.historico().size(), 1u);
    EXPECT_EQ(t.m.historico()[0].delta, Vector2());
    t.servidor(9.0, 9.0, 0);
    EXPECT_EQ(t.p->pos, Vector2(9, 9));
}

// ---------------------------------------------------------------- the service

TEST(SimEspelhoPrevisao, NothingIsPredictedForACommandTheServiceDrops) {
    NetFalso servico;
    SimEspelho m(net::servico_de(servico), mapa_com(), EU);
    sim::Entity* p = m.add_player({5.0f, 16.0f});
    // Offline or paused, the service drops the command, so the server could never confirm a
    // prediction made from it. Position, history and attack cooldown must stay untouched.
    servico.online = false;
    auto ev = m.step(cmd_de(lancar(0, true, {}, {})));
    m.step(cmd_de(andar({1, 0})));
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(p->pos, Vector2(5, 16));
    EXPECT_TRUE(m.historico().empty());
    EXPECT_EQ(p->atk_cd_tk, 0);
    servico.online = true;
    servico.pausar_cmds = true;
    m.step(cmd_de(andar({1, 0})));
    EXPECT_TRUE(m.historico().empty());
    servico.pausar_cmds = false;
    m.step(cmd_de(andar({1, 0})));
    m.step(cmd_de(andar({1, 0})));
    ASSERT_EQ(m.historico().size(), 2u);
    // The dropped commands used up no number, so the second one sent has seq 2.
    EXPECT_EQ(m.historico()[1].seq, 2);
    EXPECT_EQ(servico.enviados.size(), 2u);
    EXPECT_GT(p->pos.x, 5.3f);
}

// ---------------------------------------------------------------- casts

TEST(SimEspelhoPrevisao, CastPredictionTable) {
    // Skill 0 stands for the basic attack. When attack and skill come in one command the skill
    // wins and the attack cooldown stays free. A slot in recharge, or slot 7, predicts nothing.
    struct Case {
        const char* nome;
        sim::Cmd cmd;
        int64_t cd_antes;  // on slot 1
        int64_t atk_antes;
        int64_t skill;  // -1: nothing predicted
    } cases[] = {
        {"ataque", lancar(0, true), 0, 0, 0},
        {"ataque em recarga", lancar(0, true), 0, 3, -1},
        {"ataque e skill", lancar(3, true), 0, 0, 3},
        {"skill", lancar(1), 0, 0, 1},
        {"skill em recarga", lancar(1), 5, 0, -1},
        {"slot fora", lancar(7), 0, 0, -1},
        {"nada", lancar(0), 0, 0, -1},
    };
    for (const auto& c : cases) {
        Mirror t;
        t.p->set_skill_cd(1, c.cd_antes);
        t.p->atk_cd_tk = c.atk_antes + 1;  // the step counts one down first
        auto ev = t.m.step(cmd_de(c.cmd));
        if (c.skill < 0) {
            EXPECT_TRUE(ev.empty()) << c.nome;
            EXPECT_TRUE(t.m.casts_pendentes().empty()) << c.nome;
            continue;
        }
        ASSERT_EQ(ev.size(), 1u) << c.nome;
        EXPECT_EQ(ev[0].get_string("t"), "cast") << c.nome;
        EXPECT_EQ(ev[0].get_int("src"), EU) << c.nome;
        EXPECT_EQ(ev[0].get_int("skill"), c.skill) << c.nome;
        EXPECT_TRUE(ev[0].get_bool("pred")) << c.nome;
        ASSERT_EQ(t.m.casts_pendentes().size(), 1u) << c.nome;
        // The confirmation window is 60 ticks, counted from the step that predicted the cast.
        EXPECT_EQ(t.m.casts_pendentes()[0].exp, t.m.tick + 60) << c.nome;
        if (c.skill == 0) {
            EXPECT_GT(t.p->atk_cd_tk, 0) << c.nome;
        } else {
            EXPECT_GT(t.p->skill_cd(c.skill), 0) << c.nome;
            EXPECT_EQ(t.m.cooldowns_previstos().count(c.skill), 1u) << c.nome;
        }
        if (c.skill == 3) {
            EXPECT_EQ(t.p->atk_cd_tk, 0) << c.nome;
        }
    }
}

TEST(SimEspelhoPrevisao, CastKeepsCostsAndFacingButPutsTheRestBack) {
    Mirror t;
    t.p->hp = 77;
    t.p->invuln_tk = 3;
    t.p->guard_tk = 2;
    t.p->shield_tk = 4;
    t.p->cur_elem = "gelo";
    double mana = t.p->mana;
    Vector2 pos = t.p->pos;
    // Slot 2 of the knight is a dash: it would move the player and start a dash.
    auto ev = t.m.step(cmd_de(lancar(2, false, {0, 1}, {5.5f, 20.0f})));
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(t.p->pos, pos);
    EXPECT_EQ(t.p->dash_tk, 0);
    EXPECT_DOUBLE_EQ(t.p->hp, 77.0);
    EXPECT_EQ(t.p->invuln_tk, 3);
    EXPECT_EQ(t.p->guard_tk, 2);
    EXPECT_EQ(t.p->shield_tk, 4);
    EXPECT_EQ(t.p->cur_elem, "gelo");
    EXPECT_GT(t.p->skill_cd(2), 0);
    // Mana is spent just when it is in use at all, so the cost can be checked in that case alone.
    if (sim::Combat::uses_mana()) {
        EXPECT_LT(t.p->mana, mana);
    }
    EXPECT_EQ(t.p->facing, Vector2(0, 1));
    EXPECT_EQ(t.p->aim_pt, Vector2(5.5f, 20.0f));
}

TEST(SimEspelhoPrevisao, CastsStillPredictedWhileSlowed) {
    Mirror t;
    // F_LENTO stops predicted movement but leaves casts alone; F_PRESO stops casts as well.
    t.servidor(8.0, 8.0, 0, Protocolo::F_VIVO | Protocolo::F_LENTO);
    EXPECT_EQ(t.m.step(cmd_de(lancar(0, true))).size(), 1u);
    Mirror u;
    u.servidor(8.0, 8.0, 0, Protocolo::F_VIVO | Protocolo::F_PRESO);
    EXPECT_TRUE(u.m.step(cmd_de(lancar(0, true))).empty());
}

TEST(SimEspelhoPrevisao, ChargedSkillsAreNeverPredicted) {
    Dictionary b = sim::bal();
    Dictionary classes = b.get_dict("classes");
    Dictionary knight = classes.get_dict("knight");
    Dictionary skills = knight.get_dict("skills");
    Dictionary s3 = skills.get_dict("3");
    // Each changed dictionary is set back into its parent, so the new charges value reaches the
    // balance whether get_dict returns a copy or not.
    s3.set("charges", 2);
    skills.set("3", s3);
    knight.set("skills", skills);
    classes.set("knight", knight);
    b.set("classes", classes);
    sim::set_balance(b);
    {
        Mirror t;
        EXPECT_TRUE(t.m.step(cmd_de(lancar(3))).empty());
        t.m.ingerir_evento(Dictionary{{"t", "cast"}, {"src", EU}, {"skill", 3}});
        auto ev = t.m.step();
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_FALSE(ev[0].has("conf"));
    }
    // The balance is shared by the whole process, so the slot with charges must not stay behind
    // for later tests.
    sim::set_balance({});
}

TEST(SimEspelhoPrevisao, ConfirmationWindow) {
    // The window still holds after 60 steps and is closed after 61. One prediction confirms one
    // cast at most, so the second event returned carries no conf, although the same cast was
    // ingested twice.
    struct Case {
        int depois;
        bool conf;
    } cases[] = {{1, true}, {60, true}, {61, false}};
    for (const auto& c : cases) {
        Mirror t;
        ASSERT_EQ(t.m.step(cmd_de(lancar(1))).size(), 1u);
        for (int i = 0; i < c.depois; ++i) t.m.step();
        t.m.ingerir_evento(Dictionary{{"t", "cast"}, {"src", EU}, {"skill", 1}});
        t.m.ingerir_evento(Dictionary{{"t", "cast"}, {"src", EU}, {"skill", 1}});
        t.m.ingerir_evento(Dictionary{{"t", "cast"}, {"src", 9}, {"skill", 1}});
        auto ev = t.m.step();
        ASSERT_EQ(ev.size(), 2u) << c.depois;
        EXPECT_EQ(ev[0].get_bool("conf"), c.conf) << c.depois;
        EXPECT_FALSE(ev[1].has("conf")) << c.depois;
    }
}

TEST(SimEspelhoPrevisao, PredictedCooldownHeldUntilTheServerReportsIt) {
    Mirror t;
    ASSERT_EQ(t.m.step(cmd_de(lancar(1))).size(), 1u);
    int64_t cd = t.p->skill_cd(1);
    // Keeps the local countdown apart from the 30 reported later: from 41 or more, five steps
    // leave at least 36, so a 30 must come from the server.
    ASSERT_GT(cd, 40);
    int64_t s = 0;
    auto bloco = [&](int c1) {
        t.m.ingerir_snapshot(snap(++s, {}, 0, Dictionary{{"cd", Array{c1, 0, 0, 0, 0, 0}}}));
    };
    bloco(0);
    bloco(0);
    std::vector<int64_t> vistos;
    for (int i = 0; i < 3; ++i) {
        bloco(0);
        t.m.step();
        vistos.push_back(t.p->skill_cd(1));
    }
    // The snapshots applied so far say 0, yet the predicted cooldown keeps counting down instead
    // of being cleared.
    EXPECT_EQ(vistos, (std::vector<int64_t>{cd - 1, cd - 2, cd - 3}));
    bloco(0);
    bloco(30);
    t.m.step();
    t.m.step();
    EXPECT_EQ(t.p->skill_cd(1), 30);
    EXPECT_TRUE(t.m.cooldowns_previstos().empty());
}

TEST(SimEspelhoPrevisao, ServerValueStandsAfterTheWindowOrARefusal) {
    {
        Mirror t;
        t.m.step(cmd_de(lancar(1)));
        // The step 60 ticks after the prediction drops the held cooldown, and the server's 0
        // stands.
        for (int i = 0; i < 59; ++i) t.m.step();
        int64_t s = 0;
        t.m.ingerir_snapshot(snap(++s));
        t.m.ingerir_snapshot(snap(++s));
        t.m.step();  // 60 ticks after the prediction
        EXPECT_EQ(t.p->skill_cd(1), 0);
        EXPECT_TRUE(t.m.cooldowns_previstos().empty());
    }
    {
        Mirror t;
        t.m.step(cmd_de(lancar(1)));
        // The refusal removes the held cooldown on arrival, without waiting for a step, so the 0
        // in the next snapshot is taken as it is.
        t.m.ingerir_evento(Dictionary{{"t", "cast_fail"}, {"src", EU}, {"skill", 1}});
        EXPECT_TRUE(t.m.cooldowns_previstos().empty());
        t.m.ingerir_snapshot(snap(1));
        t.m.ingerir_snapshot(snap(2));
        t.m.step();
        EXPECT_EQ(t.p->skill_cd(1), 0);
    }
}

TEST(SimEspelhoPrevisao, ScratchWorldHoldsNothingBetweenPredictions) {
    Mirror t;
    // The monster stands one tile from the player. The trial cast must leave the mirror's own
    // entities alone, so neither the monster's hp nor the entity counts may change.
    t.m.ingerir_enter(Array{reg(5, 6, 16)});
    auto ev = t.m.step(cmd_de(lancar(1)));  // a spin beside a monster hits nobody here
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_DOUBLE_EQ(t.m.get_entity(5)->hp, 1.0);
    EXPECT_EQ(t.m.entities.size(), 2u);
    EXPECT_EQ(t.m.players().size(), 1u);
}

TEST(SimEspelhoPrevisao, TwoSnapshotsInOneTickReconcileToTheSamePlace) {
    Mirror um, dois;
    for (auto* t : {&um, &dois}) {
        for (int i = 0; i < 6; ++i) t->m.step(cmd_de(andar({1, 0})));
    }
    // One mirror applies a single snapshot, the other two in the same tick
    // (five buffered): both end on the newest with the same replay.
    for (int s = 1; s <= 2; ++s) um.m.ingerir_snapshot(snap(s, Array{reg(EU, 6, 16)}, 3));
    for (int s = 1; s <= 5; ++s) dois.m.ingerir_snapshot(snap(s, Array{reg(EU, 6, 16)}, 3));
    int64_t antes = dois.m.snaps_aplicados;
    um.m.step();
    dois.m.step();
    EXPECT_EQ(dois.m.snaps_aplicados - antes, 2);
    EXPECT_EQ(um.p->pos, dois.p->pos);
    EXPECT_EQ(um.p->prev_pos, dois.p->prev_pos);
    // Six moves with three acknowledged leave three; reconciling twice in one tick must not drop
    // or replay any of them twice.
    EXPECT_EQ(dois.m.historico().size(), 3u);
}

// ---------------------------------------------------------------- hostile numbers

TEST(SimEspelhoPrevisao, AbsurdSpeedRadiusAndHpMaxFromTheServerNeverStallAStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Too large, not a number, infinite and negative: all must be brought within bounds on
    // arrival, before movement and collision use them. That the steps below return at all is part
    // of the check.
    const double valores[] = {1e12, nan, inf, -inf, -5.0};
    for (double v : valores) {
        for (bool por_priv : {false, true}) {
            SCOPED_TRACE(std::to_string(v) + (por_priv ? " priv" : " enter"));
            support::LogCapturado log;
            Mirror t;
            double speed_antes = t.p->speed, raio_antes = t.p->radius;
            // The private block carries no radius, which is why the radius check for NaN further
            // down is limited to the enter route.
            if (por_priv) {
                t.m.ingerir_priv(Dictionary{{"speed", v}, {"hp_max", v}});
            } else {
                t.m.ingerir_enter(Array{Dictionary{{"id", EU},
                                                   {"speed", v},
                                                   {"radius", v},
                                                   {"hp_max", v},
                                                   {"x", 5.0},
                                                   {"y", 16.0}}});
            }
            // Another entity with the same numbers, moved by extrapolation.
            t.m.ingerir_enter(Array{Dictionary{
                {"id", 7}, {"speed", v}, {"radius", v}, {"hp_max", v}, {"x", 8.0}, {"y", 8.0}}});
            for (int i = 0; i < 4; ++i) {
                t.m.ingerir_snapshot(
                    snap(i + 1, Array{reg(EU, 5.0, 16.0), reg(7, 8.0 + 0.5 * i, 8.0)}, 0));
                t.m.step(cmd_de(andar({1, 0})));
            }
            for (sim::Entity* e : {t.p, t.m.get_entity(7)}) {
                EXPECT_GE(e->speed, 0.0);
                EXPECT_LE(e->speed, SimEspelho::VELOCIDADE_MAX);
                EXPECT_GE(e->radius, 0.0);
                EXPECT_LE(e->radius, SimEspelho::RAIO_MAX);
                EXPECT_GE(e->hp_max, 1.0);
                EXPECT_LE(e->hp_max, SimEspelho::HP_MAX_MAX);
                EXPECT_TRUE(std::isfinite(e->hp));
                EXPECT_TRUE(std::isfinite(e->pos.x) && std::isfinite(e->pos.y));
                // With radius 0 this asks about the centre point itself, so neither entity may end
                // inside a wall.
                EXPECT_TRUE(t.m.col.is_free(e->pos, 0.0));
            }
            // NaN has no nearest bound to be clamped to, so the value from before is kept.
            if (std::isnan(v)) {
                EXPECT_EQ(t.p->speed, speed_antes);
                if (!por_priv) {
                    EXPECT_EQ(t.p->radius, raio_antes);
                }
            }
            bool avisou = false;
            for (const auto& l : log.linhas)
                avisou |= l.find("speed do servidor") != std::string::npos;
            // A warning about the speed must be logged for each of the five values, by either
            // route.
            EXPECT_TRUE(avisou);
        }
    }
}
