/*
 * Feeds hand-made events to the dispatch and checks what reaches the layers, the recorders and the
 * log. begin_tick() gives the rectangle that decides which events are near enough. A cast is kept
 * as its source's context, and later hits from that source read their delay, effect and colour
 * from it until end_tick() drops it. Hits with a travel time wait until frame() has run long
 * enough, the others show inside handle(). Most tests are tables whose rows each start from
 * fresh(), so a row sees only its own event. The last test covers the colour parser alone.
 */
#include "game/view/event_dispatch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch_fixture.hpp"
#include "support/log_capturado.hpp"

using engine::Array;
using engine::Color;
using engine::Rect2;
using engine::Vector2;
using fx::FxLayer;
using sim::SimEvent;

namespace {

// Event positions are in tiles, while the rectangle of near_me() is in pixels at 64 a tile. hit()
// and cast_of() fill the fields most rows share; a test sets "conf", "pz" or "tiro" itself when it
// needs them.
class Dispatch : public view_test::DispatchTest {
  protected:
    // The screen around the local player, grown as the view grows it.
    void near_me() {
        // Reaches 1280 pixels to each side of the player at (640, 640) and 1000 up and down, so
        // tiles -10 to 30 across. Tile (200, 200) lies at pixel 12800, far outside.
        dispatch->begin_tick(
            Rect2{Vector2(640 - 1280, 640 - 1000), Vector2(1280 + 1280, 720 + 1280)});
    }
    static SimEvent hit(int64_t src, int64_t alvo, Vector2 pos, int64_t valor = 10) {
        return SimEvent{{"t", "dano"},    {"src", src},    {"alvo", alvo},
                        {"valor", valor}, {"crit", false}, {"pos", pos}};
    }
    static SimEvent cast_of(int64_t src, Vector2 pos, const std::string& kind, SimEvent fx = {}) {
        return SimEvent{{"t", "cast"},    {"src", src},   {"skill", 1},
                        {"kind", kind},   {"pos", pos},   {"dir", Vector2(1, 0)},
                        {"alcance", 3.0}, {"arco", 90.0}, {"fx", fx}};
    }
};

}  // namespace

// A dropped event must leave no trace. If the far cast stayed as a context, the later hit of its
// source would wait for a travel nobody saw.
TEST_F(Dispatch, FarEventsOfOthersAreDroppedWithoutContextOrSound) {
    // Before the first tick nothing is cut.
    EXPECT_TRUE(dispatch->handle(cast_of(3, {200, 200}, "pierce")));
    EXPECT_NE(dispatch->cast_context(3), nullptr);
    // Clears the context of the first cast, so that the nullptr expected below comes from the
    // drop.
    dispatch->end_tick();
    sounds.clear();

    near_me();
    SimEvent far_cast = cast_of(3, {200, 200}, "pierce");
    EXPECT_FALSE(dispatch->handle(far_cast));
    EXPECT_EQ(dispatch->cast_context(3), nullptr);
    EXPECT_TRUE(sounds.empty());
    // So that player's hit in the same tick shows at once, with no travel.
    EXPECT_TRUE(dispatch->handle(hit(3, 2, {14, 10})));
    EXPECT_EQ(numbers->shown(), 1);
    // Nothing pending proves the number was shown directly and no second copy is waiting.
    EXPECT_EQ(dispatch->pending(), 0u);

    // What is kept at any distance: events with the local player as source or target, deaths, and
    // kinds that carry no "pos", such as a chain. Everything else here is judged by its position.
    struct Case {
        const char* what;
        SimEvent ev;
        bool kept;
    } cases[] = {
        {"another's far hit", hit(3, 4, {200, 200}), false},
        {"a far heal",
         SimEvent{{"t", "cura"}, {"alvo", 4}, {"valor", 5}, {"pos", Vector2(200, 200)}}, false},
        {"a far hit on me", hit(3, 1, {200, 200}), true},
        {"my own far cast", cast_of(1, {200, 200}, "basic"), true},
        {"a far death is never cut",
         SimEvent{{"t", "morte"}, {"alvo", 4}, {"pos", Vector2(200, 200)}}, true},
        {"a chain has no position",
         SimEvent{{"t", "corrente"},
                  {"src", 3},
                  {"de", Vector2(200, 200)},
                  {"para", Vector2(201, 200)},
                  {"i", 1},
                  {"dist0", 1.0}},
         true},
        {"a near twist", SimEvent{{"t", "twist"}, {"nome", "onda"}, {"pos", Vector2(12, 10)}},
         true},
    };
    for (const Case& c : cases) {
        sounds.clear();
        EXPECT_EQ(dispatch->handle(c.ev), c.kept) << c.what;
        // A kept event is passed to the sound hook exactly once, a dropped one not at all.
        EXPECT_EQ(sounds.size(), c.kept ? 1u : 0u) << c.what;
    }
}

// With "conf" set, a cast draws nothing and makes no sound; it is only stored. The delay of the
// hits that follow shows that it was.
TEST_F(Dispatch, ConfirmedCastOnlyTimesTheHitsThatFollow) {
    near_me();
    SimEvent conf = cast_of(1, {10, 10}, "pierce");
    conf.set("conf", true);
    EXPECT_TRUE(dispatch->handle(conf));
    EXPECT_TRUE(untouched());
    EXPECT_TRUE(sounds.empty());
    ASSERT_NE(dispatch->cast_context(1), nullptr);
    // The whole event is stored, not a selection of its fields, so later hits can read any of
    // them.
    EXPECT_EQ(*dispatch->cast_context(1), conf);

    // 4 tiles away: 0.2 s of travel.
    dispatch->handle(hit(1, 2, {14, 10}));
    EXPECT_EQ(numbers->shown(), 0);
    // 19 frames of 0.01 s stop just short of the 0.2 s; two more pass it.
    run(0.19);
    EXPECT_EQ(numbers->shown(), 0);
    run(0.02);
    EXPECT_EQ(texts(), std::vector<std::string>{"10"});

    // The context lasts the tick only.
    dispatch->end_tick();
    EXPECT_EQ(dispatch->cast_context(1), nullptr);
    dispatch->handle(hit(1, 2, {14, 10}));
    // Two, because the first number is still in its slot: run() does not age the numbers layer.
    EXPECT_EQ(numbers->shown(), 2);

    // A confirmed spell keeps its form as its kind: only a missile delays.
    SimEvent spell = cast_of(1, {10, 10}, "linha", SimEvent{{"hit", 12}});
    spell.set("magia", "raio");
    spell.set("forma", "linha");
    spell.set("conf", true);
    dispatch->handle(spell);
    dispatch->handle(hit(1, 2, {14, 10}));
    // Going from 2 to 3 without a frame shows that this hit did not wait: the fx names a hit
    // effect but no missile.
    EXPECT_EQ(numbers->shown(), 3);
}

TEST_F(Dispatch, HitsShowWhenTheirTravelArrives) {
    struct Case {
        const char* what;
        std::string kind;  // of the caster's cast; empty: no cast
        SimEvent fx;
        double tiro;
        Vector2 target;
        double delay;  // seconds; 0 shows at once
        int missiles;  // flown toward the target
    } cases[] = {
        {"no context", "", {}, 0, {14, 10}, 0.0, 0},
        {"pierce, 4 tiles", "pierce", {}, 0, {14, 10}, 0.2, 0},
        {"dash with a shot", "dash", {}, 2, {16, 10}, 0.3, 0},
        {"dash without a shot", "dash", {}, 0, {16, 10}, 0.0, 0},
        {"missile, 5 tiles", "single", SimEvent{{"missile", 4}}, 0, {15, 10}, 0.3, 1},
        {"missile, 20 tiles", "single", SimEvent{{"missile", 4}}, 0, {30, 10}, 0.6, 1},
        {"missile, 1 tile", "basic", SimEvent{{"missile", 4}}, 0, {11, 10}, 0.15, 1},
        {"wave, 6 tiles", "wave", {}, 0, {16, 10}, 0.3, 0},
        {"spin, 2 tiles", "spin", {}, 0, {12, 10}, 0.1, 0},
        {"single, no missile", "single", {}, 0, {14, 10}, 0.0, 0},
        {"a tiny delay shows at once", "pierce", {}, 0, {10.1f, 10}, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also gets rid of the previous row's context, which would otherwise time this row's hit,
        // since no end_tick() is called here.
        fresh();
        if (!c.kind.empty()) {
            SimEvent cast = cast_of(1, {10, 10}, c.kind);
            cast.set("tiro", c.tiro);
            // Through the context directly: the cast's own visuals are not under test.
            cast.set("conf", true);
            if (!c.fx.empty()) cast.set("fx", c.fx);
            dispatch->handle(cast);
        }
        dispatch->handle(hit(1, 2, c.target));
        // The hit, not the confirmed cast, launches the missile, so this is checked right after
        // it.
        EXPECT_EQ(flying(), c.missiles);
        if (c.missiles) {
            const FxLayer::Missile* m = nullptr;
            for (const auto& s : fxl->missiles())
                if (s.taken) m = &s;
            // The missile lives exactly as long as the hit waits, so the number appears when it
            // arrives.
            EXPECT_NEAR(m->ttl, c.delay, 1e-6);
            EXPECT_NEAR(m->pos.x, (10 + 0.4) * 64, 0.01);  // leaves 0.4 tiles out
        }
        if (c.delay == 0.0) {
            // No frame has run yet: a hit without delay must show inside handle().
            EXPECT_EQ(numbers->shown(), 1);
            continue;
        }
        EXPECT_EQ(numbers->shown(), 0);
        // Steps of 0.005 s end one step before the arrival. The next run takes two steps, so
        // rounding in the summed time cannot leave the hit waiting.
        run(c.delay - 0.005, 0.005);
        EXPECT_EQ(numbers->shown(), 0);
        run(0.01, 0.005);
        EXPECT_EQ(numbers->shown(), 1);
    }
}

// A waiting hit must look its target up by id when it lands. Holding the view's pointer from the
// time of the hit would leave it with a view that may be gone.
TEST_F(Dispatch, DelayedHitsFindTheirViewsAgain) {
    near_me();
    dispatch->handle(cast_of(1, {10, 10}, "pierce"));
    dispatch->handle(hit(1, 2, {14, 10}));
    // The monster's view goes before the hit lands: the hit still shows its number.
    views.erase(2);
    run(0.3);
    EXPECT_EQ(numbers->shown(), 1);
    // Without a view to give a head height, the number sits 60 pixels above the event's own
    // position: 10 * 64 - 60 = 580.
    EXPECT_NEAR(numbers->entries()[0].pos.y, 10 * 64 - 60, 0.01f);  // the fallback head
}

TEST_F(Dispatch, DamageNumbersEffectsAndShakes) {
    near_me();
    // The next entity after the two of the fixture; the rows below use it as source 3. Its view
    // stays registered through fresh(), which the boss row relies on.
    view::ActorView* boss_view = view_for(*entity("boss", "orc", {12, 12}));
    boss_view->kind = "boss";

    // Refused in a protection zone: nothing at all.
    SimEvent pz = hit(1, 2, {14, 10});
    // The "pz" flag stops the number, the effect and the shake, and also the hook that reports a
    // target hit by the local player.
    pz.set("pz", true);
    dispatch->handle(pz);
    EXPECT_TRUE(untouched());
    EXPECT_TRUE(targeted.empty());

    // My plain hit: the monster flashes, gets a number at its head, blood and the target.
    dispatch->handle(hit(1, 2, {14, 10}, 7));
    EXPECT_EQ(texts(), std::vector<std::string>{"7"});
    // Exact, because jitter touches x only.
    EXPECT_EQ(numbers->entries()[0].pos.y, views[2]->position().y + views[2]->head_y);
    EXPECT_GT(views[2]->flash, 0.0);
    EXPECT_EQ(effects(FxLayer::E_BLOOD), 1);
    // The hook gets the target's id, and only since the source is the local player.
    EXPECT_EQ(targeted, std::vector<int64_t>{2});
    EXPECT_TRUE(shakes.empty());

    // A critical hit swaps blood for the energy effect and shakes. On me, 30 damage shakes and 29
    // does not, yet a boss shakes harder with only 5. The last row strikes someone else, so it has
    // the plain damage colour, and its effect comes from the cast's fx.
    struct Case {
        const char* what;
        SimEvent ev;
        std::vector<std::pair<float, float>> shakes;
        int64_t effect;
        std::string text;
        Color colour;
    } cases[] = {
        {"a critical hit",
         SimEvent{{"t", "dano"},
                  {"src", 1},
                  {"alvo", 2},
                  {"valor", 120},
                  {"crit", true},
                  {"pos", Vector2(14, 10)}},
         {{5, 0.18f}},
         FxLayer::E_ENERGY,
         "120!",
         view::DamageNumbers::COL_CRIT},
        {"a boss hits me",
         hit(3, 1, {10, 10}, 5),
         {{9, 0.3f}},
         FxLayer::E_BLOOD,
         "5",
         view::DamageNumbers::COL_HURT},
        {"a heavy hit on me",
         hit(2, 1, {10, 10}, 30),
         {{6, 0.22f}},
         FxLayer::E_BLOOD,
         "30",
         view::DamageNumbers::COL_HURT},
        {"a light hit on me",
         hit(2, 1, {10, 10}, 29),
         {},
         FxLayer::E_BLOOD,
         "29",
         view::DamageNumbers::COL_HURT},
        {"the spell's own hit effect",
         hit(2, 4, {10, 10}, 1),
         {},
         20,
         "1",
         view::DamageNumbers::COL_DAMAGE},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (c.effect == 20) {
            SimEvent ctx = cast_of(2, {14, 10}, "single", SimEvent{{"hit", 20}, {"hit_mult", 2.0}});
            // Confirmed, so that the cast adds no effect of its own and the total below stays at
            // one.
            ctx.set("conf", true);
            dispatch->handle(ctx);
        }
        dispatch->handle(c.ev);
        EXPECT_EQ(shakes, c.shakes);
        // The total and the count by id together prove that the expected effect came alone, so
        // blood is replaced and not joined.
        EXPECT_EQ(effects(), 1);
        EXPECT_EQ(effects(c.effect), 1);
        ASSERT_EQ(texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(numbers->entries()[0].color, c.colour);
        if (c.effect == 20) {
            for (const auto& e : fxl->effects())
                if (e.taken) {
                    EXPECT_FLOAT_EQ(e.scale, 2.0f);  // 2 tiles of a 64-pixel frame
                }
        }
    }
}

// The second failure comes 0.3 s after the first and is swallowed; the third comes at 0.6 s and
// shows. The limit must count from the last text shown.
TEST_F(Dispatch, OneCastFailureTextPerHalfSecond) {
    near_me();
    SimEvent fail{{"t", "cast_fail"}, {"src", 1}, {"skill", 2}, {"motivo", "mana"}};
    dispatch->handle(fail);
    run(0.3);
    dispatch->handle(fail);
    EXPECT_EQ(texts(), std::vector<std::string>{"Sem mana"});
    run(0.3);
    dispatch->handle(fail);
    EXPECT_EQ(texts().size(), 2u);
    // Another player's failure shows nothing.
    run(0.6);
    // The 0.6 s before this matter: the half-second limit is over, so only the foreign source can
    // keep the text away.
    dispatch->handle(SimEvent{{"t", "cast_fail"}, {"src", 2}, {"motivo", "mana"}});
    // Still two after 1.2 s of frames, longer than a text's life, because the frames of the
    // dispatch do not age the numbers.
    EXPECT_EQ(texts().size(), 2u);

    // Known reasons have their own words; one without an entry, such as "alvo" or "nivel", is
    // shown as it came.
    struct Case {
        const char* motivo;
        const char* text;
    } cases[] = {{"recarga", "Recarga"},
                 {"estoque", "Sem pocoes"},
                 {"cheio", "Ja esta cheio"},
                 {"alvo", "alvo"},
                 {"nivel", "nivel"}};
    for (const Case& c : cases) {
        fresh();
        run(0.5);
        dispatch->handle(SimEvent{{"t", "cast_fail"}, {"src", 1}, {"motivo", c.motivo}});
        EXPECT_EQ(texts(), std::vector<std::string>{c.text}) << c.motivo;
        // Smaller than the 22 that add() gives when no size is passed.
        EXPECT_EQ(numbers->entries()[0].size, 18);
    }
}

TEST_F(Dispatch, NoticeTexts) {
    near_me();
    // Loot is one text, its parts joined by commas in the order gold, life potions, mana potions,
    // items. Parts at zero or absent are left out, an item that is not a text (the 7) is skipped,
    // and with no part left no text appears. Xp and the level text are for the local player only,
    // while another's level still gets its ring and effect.
    struct Case {
        const char* what;
        SimEvent ev;
        std::vector<std::string> texts;
        int rings;
        int64_t effect;  // shown once, or 0 for none
    } cases[] = {
        {"loot with gold and an item",
         SimEvent{{"t", "loot"},
                  {"pos", Vector2(12, 10)},
                  {"ouro", 12},
                  {"itens", Array{"Espada curta"}}},
         {"12 ouro, Espada curta"},
         0,
         0},
        {"loot with every part",
         SimEvent{{"t", "loot"},
                  {"pos", Vector2(12, 10)},
                  {"ouro", 3},
                  {"vida", 2},
                  {"mana", 1},
                  {"itens", Array{"Elmo", 7, "Anel"}}},
         {"3 ouro, +2 pocao, +1 pocao mana, Elmo, Anel"},
         0,
         0},
        {"empty loot",
         SimEvent{
             {"t", "loot"}, {"pos", Vector2(12, 10)}, {"ouro", 0}, {"vida", 0}, {"itens", Array()}},
         {},
         0,
         0},
        {"my xp", SimEvent{{"t", "xp"}, {"alvo", 1}, {"valor", 40}}, {"+40 xp"}, 0, 0},
        {"another's xp", SimEvent{{"t", "xp"}, {"alvo", 2}, {"valor", 40}}, {}, 0, 0},
        {"my level",
         SimEvent{{"t", "levelup"}, {"alvo", 1}, {"nivel", 5}, {"pos", Vector2(10, 10)}},
         {"NIVEL 5!"},
         1,
         FxLayer::E_BLUE},
        {"another's level",
         SimEvent{{"t", "levelup"}, {"alvo", 2}, {"nivel", 5}, {"pos", Vector2(14, 10)}},
         {},
         1,
         FxLayer::E_BLUE},
        {"my mana potion",
         SimEvent{{"t", "pocao"}, {"alvo", 1}, {"tipo", "mana"}, {"valor", 30}, {"restam", 2}},
         {"+30 mana"},
         0,
         FxLayer::E_BLUE},
        {"my life potion",
         SimEvent{{"t", "pocao"}, {"alvo", 1}, {"tipo", "vida"}, {"valor", 30}},
         {},
         0,
         0},
        {"a heal",
         SimEvent{{"t", "cura"}, {"alvo", 2}, {"valor", 15}, {"pos", Vector2(14, 10)}},
         {"+15"},
         0,
         FxLayer::E_GREEN},
        {"a phase",
         SimEvent{{"t", "fase"}, {"alvo", 2}, {"fase", 2}, {"pos", Vector2(14, 10)}},
         {"FASE 2!"},
         1,
         FxLayer::E_RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        dispatch->handle(c.ev);
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(rings(), c.rings);
        // Total first, then by id: an extra effect of another kind would fail here.
        EXPECT_EQ(effects(), c.effect ? 1 : 0);
        if (c.effect) {
            EXPECT_EQ(effects(c.effect), 1);
        }
    }
    // The level text sits 18 pixels above my head, the xp 14 below.
    fresh();
    dispatch->handle(
        SimEvent{{"t", "levelup"}, {"alvo", 1}, {"nivel", 6}, {"pos", Vector2(10, 10)}});
    dispatch->handle(SimEvent{{"t", "xp"}, {"alvo", 1}, {"valor", 1}});
    const float head = views[1]->position().y + views[1]->head_y;
    // Slots fill in call order, so 0 is the level and 1 the xp. With y growing downward the two
    // end up 32 pixels apart and stay readable when they come together.
    EXPECT_FLOAT_EQ(numbers->entries()[0].pos.y, head - 18);
    EXPECT_FLOAT_EQ(numbers->entries()[1].pos.y, head + 14);
}

TEST_F(Dispatch, SimpleKinds) {
    near_me();
    // Counts what each kind starts in empty layers. Of the three places in the summoning the text
    // "x" is skipped, which leaves 2 effects. The end of a missile shows its effect even when no
    // such missile is flying, as in these rows.
    struct Case {
        const char* what;
        SimEvent ev;
        int effects, rings, missiles;
        std::vector<std::pair<float, float>> shakes;
    } cases[] = {
        {"a war cry",
         SimEvent{{"t", "fx"}, {"kind", "grito"}, {"pos", Vector2(12, 10)}, {"radius", 3.0}},
         1,
         1,
         0,
         {}},
        {"a stomp",
         SimEvent{{"t", "fx"}, {"kind", "pisao"}, {"pos", Vector2(12, 10)}, {"radius", 2.0}},
         1,
         1,
         0,
         {{14, 0.4f}}},
        {"a charge",
         SimEvent{
             {"t", "fx"}, {"kind", "investida"}, {"pos", Vector2(12, 10)}, {"dir", Vector2(1, 0)}},
         5,
         0,
         0,
         {{8, 0.3f}}},
        {"another fx",
         SimEvent{{"t", "fx"}, {"kind", "puxao"}, {"pos", Vector2(12, 10)}},
         0,
         0,
         0,
         {}},
        {"a summoning",
         SimEvent{{"t", "invocacao"}, {"posicoes", Array{Vector2(1, 1), Vector2(2, 2), "x"}}},
         2,
         0,
         0,
         {{4, 0.25f}}},
        {"a creature's missile",
         SimEvent{{"t", "projetil"},
                  {"id", 0},
                  {"pos", Vector2(12, 10)},
                  {"dir", Vector2(1, 0)},
                  {"speed", 5.0}},
         0,
         0,
         1,
         {}},
        {"its end, hit",
         SimEvent{{"t", "projetil_fim"}, {"id", 0}, {"pos", Vector2(12, 10)}, {"acertou", true}},
         1,
         0,
         0,
         {}},
        {"a player's missile",
         SimEvent{{"t", "proj_j"},
                  {"id", 0},
                  {"pos", Vector2(12, 10)},
                  {"dir", Vector2(1, 0)},
                  {"speed", 5.0},
                  {"fx", SimEvent{{"missile", 9}}}},
         0,
         0,
         1,
         {}},
        {"one without a sheet",
         SimEvent{{"t", "proj_j"}, {"id", 1}, {"pos", Vector2(12, 10)}, {"fx", SimEvent()}},
         0,
         0,
         0,
         {}},
        {"its end, missed",
         SimEvent{{"t", "proj_j_fim"}, {"id", 0}, {"pos", Vector2(12, 10)}},
         1,
         0,
         0,
         {}},
        {"a summon",
         SimEvent{{"t", "invoca"}, {"pos", Vector2(12, 10)}, {"fx", SimEvent{{"center", 20}}}},
         2,
         0,
         0,
         {}},
        {"a summon's end", SimEvent{{"t", "invoca_fim"}, {"pos", Vector2(12, 10)}}, 1, 0, 0, {}},
        {"a shield", SimEvent{{"t", "escudo"}, {"pos", Vector2(12, 10)}}, 1, 1, 0, {}},
        {"a trap",
         SimEvent{{"t", "armadilha"}, {"pos", Vector2(12, 10)}, {"radius", 1.0}},
         0,
         1,
         0,
         {}},
        {"a way back", SimEvent{{"t", "voltar"}}, 0, 0, 0, {}},
        {"an equip", SimEvent{{"t", "equip"}, {"alvo", 1}, {"slot", "arma"}}, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        shakes.clear();
        // True means the event was accepted, not that it drew something: an fx of kind "puxao", a
        // missile without a sheet, "voltar" and "equip" all return true and leave the layers
        // empty.
        EXPECT_TRUE(dispatch->handle(c.ev));
        EXPECT_EQ(effects(), c.effects);
        EXPECT_EQ(rings(), c.rings);
        EXPECT_EQ(flying(), c.missiles);
        EXPECT_EQ(shakes, c.shakes);
    }
    // Player missiles keep keys apart from the creatures' (both had id 0).
    fresh();
    // Direction and speed are left out here and the event is still accepted, so both are optional.
    dispatch->handle(SimEvent{{"t", "projetil"}, {"id", 0}, {"pos", Vector2(12, 10)}});
    dispatch->handle(SimEvent{
        {"t", "proj_j"}, {"id", 0}, {"pos", Vector2(12, 10)}, {"fx", SimEvent{{"missile", 9}}}});
    // Must end the creature's missile only. With one shared key space, id 0 would hit the player's
    // missile too.
    dispatch->handle(SimEvent{{"t", "projetil_fim"}, {"id", 0}, {"pos", Vector2(12, 10)}});
    ASSERT_EQ(flying(), 1);
    for (const auto& m : fxl->missiles())
        if (m.taken) {
            // A player missile's key starts from PPROJ_BASE, so id 0 gives the base itself.
            EXPECT_EQ(m.key, view::EventDispatch::PPROJ_BASE);
        }

    // A warning goes to the warnings layer.
    dispatch->handle(SimEvent{{"t", "telegraph"},
                              {"kind", "circle"},
                              {"pos", Vector2(12, 10)},
                              {"radius", 2.0},
                              {"time", 1.0}});
    EXPECT_EQ(tele->shown(), 1);
}

// The context's "cor" is mixed 45% toward white, and each effect takes the layer's tint when it
// starts. The tint belongs to one event, so it must be back at white before the next.
TEST_F(Dispatch, TheSpellColourTintsWhatItStarts) {
    near_me();
    const SimEvent fx{{"cor", "#ff0000"}, {"hit", 20}};
    SimEvent ctx = cast_of(1, {10, 10}, "single", fx);
    ctx.set("conf", true);
    dispatch->handle(ctx);
    dispatch->handle(hit(1, 2, {14, 10}));
    // Red (1, 0, 0) becomes (1, 0.45, 0.45).
    const Color tinted = Color(1, 0, 0).lerp(Color(1, 1, 1), 0.45f);
    for (const auto& e : fxl->effects())
        if (e.taken) {
            EXPECT_EQ(e.color, tinted);
        }
    // The next event starts white again.
    dispatch->handle(SimEvent{{"t", "invoca_fim"}, {"pos", Vector2(12, 10)}});
    for (const auto& e : fxl->effects())
        if (e.taken && e.id == FxLayer::E_POFF) {
            EXPECT_EQ(e.color, Color(1, 1, 1));
        }

    // A delayed hit runs with the tint of its time, and leaves white behind.
    dispatch->end_tick();
    SimEvent pierce = cast_of(1, {10, 10}, "pierce", SimEvent{{"cor", "blue"}, {"hit", 20}});
    pierce.set("conf", true);
    dispatch->handle(pierce);
    dispatch->handle(hit(1, 2, {14, 10}));
    // A false tint set while the hit waits. The hit must bring its own blue and not take what the
    // layer holds when it lands.
    fxl->tint = Color(0, 1, 0);
    run(0.3);
    ASSERT_EQ(effects(20), 2);
    // Slot 0 holds the red hit and slot 1 the poff, so the delayed hit took slot 2.
    EXPECT_EQ(fxl->effects()[2].id, 20);
    EXPECT_EQ(fxl->effects()[2].color, Color(0, 0, 1).lerp(Color(1, 1, 1), 0.45f));
    // White, not the green from before: landing resets the tint and does not restore the old one.
    EXPECT_EQ(fxl->tint, Color(1, 1, 1));
}

// Checking comes before any action, so a bad event leaves nothing half done: no drawing, sound,
// waiting hit or dying view. Types are strict: a number does not pass for the "crit" flag or for a
// position, and values that are not finite are refused as well.
TEST_F(Dispatch, MalformedEventsAreSkippedQuietly) {
    support::LogCapturado log;
    near_me();
    struct Case {
        const char* what;
        SimEvent ev;
    } cases[] = {
        {"no kind", SimEvent{{"alvo", 1}}},
        {"a kind that is not a text", SimEvent{{"t", 7}}},
        {"an unknown kind", SimEvent{{"t", "explosao_cosmica"}, {"pos", Vector2(10, 10)}}},
        {"damage without a value", SimEvent{{"t", "dano"}, {"alvo", 2}, {"pos", Vector2(14, 10)}}},
        {"damage with a text value",
         SimEvent{{"t", "dano"}, {"alvo", 2}, {"valor", "muito"}, {"pos", Vector2(14, 10)}}},
        {"damage at a position that is a number",
         SimEvent{{"t", "dano"}, {"alvo", 2}, {"valor", 3}, {"pos", 14}}},
        {"a critical flag that is a number",
         SimEvent{{"t", "dano"}, {"alvo", 2}, {"valor", 3}, {"crit", 1}, {"pos", Vector2(14, 10)}}},
        {"a value that is not finite",
         SimEvent{{"t", "cura"}, {"alvo", 2}, {"valor", std::nan("")}, {"pos", Vector2(14, 10)}}},
        {"a position that is not finite", SimEvent{{"t", "escudo"}, {"pos", Vector2(INFINITY, 1)}}},
        {"a cast without a position", SimEvent{{"t", "cast"}, {"src", 2}, {"kind", "spin"}}},
        {"a cast whose fx is a list",
         SimEvent{{"t", "cast"}, {"src", 2}, {"pos", Vector2(14, 10)}, {"fx", Array{1, 2}}}},
        {"a pulse whose radius is a text",
         SimEvent{{"t", "pulso"}, {"zona", "rain"}, {"pos", Vector2(14, 10)}, {"radius", "big"}}},
        {"a chain without its end", SimEvent{{"t", "corrente"}, {"de", Vector2(1, 1)}}},
        {"a death without a target", SimEvent{{"t", "morte"}, {"pos", Vector2(14, 10)}}},
        {"a missile without an id", SimEvent{{"t", "projetil"}, {"pos", Vector2(14, 10)}}},
        {"loot whose items are a text",
         SimEvent{{"t", "loot"}, {"pos", Vector2(14, 10)}, {"itens", "Espada"}}},
        {"a summoning whose places are a vector",
         SimEvent{{"t", "invocacao"}, {"posicoes", Vector2(1, 1)}}},
        {"a twist without a name", SimEvent{{"t", "twist"}, {"pos", Vector2(14, 10)}}},
        {"a respawn whose target is a text", SimEvent{{"t", "respawn"}, {"alvo", "eu"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(dispatch->handle(c.ev));
        // well_formed() needs no dispatch and must agree with what handle() decides.
        EXPECT_FALSE(view::EventDispatch::well_formed(c.ev));
    }
    EXPECT_TRUE(untouched());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(dispatch->pending(), 0u);
    EXPECT_FALSE(views[2]->dying);
    // Once per kind: the kinds above are "", "explosao_cosmica", "dano", "cura",
    // "escudo", "cast", "pulso", "corrente", "morte", "projetil", "loot",
    // "invocacao", "twist" and "respawn" (a kind that is not a text counts as "").
    EXPECT_EQ(log.linhas.size(), 14u);
    for (const std::string& l : log.linhas) EXPECT_NE(l.find("ignorado"), std::string::npos) << l;

    // A well-formed event of a logged kind still shows.
    EXPECT_TRUE(dispatch->handle(hit(1, 2, {14, 10})));
    EXPECT_EQ(numbers->shown(), 1);
    EXPECT_EQ(log.linhas.size(), 14u);
}

// Hex codes work with or without the "#", names in any case. Each byte is divided by 255, so "80"
// is 128 / 255. Text that is neither, including an empty one or a code that is too short, gives
// the fallback colour passed in.
TEST(ColorFromText, HexCodesAndCssNames) {
    struct Case {
        const char* text;
        Color want;
    } cases[] = {
        {"#ff8000", Color(1, 128 / 255.0f, 0)},
        {"00ff00", Color(0, 1, 0)},
        {"orange", Color(1, 165 / 255.0f, 0)},
        {"DarkRed", Color(139 / 255.0f, 0, 0)},
        {"aliceblue", Color(240 / 255.0f, 248 / 255.0f, 1)},
        {"yellowgreen", Color(154 / 255.0f, 205 / 255.0f, 50 / 255.0f)},
        {"notacolour", Color(0.5f, 0.5f, 0.5f)},
        {"", Color(0.5f, 0.5f, 0.5f)},
        {"#12", Color(0.5f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color::from_text(c.text, Color(0.5f, 0.5f, 0.5f)), c.want) << c.text;
    // Null also gives the fallback; blue in place of the grey above shows that it is the argument
    // coming back, not a fixed colour.
    EXPECT_EQ(Color::from_text(nullptr, Color(0, 0, 1)), Color(0, 0, 1));
}
