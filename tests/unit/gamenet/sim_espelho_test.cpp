/*
 * Feeds a client-side mirror of a server's world with hand-made snapshots, records and events, and
 * checks what each step() makes of them. Input comes in directly through the ingerir_ methods, or
 * through the signals of a NetFalso that the mirror was built on. Snapshots wait in a buffer, and
 * events and leaves in a queue, until step() plays them out; enter, slow and priv records act at
 * once. Removed ids gather in a list that removidos() hands over. Tests of arrival timing also
 * declare a ManualClock and move it by hand between steps.
 */
#include "game/net/sim_espelho.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/game_data.hpp"
#include "espelho_fixture.hpp"
#include "support/shipped_data.hpp"

using namespace espelho_teste;

namespace {

// The mirror's inner world reads the shipped tuning table.
class DadosJogo : public ::testing::Environment {
  public:
    // gtest runs this once, before the first test of the program, so mirrors built inside tests
    // find the table ready.
    void SetUp() override { support::use_built_data(); }
};
// gtest takes ownership of the environment and deletes it. The variable exists only so that the
// registration runs during static initialisation, ahead of the test run.
[[maybe_unused]] auto* const dados_jogo = ::testing::AddGlobalTestEnvironment(new DadosJogo);

// Applied snapshots of each of n steps.
std::vector<int64_t> aplicados_por_step(SimEspelho& m, int n) {
    std::vector<int64_t> out;
    for (int i = 0; i < n; ++i) {
        // The counter is cumulative, so the difference across one step() is what that step
        // applied: 0 for a hold or an empty buffer, 2 when catching up.
        int64_t antes = m.snaps_aplicados;
        m.step();
        out.push_back(m.snaps_aplicados - antes);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- playback

TEST(SimEspelhoPlayback, StartsAtTwoBufferedAndAppliesOnePerTick) {
    SimEspelho m;
    m.ingerir_snapshot(snap(1));
    // One buffered snapshot does not start playback, so both steps apply nothing and snapshot 1
    // stays in the buffer.
    EXPECT_EQ(aplicados_por_step(m, 2), (std::vector<int64_t>{0, 0}));
    m.ingerir_snapshot(snap(2));
    // The second snapshot starts playback. Two buffered are needed only for the start: the next
    // step goes on with a single one left, and the third finds the buffer empty.
    EXPECT_EQ(aplicados_por_step(m, 3), (std::vector<int64_t>{1, 1, 0}));
    EXPECT_EQ(m.tick_servidor, 2);
}

TEST(SimEspelhoPlayback, AppliesTwoPerTickAboveFourBuffered) {
    SimEspelho m;
    for (int t = 1; t <= 7; ++t) m.ingerir_snapshot(snap(t));
    // 7 -> 5 -> 3 -> 2 -> 1 -> 0
    EXPECT_EQ(aplicados_por_step(m, 5), (std::vector<int64_t>{2, 2, 1, 1, 1}));
}

TEST(SimEspelhoPlayback, StaleAndRestartedTicks) {
    struct Case {
        int64_t segundo;
        bool aceito;
    } cases[] = {
        {300, false},  // same tick
        {250, false},  // 50 behind
        {101, false},  // 199 behind
        {100, true},   // 200 behind: a fresh start
        {301, true},
    };
    for (const auto& c : cases) {
        SimEspelho m;
        m.ingerir_snapshot(snap(300));
        m.ingerir_snapshot(snap(c.segundo));
        // An accepted tick joins 300 in the buffer. This holds for the restart at tick 100 too:
        // 300 stays, and the size is 2.
        EXPECT_EQ(m.buffer_tamanho(), c.aceito ? 2u : 1u) << c.segundo;
        EXPECT_EQ(m.snaps_descartados, c.aceito ? 0 : 1) << c.segundo;
    }
}

TEST(SimEspelhoPlayback, AGarbledTickAheadIsOutvotedByTheNextSnapshots) {
    SimEspelho m;
    for (int t = 1; t <= 5; ++t) m.ingerir_snapshot(snap(t));
    m.ingerir_snapshot(snap(150));  // garbled on the way: 150 for 6
    for (int t = 6; t <= 9; ++t) m.ingerir_snapshot(snap(t));
    // 6 and 7 look stale; 8 outvotes 150, which leaves the buffer.
    EXPECT_EQ(m.snaps_descartados, 3);
    // Ticks 1 to 5, 8 and 9 make seven. The three discards counted above are 6, 7 and the evicted
    // 150.
    ASSERT_EQ(m.buffer_tamanho(), 7u);
    std::vector<int64_t> ticks;
    while (m.buffer_tamanho() > 0) {
        m.step();
        // A step may apply two snapshots, so this records the last tick of each step and not every
        // tick. With seven buffered, the first entry is 2.
        ticks.push_back(m.tick_servidor);
    }
    EXPECT_EQ(ticks.back(), 9);
    for (int64_t t : ticks) EXPECT_LT(t, 150);
    // Late packets one at a time are still stale.
    m.ingerir_snapshot(snap(7));
    // The accepted 10 comes between the late 7 and 8, so they do not add up to an outvote as 6, 7
    // and 8 did. Both are discarded, which takes the count from 3 to 5.
    m.ingerir_snapshot(snap(10));
    m.ingerir_snapshot(snap(8));
    m.ingerir_snapshot(snap(11));
    EXPECT_EQ(m.snaps_descartados, 5);
}

TEST(SimEspelhoPlayback, KeepsSixteenDroppingTheOldest) {
    SimEspelho m;
    for (int t = 1; t <= 18; ++t) m.ingerir_snapshot(snap(t));
    // The buffer is full at 16, so 17 pushes out 1 and 18 pushes out 2. A snapshot pushed out
    // counts as discarded, like a stale one.
    EXPECT_EQ(m.buffer_tamanho(), 16u);
    EXPECT_EQ(m.snaps_descartados, 2);
    // Sixteen waiting is above four, so this single step applies two snapshots.
    m.step();
    EXPECT_EQ(m.tick_servidor, 4);  // 3 and 4 applied: 1 and 2 were dropped
}

TEST(SimEspelhoPlayback, FailedSnapshotIgnoredAndClosedGateCounts) {
    SimEspelho m;
    // A default-constructed Snapshot is treated as a failed one. It is ignored without touching
    // the discard counter, while a good snapshot that meets a closed gate is counted.
    net::Snapshot falho;
    m.ingerir_snapshot(falho);
    EXPECT_EQ(m.buffer_tamanho(), 0u);
    EXPECT_EQ(m.snaps_descartados, 0);
    m.fechar_porta();
    m.ingerir_snapshot(snap(1));
    EXPECT_EQ(m.buffer_tamanho(), 0u);
    EXPECT_EQ(m.snaps_descartados, 1);
}

// ---------------------------------------------------------------- delay target

class SimEspelhoAlvo : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse, so the clock and the service are
    // there before the mirror is built and go away after the fixture lets go of it.
    engine::ManualClock relogio;
    NetFalso servico;
    std::shared_ptr<SimEspelho> m = std::make_shared<SimEspelho>(net::servico_de(servico));
};

TEST_F(SimEspelhoAlvo, SteadyArrivalsLowerTheTargetToOneWithOneSkip) {
    int64_t t = 0;
    // Three snapshots go in ahead of the first step. With that reserve, a round that applies two
    // still leaves some in the buffer, and the run is not disturbed by an empty one.
    for (int i = 0; i < 3; ++i) {
        servico.snapshot.emit(snap(++t));
        relogio.advance_ms(50);
    }
    std::vector<int64_t> aplicados;
    int desceu = -1;
    for (int i = 0; i < 130; ++i) {
        servico.snapshot.emit(snap(++t));
        relogio.advance_ms(50);
        int64_t antes = m->snaps_aplicados;
        m->step();
        aplicados.push_back(m->snaps_aplicados - antes);
        // Keeps only the first step at which the target reads 1, counted from 1: a drop at i = 99
        // is stored as 100.
        if (desceu < 0 && m->atraso_atual() == 1) desceu = i + 1;
    }
    EXPECT_DOUBLE_EQ(m->jitter_ms, 0.0);
    // 2.0 falling 0.005 a tick reaches 1.5 (still 2 when rounded) after 100 ticks.
    EXPECT_NEAR(desceu, 100, 1);
    EXPECT_EQ(std::count(aplicados.begin(), aplicados.end(), 2), 1);
    // The extra snapshot is applied in the same step in which the target drops. Playing two ticks
    // in one step is how the delay gets one tick shorter; the index is desceu - 1 because desceu
    // counts from 1.
    EXPECT_EQ(aplicados[desceu - 1], 2);
}

TEST_F(SimEspelhoAlvo, JitterRaisesTheTargetToFourWithHoldsCappedAtThree) {
    int64_t t = 0;
    int max_seguidos = 0, seguidos = 0;
    for (int i = 0; i < 400; ++i) {
        // Bursts of four every four ticks: deviations of 150 and 50 ms.
        if (i % 4 == 0) {
            // With 50 ms expected between snapshots, the first of a burst comes 200 ms after the
            // last one, 150 too late. The other three come with no gap at all, 50 too early.
            for (int k = 0; k < 4; ++k) servico.snapshot.emit(snap(++t));
        }
        relogio.advance_ms(50);
        // The size must be read before step(). A hold is a step that applied nothing although
        // snapshots were waiting; an empty buffer also applies nothing but is no hold.
        size_t buffer = m->buffer_tamanho();
        int64_t antes = m->snaps_aplicados;
        m->step();
        bool segurou = buffer > 0 && m->snaps_aplicados == antes;
        // Length of the current run of holds; a step that applies something, or finds nothing to
        // apply, sets it back to zero.
        seguidos = segurou ? seguidos + 1 : 0;
        max_seguidos = std::max(max_seguidos, seguidos);
    }
    // One deviation of 150 and three of 50 have a plain average of 75 ms, so the bound of 60
    // leaves some room.
    EXPECT_GT(m->jitter_ms, 60.0);
    EXPECT_EQ(m->atraso_atual(), 4);
    // Raising the target needs at least one hold, since waiting is what makes the delay longer.
    // The cap keeps the world from standing still for more than three steps in a row.
    EXPECT_GE(max_seguidos, 1);
    EXPECT_LE(max_seguidos, 3);
}

TEST(SimEspelhoSemServico, TargetStaysAtTwoAndNoJitterIsMeasured) {
    engine::ManualClock relogio;
    SimEspelho m;
    for (int t = 1; t <= 300; ++t) {
        // A 400 ms jump every fifth tick would be heavy jitter if arrivals were timed. Without a
        // service they are not, so the target keeps its starting value.
        if (t % 5 == 0) relogio.advance_ms(400);
        m.ingerir_snapshot(snap(t));
        m.step();
    }
    EXPECT_EQ(m.atraso_atual(), 2);
    EXPECT_DOUBLE_EQ(m.jitter_ms, 0.0);
}

// ---------------------------------------------------------------- extrapolation

TEST(SimEspelhoExtrapolacao, TwoTicksAtMostAndNeverForTheListedCases) {
    SimEspelho m(nullptr, mapa_com(), 7);
    m.ingerir_enter(Array{reg(1, 5, 5), reg(2, 5, 8), reg(3, 5, 11), reg(4, 5, 14), reg(7, 5, 20)});
    // Entity 7 came in with the mirror's own pid, so the local player already exists here and this
    // call does not make a second one.
    m.add_player();
    // 1 walks 0.25 a tick; 2 jumps 1 tile; 3 dashes; 4 is dead; 7 is us.
    m.ingerir_snapshot(
        snap(1, Array{reg(1, 5, 5), reg(2, 5, 8), reg(3, 5, 11), reg(4, 5, 14), reg(7, 5, 20)}));
    // The flags argument replaces the default flags, so F_VIVO has to be repeated beside F_DASH,
    // or 3 would count as dead. The 0 for entity 4 clears it on purpose.
    m.ingerir_snapshot(snap(2, Array{reg(1, 5.25, 5), reg(2, 6, 8),
                                     reg(3, 5.25, 11, Protocolo::F_VIVO | Protocolo::F_DASH),
                                     reg(4, 5.25, 14, 0), reg(7, 5.25, 20)}));
    m.step();
    m.step();
    // Extrapolation begins only when there is no snapshot left to play, so the buffer has to be
    // empty before the four steps below.
    ASSERT_EQ(m.buffer_tamanho(), 0u);
    std::vector<float> x1;
    for (int i = 0; i < 4; ++i) {
        m.step();
        x1.push_back(m.get_entity(1)->pos.x);
    }
    // Entity 1 repeats its last move of 0.25 from 5.25: 5.5, then 5.75. After these two ticks it
    // stands still until new data comes.
    EXPECT_EQ(x1, (std::vector<float>{5.5f, 5.75f, 5.75f, 5.75f}));
    EXPECT_FLOAT_EQ(m.get_entity(2)->pos.x, 6.0f);
    EXPECT_FLOAT_EQ(m.get_entity(3)->pos.x, 5.25f);
    // The local player stays where the last snapshot put it, although it moved by the same 0.25 as
    // entity 1.
    EXPECT_FLOAT_EQ(m.local->pos.x, 5.25f);
    EXPECT_EQ(m.get_entity(4), nullptr);  // dead: gone at the next step
}

TEST(SimEspelhoExtrapolacao, NothingBeforePlaybackStarts) {
    SimEspelho m(nullptr, mapa_com());
    m.ingerir_enter(Array{reg(1, 5, 5)});
    // A previous position 0.25 behind makes the entity look as if it were walking. If
    // extrapolation ran before playback, the step would carry it to 5.25.
    m.get_entity(1)->prev_pos = Vector2(4.75f, 5.0f);
    m.step();
    EXPECT_FLOAT_EQ(m.get_entity(1)->pos.x, 5.0f);
}

// ---------------------------------------------------------------- registry

TEST(SimEspelhoRegistro, EnterCreatesAndEnterOfPidMakesTheLocalPlayer) {
    SimEspelho m(nullptr, {}, 9);
    Dictionary mon = reg(3, 4, 5, Protocolo::F_VIVO, 0.5);
    mon.set("kind", "monster");
    mon.set("type", "orc");
    mon.set("hp_max", 80);
    Dictionary eu = reg(9, 6, 7);
    eu.set("type", "paladin");
    eu.set("nome", "Ana");
    // The last three entries are a bare number, a record with id 0 and a record with no id. They
    // are skipped without spoiling the rest of the batch, so two entities remain.
    m.ingerir_enter(Array{mon, eu, 42, Dictionary{{"id", 0}}, Dictionary{{"x", 1.0}}});
    ASSERT_EQ(m.entities.size(), 2u);
    sim::Entity* e = m.get_entity(3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, "orc");
    EXPECT_DOUBLE_EQ(e->hp_max, 80.0);
    // The record carries health as a fraction: 0.5 of the hp_max of 80 gives 40.
    EXPECT_DOUBLE_EQ(e->hp, 40.0);
    EXPECT_EQ(e->team, "monster");
    ASSERT_NE(m.local, nullptr);
    EXPECT_EQ(m.local->id, 9);
    EXPECT_EQ(m.local->type, "paladin");
    EXPECT_EQ(m.local->pos, Vector2(6.0f, 7.0f));
    EXPECT_EQ(m.local->nome, "Ana");
    EXPECT_EQ(m.players().front().get(), m.local);
    // With a local player in place, add_player() returns it and creates nothing.
    EXPECT_EQ(m.add_player(), m.local);
}

TEST(SimEspelhoRegistro, SlowKeepsTheHealthFractionAndSkipsCompleteKeys) {
    SimEspelho m;
    Dictionary r = reg(3, 4, 5, Protocolo::F_VIVO, 0.5);
    r.set("hp_max", 100);
    m.ingerir_enter(Array{r});
    // Entity 3 has 50 of 100 hp. The new maximum of 300 keeps the half, so hp becomes 150. The x
    // is ignored here, and the unknown id 77 creates no entity.
    m.ingerir_slow(Array{
        Dictionary{{"id", 3}, {"hp_max", 300}, {"x", 20.0}, {"nome", "Zed"}, {"speed", "rapido"}},
        Dictionary{{"id", 77}, {"hp_max", 5}}});
    sim::Entity* e = m.get_entity(3);
    EXPECT_DOUBLE_EQ(e->hp, 150.0);
    EXPECT_FLOAT_EQ(e->pos.x, 4.0f);
    EXPECT_EQ(e->nome, "Zed");
    EXPECT_DOUBLE_EQ(e->speed, 3.0);  // a text is not a speed
    EXPECT_EQ(m.get_entity(77), nullptr);
}

TEST(SimEspelhoRegistro, LeaveAfterTheDelayReportedOnce) {
    SimEspelho m;
    m.ingerir_enter(Array{reg(3, 4, 5)});
    m.ingerir_leave(Array{3, 99});
    // The leave waits in the queue for the starting target of two steps: the entity is still there
    // after the first and gone after the second.
    m.step();
    EXPECT_NE(m.get_entity(3), nullptr);
    m.step();
    EXPECT_EQ(m.get_entity(3), nullptr);
    EXPECT_EQ(m.removidos(), (std::vector<int64_t>{3}));
    // removidos() empties the list as it returns it, so a removal is reported to one caller only.
    // The unknown id 99 was not reported at all.
    EXPECT_TRUE(m.removidos().empty());
}

TEST(SimEspelhoRegistro, EnterCancelsAPendingLeaveOfTheSameId) {
    SimEspelho m;
    m.ingerir_enter(Array{reg(3, 4, 5), reg(4, 6, 6)});
    m.ingerir_leave(Array{3, 4});
    m.step();
    // Id 3 enters again one step before its leave falls due. Id 4 does not, and shows that the
    // other leave is still carried out.
    m.ingerir_enter(Array{reg(3, 8, 8)});
    for (int i = 0; i < 4; ++i) m.step();
    EXPECT_NE(m.get_entity(3), nullptr);
    EXPECT_EQ(m.get_entity(4), nullptr);
    EXPECT_EQ(m.removidos(), (std::vector<int64_t>{4}));
}

TEST(SimEspelhoRegistro, DeadMonsterFromASnapshotLeavesUnreported) {
    SimEspelho m;
    m.ingerir_enter(Array{reg(3, 4, 5)});
    // Flags of 0 mean not alive. Two snapshots are sent because playback does not start with one.
    m.ingerir_snapshot(snap(1, Array{reg(3, 4, 5, 0)}));
    m.ingerir_snapshot(snap(2, Array{reg(3, 4, 5, 0)}));
    m.step();
    EXPECT_NE(m.get_entity(3), nullptr);
    // A dead entity stays for one step, so that callers can see it with alive false, and is
    // removed in the next. Such a removal is not put in removidos(), unlike a leave.
    EXPECT_FALSE(m.get_entity(3)->alive);
    m.step();
    EXPECT_EQ(m.get_entity(3), nullptr);
    EXPECT_TRUE(m.removidos().empty());
}

TEST(SimEspelhoRegistro, RoomChanges) {
    struct Case {
        const char* nova;
        // True when the new room differs in its base, the part before '#'. From "fase_1#1", the
        // ids "fase_1#2" and "fase_1" are the same base, and an empty id changes nothing.
        bool reset;
    } cases[] = {{"cidade", true}, {"fase_1#2", false}, {"fase_1", false}, {"", false}};
    for (const auto& c : cases) {
        SimEspelho m(nullptr, {}, 5, "fase_1#1");
        m.ingerir_enter(Array{reg(5, 2, 2), reg(3, 4, 5)});
        // The gate is closed first, so that the last check can tell whether _on_sala() opened it.
        m.fechar_porta();
        m.ingerir_snapshot(snap(1));
        m._on_sala(Dictionary{{"id", c.nova}, {"pid", 5}});
        EXPECT_EQ(m.get_entity(3) == nullptr, c.reset) << c.nova;
        EXPECT_NE(m.local, nullptr) << c.nova;
        // A reset drops entity 3 and reports it. The local player survives the reset and is not in
        // the list.
        EXPECT_EQ(m.removidos(), c.reset ? std::vector<int64_t>{3} : std::vector<int64_t>{})
            << c.nova;
        // Without a reset the mirror keeps its own id, even when "fase_1#2" is announced.
        EXPECT_EQ(m.sala_id, c.reset ? "cidade" : "fase_1#1") << c.nova;
        // The gate opens for the mirror's own base room, the new one after a reset.
        EXPECT_EQ(m.porta_aberta, std::string(c.nova) != "") << c.nova;
    }
}

TEST(SimEspelhoRegistro, GateOpensWithTheRoomsPidBeforeTheLocalPlayer) {
    SimEspelho m(nullptr, {}, 0, "fase_1");
    m.fechar_porta();
    m._on_sala(Dictionary{{"id", "fase_1#3"}, {"pid", 12}});
    EXPECT_TRUE(m.porta_aberta);
    EXPECT_EQ(m.pid, 12);
    m.fechar_porta();
    m.add_player();
    // Before there is a local player, the room message may set the pid. Once there is one, its id
    // is fixed and the 13 is ignored.
    m.abrir_porta(13);
    EXPECT_EQ(m.pid, 12);
}

TEST(SimEspelhoRegistro, AddPlayerTakesOverItsEarlierEntity) {
    SimEspelho m(nullptr, {}, 0);
    Dictionary r = reg(6, 7, 8, Protocolo::F_VIVO, 0.25);
    r.set("nome", "Bia");
    r.set("look", Dictionary{{"corpo", 3}});
    r.set("hp_max", 40);
    m.ingerir_enter(Array{r});
    // The record came in while pid was 0, so 6 was an ordinary entity. Setting the pid now makes
    // it the one that add_player() takes over.
    m.pid = 6;
    sim::Entity* p = m.add_player({-1, -1}, "knight");
    EXPECT_EQ(p->id, 6);
    EXPECT_EQ(m.entities.size(), 1u);
    // The earlier entity's position wins over the {-1, -1} passed in. prev_pos is set equal to it,
    // so the takeover does not look like a move.
    EXPECT_EQ(p->pos, Vector2(7.0f, 8.0f));
    EXPECT_EQ(p->prev_pos, p->pos);
    EXPECT_EQ(p->nome, "Bia");
    EXPECT_EQ(p->look.get_int("corpo"), 3);
    // The knight may have another maximum than 40, so the health fraction is what carries over,
    // not the hp.
    EXPECT_NEAR(p->hp / p->hp_max, 0.25, 1e-9);
    EXPECT_EQ(p->kind, "player");
}

TEST(SimEspelhoRegistro, WithoutPidTheLocalPlayerTakesOverNobody) {
    SimEspelho m(nullptr, {}, 0);
    Dictionary r = reg(1, 7, 8);
    r.set("nome", "Outro");
    m.ingerir_enter(Array{r});
    sim::Entity* p = m.add_player({3, 3});
    // Without a pid the player gets id 1, which "Outro" holds. That entity is replaced and
    // reported as removed, and its name and position are not inherited.
    EXPECT_EQ(p->id, 1);
    EXPECT_EQ(p->pos, Vector2(3.0f, 3.0f));
    EXPECT_EQ(p->nome, "");
    EXPECT_EQ(m.entities.size(), 1u);
    EXPECT_EQ(m.removidos(), (std::vector<int64_t>{1}));
}

TEST(SimEspelhoRegistro, PrivTakesOnlyValuesOfTheFieldsKind) {
    SimEspelho m;
    m.add_player();
    sim::Entity& p = *m.local;
    // A value of the wrong kind is skipped and the others still apply: 1.5 is no whole number for
    // xp, and a text is no equip table. The whole number 12 is fine for mana.
    m.ingerir_priv(Dictionary{
        {"ouro", 50},
        {"xp", 1.5},
        {"mana", 12},
        {"potions", Array{0, 3, 4}},
        {"skill_cd_tk", Array{0, 9}},
        {"equip", "espada"},
        {"pocoes_t", Dictionary{{"p1", 2}}},
        {"charges",
         Dictionary{{1, Dictionary{{"n", 2}, {"max", 3}}}, {"9", Dictionary{{"n", 1}}}, {2, 5}}},
        {"alive", false}});
    EXPECT_EQ(p.gold, 50);
    EXPECT_EQ(p.xp, 0);
    EXPECT_DOUBLE_EQ(p.mana, 12.0);
    EXPECT_EQ(p.potions, (std::array<int64_t, 3>{0, 3, 4}));
    // The list is indexed by skill number, so index 1 holds 9. Skill 2 lies past its end and reads
    // as 0.
    EXPECT_EQ(p.skill_cd(1), 9);
    EXPECT_EQ(p.skill_cd(2), 0);
    EXPECT_TRUE(p.equip.empty());
    EXPECT_EQ(p.pocoes_t.at("p1"), 2);
    // Only the entry with a whole-number key and a table as value is kept; the text key "9" and
    // the bare 5 are dropped.
    ASSERT_EQ(p.charges.size(), 1u);
    EXPECT_EQ(p.charges.find(1)->n, 2);
    EXPECT_EQ(p.charges.find(1)->max, 3);
    EXPECT_FALSE(p.alive);
}

TEST(SimEspelhoRegistro, PrivLevelRecomputesKeepingHpAndTakingGivenMaxima) {
    SimEspelho m;
    m.add_player();
    sim::Entity& p = *m.local;
    double hp_max_1 = p.hp_max;
    p.hp = 50;
    // "nivel" here and "level" below both set the level. The new level raises hp_max, while hp
    // stays at 50 and is not refilled.
    m.ingerir_priv(Dictionary{{"nivel", 5}});
    EXPECT_EQ(p.level, 5);
    EXPECT_GT(p.hp_max, hp_max_1);
    EXPECT_DOUBLE_EQ(p.hp, 50.0);
    m.ingerir_priv(Dictionary{{"level", 6}, {"hp_max", 30}});
    EXPECT_DOUBLE_EQ(p.hp_max, 30.0);
    // A given hp_max replaces the computed one, and hp is cut down from 50 to the new maximum of
    // 30.
    EXPECT_DOUBLE_EQ(p.hp, 30.0);
}

// ---------------------------------------------------------------- events

TEST(SimEspelhoEventos, LocalPlayersEventsComeOutAtTheNextStep) {
    SimEspelho m(nullptr, {}, 4);
    m.add_player();
    m.ingerir_enter(Array{reg(8, 3, 3)});
    // Entity 8 is both source and target, so this event does not concern player 4 and waits two
    // steps. The next two name 4 as target or source and overtake it.
    m.ingerir_evento(Dictionary{{"t", "dano"}, {"src", 8}, {"alvo", 8}});
    m.ingerir_evento(Dictionary{{"t", "dano"}, {"src", 8}, {"alvo", 4}});
    m.ingerir_evento(Dictionary{{"t", "hit"}, {"src", 4}, {"alvo", 8}});
    auto a = m.step();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].get_int("alvo"), 4);
    EXPECT_EQ(a[1].get_string("t"), "hit");
    auto b = m.step();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].get_int("alvo"), 8);
}

TEST(SimEspelhoEventos, LocalEventsIgnoreATargetOfFour) {
    engine::ManualClock relogio;
    NetFalso servico;
    SimEspelho m(net::servico_de(servico), {}, 4);
    m.add_player();
    int64_t t = 0;
    // Bursts as in the jitter test, until the target reaches 4; the limit of 200 rounds ends the
    // loop if it does not.
    for (int i = 0; i < 200 && m.atraso_atual() < 4; ++i) {
        if (i % 4 == 0) {
            for (int k = 0; k < 4; ++k) servico.snapshot.emit(snap(++t));
        }
        relogio.advance_ms(50);
        m.step();
    }
    ASSERT_EQ(m.atraso_atual(), 4);
    servico.evento.emit(Dictionary{{"t", "x"}, {"alvo", 4}});
    servico.evento.emit(Dictionary{{"t", "y"}, {"alvo", 99}});
    auto a = m.step();
    // Only the event aimed at player 4 comes out at once. The one for 99 is still waiting.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].get_string("t"), "x");
}

TEST(SimEspelhoEventos, FullQueueDropsTheOldestButAppliesAnEvictedLeave) {
    SimEspelho m;
    m.ingerir_enter(Array{reg(3, 4, 5)});
    m.ingerir_leave(Array{3});
    for (int i = 0; i < 512; ++i) m.ingerir_evento(Dictionary{{"t", "n"}, {"i", i}});
    // The leave and 512 events are one too many, so the leave is pushed out as the oldest. It is
    // carried out on the spot, or entity 3 would stay in the world for good.
    EXPECT_EQ(m.fila_tamanho(), 512u);
    EXPECT_EQ(m.get_entity(3), nullptr);
    EXPECT_EQ(m.removidos(), (std::vector<int64_t>{3}));
    m.ingerir_evento(Dictionary{{"t", "n"}, {"i", 512}});
    m.step();
    auto ev = m.step();
    ASSERT_EQ(ev.size(), 512u);
    // Event 512 pushed out event 0, so the list begins at 1. Events are simply lost when evicted.
    EXPECT_EQ(ev.front().get_int("i"), 1);
}

TEST(SimEspelhoEventos, ClosedGateLosesVisualBatchesOnly) {
    SimEspelho m;
    m.fechar_porta();
    m.ingerir_eventos_visuais(Array{Dictionary{{"t", "vis"}}});
    m.ingerir_evento(Dictionary{{"t", "ev"}});
    m.ingerir_enter(Array{reg(3, 4, 5)});
    EXPECT_NE(m.get_entity(3), nullptr);
    m.step();
    auto ev = m.step();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_string("t"), "ev");
    m.abrir_porta();
    // The 5 is not an event and is skipped, so two come out.
    m.ingerir_eventos_visuais(Array{Dictionary{{"t", "a"}}, 5, Dictionary{{"t", "b"}}});
    m.step();
    EXPECT_EQ(m.step().size(), 2u);
}

TEST(SimEspelhoEventos, EffectsOnTheMirror) {
    SimEspelho m(nullptr, {}, 2);
    m.add_player();
    m.ingerir_enter(Array{reg(3, 4, 5), reg(4, 4, 6)});
    // The player starts dead, so that the respawn event has something to change.
    m.local->alive = false;
    m.ingerir_evento(Dictionary{{"t", "morte"}, {"alvo", 3}});
    m.ingerir_evento(
        Dictionary{{"t", "spawn"}, {"alvo", 10}, {"tipo", "lobo"}, {"pos", Vector2(9, 9)}});
    m.ingerir_evento(Dictionary{{"t", "saiu"}, {"alvo", 4}});
    m.ingerir_evento(Dictionary{{"t", "respawn"}, {"alvo", 2}, {"pos", Vector2(1, 1)}});
    m.ingerir_evento(Dictionary{{"t", "levelup"}, {"alvo", 2}, {"nivel", 3}});
    m.ingerir_evento(Dictionary{{"t", "xp"}, {"alvo", 2}, {"total", 140}});
    m.ingerir_evento(Dictionary{{"t", "saiu"}, {"alvo", 2}});
    m.step();
    // Events aimed at player 2 take effect in the first step, in the order they were sent:
    // respawn, levelup, then xp.
    EXPECT_TRUE(m.local->alive);
    EXPECT_EQ(m.local->pos, Vector2(1, 1));
    EXPECT_EQ(m.local->level, 3);
    EXPECT_DOUBLE_EQ(m.local->hp, m.local->hp_max);
    EXPECT_EQ(m.local->xp, 140);
    // A "saiu" that names the local player does not remove it.
    EXPECT_EQ(m.get_entity(2), m.local);
    m.step();
    // The events for the others fall due now: 3 dies, 10 appears at its spawn position and 4
    // leaves. The dead 3 is removed one step later.
    EXPECT_FALSE(m.get_entity(3)->alive);
    ASSERT_NE(m.get_entity(10), nullptr);
    EXPECT_EQ(m.get_entity(10)->type, "lobo");
    EXPECT_EQ(m.get_entity(10)->pos, Vector2(9, 9));
    EXPECT_EQ(m.get_entity(4), nullptr);
    m.step();
    EXPECT_EQ(m.get_entity(3), nullptr);
    // Only the departure is reported; the death of 3 is not.
    EXPECT_EQ(m.removidos(), (std::vector<int64_t>{4}));
}

TEST(SimEspelhoEventos, SincronizarAppliesTheNewestAndEmptiesTheQueue) {
    SimEspelho m;
    m.ingerir_enter(Array{reg(3, 4, 5)});
    m.ingerir_evento(Dictionary{{"t", "x"}});
    m.ingerir_snapshot(snap(1, Array{reg(3, 5, 5)}));
    m.ingerir_snapshot(snap(2, Array{reg(3, 6, 5)}));
    m.sincronizar();
    EXPECT_EQ(m.buffer_tamanho(), 0u);
    EXPECT_EQ(m.get_entity(3)->pos, Vector2(6, 5));
    // Position 5 is skipped, and prev_pos equals pos, so the jump to the newest state is not shown
    // as a move.
    EXPECT_EQ(m.get_entity(3)->prev_pos, Vector2(6, 5));
    EXPECT_TRUE(m.step().empty());
    // Two steps are checked because event "x" would have been due at the second.
    EXPECT_TRUE(m.step().empty());
}

// ---------------------------------------------------------------- service and parking

TEST(SimEspelhoServico, HandlersFollowTheServiceUntilDisconnected) {
    NetFalso servico;
    auto m = std::make_shared<SimEspelho>(net::servico_de(servico), Dictionary{}, 0, "cidade");
    EXPECT_TRUE(m->ligado());
    servico.entrou.emit(Array{reg(3, 4, 5)});
    servico.slow.emit(Array{Dictionary{{"id", 3}, {"nome", "Orc"}}});
    EXPECT_EQ(m->get_entity(3)->nome, "Orc");
    servico.sala.emit(Dictionary{{"id", "fase_2"}});
    EXPECT_EQ(m->sala_id, "fase_2");
    m->desligar();
    EXPECT_FALSE(m->ligado());
    servico.entrou.emit(Array{reg(5, 4, 5)});
    EXPECT_EQ(m->get_entity(5), nullptr);
    // desligar() disconnects the mirror's handlers, so the emit above found no listener.
    EXPECT_EQ(servico.snapshot.connection_count(), 0u);
}

TEST(SimEspelhoServico, AServiceFreedFirstIsHarmless) {
    auto servico = std::make_unique<NetFalso>();
    auto m = std::make_shared<SimEspelho>(net::servico_de(*servico));
    m->add_player();
    // The service goes away while the mirror is still connected. The face in m->net lives on and
    // reports existe() as false, and stepping, disconnecting and parking must all cope with that.
    servico.reset();
    EXPECT_FALSE(m->net->existe());
    m->step({{m->local->id, sim::make_cmd(0, {1, 0})}});
    m->desligar();
    SimEspelho::guardar_pendente(m->net.get(), m);
    // Nothing can be parked on a service that is gone, so there is nothing to adopt.
    EXPECT_EQ(SimEspelho::adotar(m->net.get(), ""), nullptr);
}

TEST(SimEspelhoServico, ParkingAndAdoption) {
    NetFalso servico;
    auto face = net::servico_de(servico);
    auto a = std::make_shared<SimEspelho>(face, Dictionary{}, 0, "fase_1");
    auto b = std::make_shared<SimEspelho>(face, Dictionary{}, 0, "fase_2");
    SimEspelho::guardar_pendente(face.get(), a);
    // The service has a single slot. Parking b throws a out and disconnects it.
    SimEspelho::guardar_pendente(face.get(), b);
    EXPECT_FALSE(a->ligado());  // replaced: discarded
    // The room matches, so b is handed over still connected and the slot is emptied. A mismatch,
    // as below, empties the slot too but disconnects the mirror.
    EXPECT_EQ(SimEspelho::adotar(face.get(), "fase_2"), b);
    EXPECT_EQ(servico.espelho_pendente, nullptr);
    EXPECT_TRUE(b->ligado());

    SimEspelho::guardar_pendente(face.get(), b);
    EXPECT_EQ(SimEspelho::adotar(face.get(), "cidade"), nullptr);
    EXPECT_FALSE(b->ligado());
    EXPECT_EQ(servico.espelho_pendente, nullptr);

    EXPECT_EQ(SimEspelho::adotar(nullptr, "cidade"), nullptr);
    SimEspelho::descartar_pendente(face.get());
}

TEST(SimEspelhoServico, ConfirmsTheLocalPlayerEvenFromAStaleSnapshot) {
    NetFalso servico;
    SimEspelho m(net::servico_de(servico), {}, 5);
    int sinais = 0;
    m.local_confirmou.connect([&] { ++sinais; });
    servico.snapshot.emit(snap(10, Array{reg(3, 1, 1)}));
    EXPECT_FALSE(m.local_confirmado);
    // Tick 9 is stale after 10 and is not buffered, but it contains id 5, which is enough to
    // confirm that the server knows the player.
    servico.snapshot.emit(snap(9, Array{reg(5, 1, 1)}));
    EXPECT_TRUE(m.local_confirmado);
    EXPECT_EQ(m.buffer_tamanho(), 1u);
    servico.snapshot.emit(snap(11, Array{reg(5, 1, 1)}));
    // Snapshot 11 contains the player again, yet the signal is sent only on the first
    // confirmation.
    EXPECT_EQ(sinais, 1);
    m.reset();
    EXPECT_FALSE(m.local_confirmado);
    EXPECT_EQ(m.buffer_tamanho(), 0u);
}

TEST(SimEspelhoInterface, InnerWorldAnswersPathsZonesAndCollision) {
    Dictionary mapa = mapa_com({{10, 10}});
    mapa.set("spawns", Array{Dictionary{{"type", "orc"}, {"x", 5.0}, {"y", 5.0}, {"qty", 3}}});
    SimEspelho m(nullptr, mapa);
    EXPECT_TRUE(m.col.is_solid(10, 10));
    EXPECT_EQ(m.player_start, Vector2(16, 16));
    // The map asks for three orcs, but the mirror spawns none by itself.
    EXPECT_TRUE(m.entities.empty());
    EXPECT_FALSE(m.em_pz({5, 5}));
    EXPECT_FALSE(m.astar_path({3.5f, 3.5f}, {20.5f, 20.5f}).empty());
    EXPECT_TRUE(m.projectiles.empty());
    EXPECT_TRUE(m.pprojs.empty());
}
