// The skill preview: what each show builds (mode, definition, dummies,
// companion), the script's timing, the reset between casts and the camera.
#include "scenes/personagem/skill_preview.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/sim/collision.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/aim_view.hpp"
#include "game/view/camera_follow.hpp"
#include "game/view/game_scene.hpp"
#include "game/world/map_loader.hpp"
#include "skill_preview_fixture.hpp"
#include "support/log_capturado.hpp"

using engine::Dictionary;
using engine::Vector2;
using scenes::SkillPreview;

namespace {

using Points = std::vector<Vector2>;

class SkillPreviewTest : public preview_test::PreviewTest {
  protected:
    // Returns copies, so a list taken before a change can be compared with the dummies after it.
    std::vector<Vector2> dummy_positions() const {
        std::vector<Vector2> out;
        for (const sim::EntityPtr& d : preview->dummies) out.push_back(d->pos);
        return out;
    }
    // Reads the expected definition straight from the tuning table, where the skill numbers are
    // string keys, so the preview's own lookup is not used to check itself.
    static Dictionary table_skill(const std::string& cls, int n) {
        return sim::bal().get_dict("classes").get_dict(cls).get_dict("skills").get_dict(
            std::to_string(n));
    }
};

// Order counts, since points are compared index by index. The size check leaves only this helper,
// not the calling test, but it keeps the loop from reading past the shorter list. The tolerance
// covers expected values rounded to four decimals.
void expect_near(const Points& got, const Points& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.001) << what << " #" << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.001) << what << " #" << i;
    }
}

}  // namespace

// Class skills are clamped to 1 to 4, so 0 becomes 1 and 7 becomes 4. A spell takes number 5,
// outside that range, and a later class skill must leave neither the spell nor its loadout entry
// behind.
TEST_F(SkillPreviewTest, ShowSkillClampsTheNumberAndDropsAnEarlierSpell) {
    show_skill("knight", 0);
    EXPECT_EQ(preview->skill, 1);
    EXPECT_EQ(preview->skill_def().get_string("kind"), "spin");
    show_skill("knight", 7);
    EXPECT_EQ(preview->skill, 4);
    EXPECT_EQ(preview->skill_def().get_string("kind"), "pull");

    show_spell("sorcerer", "bola_fogo", {"n1"}, {"r1"});
    ASSERT_TRUE(preview->custom);
    EXPECT_EQ(preview->skill, 5);
    EXPECT_EQ(preview->skill_def().get_string("id"), "bola_fogo");
    show_skill("sorcerer", 2);
    EXPECT_FALSE(preview->custom);
    EXPECT_EQ(preview->skill, 2);
    EXPECT_EQ(preview->skill_def(), table_skill("sorcerer", 2));
    EXPECT_TRUE(preview->player->loadout.empty());
}

TEST_F(SkillPreviewTest, EachShowBuildsAFreshWorldAndView) {
    show_skill("paladin", 1);
    EXPECT_EQ(preview->cls, "paladin");
    ASSERT_TRUE(preview->sim);
    const sim::WorldSim& w = *preview->sim;
    EXPECT_EQ(w.seed_value, SkillPreview::SEED);
    // The forest map, without its own monsters or boss.
    EXPECT_EQ(w.col.cols, 60);
    EXPECT_TRUE(w.spawn_groups.empty());
    EXPECT_FALSE(w.boss_def_.has_value());
    ASSERT_EQ(w.players().size(), 1u);
    EXPECT_EQ(preview->player, w.players().front());
    EXPECT_EQ(preview->player->type, "paladin");
    EXPECT_EQ(preview->player->pos, SkillPreview::START);
    EXPECT_EQ(preview->player->facing, Vector2(1, 0));
    for (const sim::EntityPtr& d : preview->dummies) {
        // The dummies are targets only: no speed, health far beyond what a demonstration removes,
        // and an attack cooldown that outlasts it.
        EXPECT_EQ(d->type, "orc");
        EXPECT_EQ(d->speed, 0.0);
        EXPECT_EQ(d->hp_max, 1000000.0);
        EXPECT_EQ(d->hp, 1000000.0);
        EXPECT_GE(d->atk_cd_tk, 999000);
    }
    // A silent, embedded view named after the class, its camera parked.
    view::GameScene* gs = preview->gs;
    ASSERT_NE(gs, nullptr);
    EXPECT_TRUE(gs->sem_som);
    EXPECT_TRUE(gs->embutida);
    EXPECT_EQ(gs->player_id(), preview->player->id);
    EXPECT_EQ(gs->player_name, "Paladino");
    // With no target the camera stays where it was put. At 64 world pixels a tile, (480, 960) is
    // tile (7.5, 15), the centre that the clamping of the dummies uses too.
    EXPECT_EQ(gs->camera->target(), nullptr);
    EXPECT_FLOAT_EQ(gs->camera->zoom(), 0.8f);
    EXPECT_EQ(gs->camera->position(), Vector2(480, 960));

    // The next show starts over from tick 0.
    run(0.5);
    // Without this the zero ticks expected below would prove nothing.
    ASSERT_GT(preview->sim->tick, 0);
    show_skill("paladin", 1);
    EXPECT_EQ(preview->sim->tick, 0);
    EXPECT_EQ(preview->gs->ticks(), 0);
    // A single child under the arena means the earlier view was replaced and not left beneath the
    // new one.
    EXPECT_EQ(h.root()->find_child("SkillPreview")->find_child("Arena")->child_count(), 1);
}

TEST_F(SkillPreviewTest, AShowBeforeEnteringTheTreeRunsOnceInIt) {
    // Owners may show a skill while they build themselves, away from the tree.
    auto own = std::make_unique<SkillPreview>();
    // Called directly, because the fixture's helper would show and watch its own preview instead
    // of this one.
    own->show_skill("paladin", 1);
    ASSERT_NE(own->gs, nullptr);
    // The tree takes ownership here and leaves the unique_ptr empty, so later access goes through
    // the returned pointer.
    SkillPreview* p = h.root()->add(std::move(own));
    const int64_t me = p->player->id;
    int cast = 0;
    engine::ScopedConnection c = p->gs->event.connect([&](const sim::SimEvent& ev) {
        cast += ev.get_string("t") == "cast" && ev.get_int("src") == me;
    });
    // One second reaches the first cast, due at 0.7 s, but not the next at 4.5 s. A count of one
    // therefore shows that entering the tree neither lost nor doubled the script.
    run(1.0);
    EXPECT_EQ(cast, 1);
}

// Checks the raw layout as a pure function of the definition, before walls and the visible area
// have a say. Points are in tiles, laid out round the character at (5.5, 15), who faces right.
TEST_F(SkillPreviewTest, ArrangementByKind) {
    const struct {
        const char* what;
        // Only the keys that steer the layout are given. Spin with radius 3 puts four dummies 1.86
        // tiles out (0.62 of the radius) and two at 4.7, which is 1.7 past it. With radius 1 the
        // inner four stop at 1 tile instead of 0.62, and the outer two stand at 2.7.
        Dictionary def;
        // Decides what an unknown kind gets: nothing for a class skill, a ring of five at 3.6
        // tiles for a spell. Heal gets no dummies even as a spell.
        bool spell;
        // Several rows end with a point out of reach, to show where the skill stops: pierce with
        // range 10 has one 11.8 tiles away, and a wave with range 5 one at 6.4. A dash that goes
        // back but has a shot gets its dummies in front, along the shot, and an empty chain counts
        // as no chain.
        Points want;
    } cases[] = {
        {"spin r3",
         {{"kind", "spin"}, {"radius", 3.0}},
         false,
         {{7.36f, 15},
          {5.5f, 16.86f},
          {3.64f, 15},
          {5.5f, 13.14f},
          {9.1004f, 18.0211f},
          {1.8996f, 11.9789f}}},
        {"spin keeps the ring 1 tile out",
         {{"kind", "spin"}, {"radius", 1.0}},
         false,
         {{6.5f, 15},
          {5.5f, 16},
          {4.5f, 15},
          {5.5f, 14},
          {7.5683f, 16.7355f},
          {3.4317f, 13.2645f}}},
        {"pierce",
         {{"kind", "pierce"}, {"range", 10.0}},
         false,
         {{7.5f, 15}, {9.5f, 15}, {11.7f, 15}, {14, 15}, {10.5f, 16.7f}, {17.3f, 15}}},
        {"dash with shot",
         {{"kind", "dash"},
          {"distance", 3.5},
          {"back", true},
          {"shot", Dictionary{{"range", 7.0}}}},
         false,
         {{7.6f, 15}, {9.35f, 15}, {11.45f, 15}, {9.0f, 16.8f}, {14.5f, 15}}},
        {"dash back",
         {{"kind", "dash"}, {"distance", 3.5}, {"back", true}},
         false,
         {{4.5f, 15}, {3.5f, 15}, {2.175f, 15}, {3.5f, 16.9f}, {0.4f, 15}}},
        {"dash forward",
         {{"kind", "dash"}, {"distance", 4.0}},
         false,
         {{6.5f, 15}, {7.5f, 15}, {9.3f, 15}, {7.5f, 16.9f}, {11.1f, 15}}},
        {"short single",
         {{"kind", "single"}, {"range", 1.5}, {"chain", Dictionary{}}},
         false,
         {{6.7f, 15}, {8, 15}, {6.0494f, 16.1782f}}},
        {"chain",
         {{"kind", "single"}, {"range", 7.0}, {"chain", Dictionary{{"jumps", 3}}}},
         false,
         {{8.65f, 15},
          {10.25f, 16.4f},
          {11.75f, 15.3f},
          {13.05f, 13.8f},
          {11.05f, 11.6f},
          {17.65f, 19}}},
        {"single",
         {{"kind", "single"}, {"range", 6.0}},
         false,
         {{8.5f, 15}, {10.6f, 15}, {7.5649f, 17.9489f}}},
        {"narrow wave",
         {{"kind", "wave"}, {"range", 5.0}, {"cone_deg", 40.0}},
         false,
         {{7.25f, 15}, {8.6f, 15}, {10, 15}, {8.5f, 16.6f}, {8.5f, 13.4f}, {11.9f, 15}}},
        {"wide wave",
         {{"kind", "wave"}, {"range", 5.0}, {"cone_deg", 90.0}},
         false,
         {{8.25f, 15},
          {9.1955f, 16.5307f},
          {9.1955f, 13.4693f},
          {6.1749f, 17.9231f},
          {6.1749f, 12.0769f},
          {11.9f, 15}}},
        {"burst",
         {{"kind", "burst"}, {"radius", 2.0}},
         false,
         {{6.3f, 15},
          {5.2569f, 16.3787f},
          {4.7f, 13.6144f},
          {4.3724f, 14.5896f},
          {9.2588f, 16.3681f}}},
        {"rain",
         {{"kind", "rain"}, {"radius", 2.0}},
         false,
         {{10.5f, 15},
          {11.4193f, 15.7713f},
          {9.2443f, 15.3365f},
          {10.4041f, 13.9042f},
          {14.3f, 15}}},
        {"freeze",
         {{"kind", "freeze"}},
         false,
         {{13.7f, 15}, {14.9f, 16.1f}, {14.5f, 13.8f}, {15.9f, 15.2f}, {14.1f, 19.6f}}},
        {"pull",
         {{"kind", "pull"}, {"radius", 3.0}},
         false,
         {{7.0938f, 15.4271f},
          {7.466f, 13.6234f},
          {3.8913f, 16.3499f},
          {3.2883f, 13.4513f},
          {10.7f, 15}}},
        {"warcry",
         {{"kind", "warcry"}},
         false,
         {{7.9432f, 15.8893f}, {9.1373f, 12.9f}, {0.6503f, 17.8f}}},
        {"heal", {{"kind", "heal"}}, true, {}},
        {"unknown kind, class skill", {{"kind", "buff"}}, false, {}},
        {"unknown kind, spell",
         {{"kind", "buff"}},
         true,
         {{8.8158f, 16.4019f},
          {5.1914f, 18.5867f},
          {1.9934f, 15.8148f},
          {3.6415f, 11.9168f},
          {7.8579f, 12.2797f}}},
        {"nothing resolved, spell",
         {},
         true,
         {{8.8158f, 16.4019f},
          {5.1914f, 18.5867f},
          {1.9934f, 15.8148f},
          {3.6415f, 11.9168f},
          {7.8579f, 12.2797f}}},
    };
    for (const auto& c : cases)
        expect_near(SkillPreview::arrangement(c.def, c.spell), c.want, c.what);
}

TEST_F(SkillPreviewTest, DummiesTakeTheFirstFreeVerticalOffsetOrStayOut) {
    // One wall cell at (10, 10), a column of three at x 14 and two at x 18.
    const engine::Array walls{engine::Array{10, 10, 1, 1}, engine::Array{14, 9, 1, 3},
                              engine::Array{18, 10, 1, 2}, engine::Array{22, 9, 1, 1}};
    sim::WorldSim w(1, world::MapLoader::synthetic(30, 30, walls));
    // A gap of 0.4 tiles to a wall is too small and 0.7 is enough. From (10.5, 10.5) inside a lone
    // cell, 0.6 either way leaves a gap of only 0.1; 1.2 would fit both ways, and the result is
    // the downward one, so that is tried first. In the column of three, 9.3 and 11.7 are both
    // still wall.
    const struct {
        Vector2 point;
        std::optional<Vector2> want;
    } cases[] = {
        {{5.5f, 5.5f}, Vector2(5.5f, 5.5f)},      // open ground: the point itself
        {{22.5f, 10.4f}, Vector2(22.5f, 11.0f)},  // 0.4 under a wall: +0.6
        {{10.5f, 9.6f}, Vector2(10.5f, 9.0f)},    // 0.4 above a wall: -0.6
        {{10.5f, 10.5f}, Vector2(10.5f, 11.7f)},  // inside a lone cell: +1.2
        {{18.5f, 10.5f}, Vector2(18.5f, 9.3f)},   // two cells: -1.2
        {{14.5f, 10.5f}, std::nullopt},           // three cells: nowhere
    };
    for (const auto& c : cases) {
        std::optional<Vector2> got = SkillPreview::free_spot(w.col, c.point);
        // Must stop the test on a mismatch, because the lines below read the expected value
        // whenever a spot was found.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.point.x;
        if (got) {
            EXPECT_FLOAT_EQ(got->x, c.want->x);
            EXPECT_NEAR(got->y, c.want->y, 1e-5) << c.point.x;
        }
    }

    // On the forest map the war cry's third place is in the border wall: two dummies.
    show_skill("knight", 3);
    ASSERT_EQ(preview->skill_def().get_string("kind"), "warcry");
    expect_near(dummy_positions(), {{7.9432f, 15.8893f}, {9.1373f, 12.9f}}, "war cry");
}

TEST_F(SkillPreviewTest, DummiesAreClampedIntoTheVisibleArea) {
    // 580 x 340 at 0.8: 5.66 x 3.32 tiles each way, less a tile of margin.
    show_skill("sorcerer", 4);
    ASSERT_EQ(preview->skill_def().get_string("kind"), "freeze");
    // The raw freeze points start at x 13.7, past the limit of 7.5 + 4.664, so all five end on the
    // same x. In y the limit is 15 + 2.320, which moves only the fifth, from 19.6.
    const Points want = {
        {12.164f, 15}, {12.164f, 16.1f}, {12.164f, 13.8f}, {12.164f, 15.2f}, {12.164f, 17.320f}};
    expect_near(dummy_positions(), want, "freeze, clamped");
    expect_near(preview->homes, want, "homes");
    // Both positions must move together, or the clamp itself would look like a movement of the
    // dummy.
    for (const sim::EntityPtr& d : preview->dummies) EXPECT_EQ(d->prev_pos, d->pos);
    // A smaller preview narrows the room.
    preview->set_custom_minimum_size({370, 250});
    preview->set_size({370, 250});
    show_skill("sorcerer", 4);
    for (const sim::EntityPtr& d : preview->dummies) {
        // The limit is now about 10.11 in x, still left of every raw point, so equality holds for
        // all of them. In y it is about 16.44, which is only an upper bound because some dummies
        // already stand inside it.
        EXPECT_NEAR(d->pos.x, 7.5f + 370.0f / 51.2f / 2 - 1, 0.001);
        EXPECT_LE(d->pos.y, 15.0f + 250.0f / 51.2f / 2 - 1 + 0.001f);
    }
}

// First the predicate alone, then the world it leads to. Any one healing or shielding key is
// enough whatever the kind, and the effects list is searched past its first entry.
TEST_F(SkillPreviewTest, HealingDefinitionsBringTheWoundedCompanion) {
    const struct {
        const char* what;
        Dictionary def;
        bool heals;
    } cases[] = {
        {"heal kind", {{"kind", "heal"}}, true},
        {"heal over time", {{"kind", "buff"}, {"hot", Dictionary{{"pct", 3.0}}}}, true},
        {"heal share", {{"kind", "burst"}, {"heal_pct", 10.0}}, true},
        {"shield", {{"kind", "buff"}, {"shield_pct", 20.0}}, true},
        {"heals allies",
         {{"kind", "burst"},
          {"efeitos", engine::Array{Dictionary{{"t", "slow"}}, Dictionary{{"t", "heal_aliados"}}}}},
         true},
        {"other effects",
         {{"kind", "burst"}, {"efeitos", engine::Array{Dictionary{{"t", "slow"}}}}},
         false},
        {"plain damage", {{"kind", "spin"}, {"radius", 2.0}}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(SkillPreview::heals(c.def), c.heals) << c.what;

    show_skill("druid", 2);
    ASSERT_EQ(preview->skill_def().get_string("kind"), "heal");
    ASSERT_TRUE(preview->ally);
    EXPECT_TRUE(preview->dummies.empty());
    const sim::WorldSim& w = *preview->sim;
    ASSERT_EQ(w.players().size(), 2u);
    // The demonstrator must stay first in the list; the companion is added behind and does not
    // take over the view.
    EXPECT_EQ(w.players()[0], preview->player);
    EXPECT_EQ(w.players()[1], preview->ally);
    EXPECT_EQ(preview->ally->type, "knight");
    EXPECT_NEAR(preview->ally->pos.x, 3.3f, 1e-5);
    EXPECT_NEAR(preview->ally->pos.y, 16.6f, 1e-5);
    // Starts at 40 % health so that the healing has something to fill.
    EXPECT_DOUBLE_EQ(preview->ally->hp, 0.4 * preview->ally->hp_max);
    EXPECT_EQ(preview->gs->player_id(), preview->player->id);

    // A spell that heals over time brings it too; a damage skill does not.
    show_spell("druid", "toque_natureza");
    EXPECT_TRUE(preview->ally);
    show_skill("druid", 1);
    EXPECT_FALSE(preview->ally);
    EXPECT_EQ(preview->sim->players().size(), 1u);
}

TEST_F(SkillPreviewTest, FirstCastAfterPointSevenThenEveryLoop) {
    show_skill("knight", 1);
    // The loop lasts 3.8 s and its clock starts at 3.1, which leaves 0.7 s before the first cast.
    EXPECT_NEAR(preview->loop_clock(), 3.1, 1e-9);
    // The first frame shows the aim and resets the scene.
    run(1.0 / 60);
    EXPECT_TRUE(preview->aim_shown());
    EXPECT_TRUE(preview->gs->aim->active);
    run(0.6);
    EXPECT_TRUE(casts.empty());
    run(0.2);
    ASSERT_EQ(casts.size(), 1u);
    // Casts arrive on a frame and a simulation step, not on the exact instant; 0.06 s allows a
    // little over three frames.
    EXPECT_NEAR(casts[0], 0.7, 0.06);
    // The aim goes with the cast and comes back 2.6 s into the next loop.
    EXPECT_FALSE(preview->gs->aim->active);
    run(2.5);
    EXPECT_FALSE(preview->gs->aim->active);
    run(0.2);
    EXPECT_TRUE(preview->gs->aim->active);
    // Running up to an absolute time keeps earlier rounding out of the count. At 11.5 s the casts
    // of 0.7, 4.5 and 8.3 are past and the fourth, at 12.1, is not yet due.
    run(11.5 - t);
    ASSERT_EQ(casts.size(), 3u);
    EXPECT_NEAR(casts[1], 0.7 + 3.8, 0.06);
    EXPECT_NEAR(casts[2], 0.7 + 7.6, 0.06);
    EXPECT_TRUE(cast_fails.empty());
}

TEST_F(SkillPreviewTest, DelayedKindAimsAtPointNineAndCastsAtOnePointNine) {
    show_skill("sorcerer", 4);
    // A delayed kind starts its clock at 0 instead of 3.1, so its first loop runs in full before
    // anything repeats.
    EXPECT_EQ(preview->loop_clock(), 0.0);
    run(0.85);
    EXPECT_FALSE(preview->gs->aim->active);
    run(0.1);
    EXPECT_TRUE(preview->gs->aim->active);
    run(1.0);
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_NEAR(casts[0], 1.9, 0.06);
    EXPECT_FALSE(preview->gs->aim->active);
    // The dummies walk at the character meanwhile...
    run(1.5);
    const std::vector<Vector2> homes = preview->homes;
    ASSERT_FALSE(homes.empty());
    // Checked at about 3.45 s, shortly before the loop ends at 3.8. The character stands to the
    // left, so walking at him lowers x.
    EXPECT_LT(preview->dummies[0]->pos.x, homes[0].x - 0.5f);
    EXPECT_EQ(preview->dummies[0]->ai_state, sim::AI_CHASE);
    EXPECT_EQ(preview->dummies[0]->speed, 1.4);
    // ...and stand at home again when the loop restarts.
    run(3.8 + 1.0 / 60 - t);
    for (size_t i = 0; i < homes.size(); ++i) {
        EXPECT_NEAR(preview->dummies[i]->pos.x, homes[i].x, 0.15) << i;
        EXPECT_EQ(preview->dummies[i]->target_id, preview->player->id);
    }
    // Every loop aims again before its cast.
    run(3.8 + 0.95 - t);
    EXPECT_TRUE(preview->gs->aim->active);
    run(3.8 + 2.0 - t);
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_NEAR(casts[1], 3.8 + 1.9, 0.06);
}

TEST_F(SkillPreviewTest, HiddenPreviewPausesItsScriptWithoutABurst) {
    show_skill("knight", 1);
    // Leaves 0.4 s of the wait for the first cast. The script must keep exactly that remainder
    // while hidden.
    run(0.3);
    preview->hide();
    const int64_t ticks = preview->gs->ticks();
    // Long enough for casts at 0.7, 4.5 and 8.3 s if the script were still running.
    run(10.0);
    // The world went on in its view; the script did not.
    EXPECT_GT(preview->gs->ticks(), ticks + 150);
    EXPECT_TRUE(casts.empty());
    EXPECT_NEAR(preview->loop_clock(), 3.1 + 0.3, 0.02);
    preview->show();
    run(0.35);
    EXPECT_TRUE(casts.empty());
    run(0.1);
    ASSERT_EQ(casts.size(), 1u);
    // 0.3 s shown, 10 s hidden and the remaining 0.4 s make 10.7.
    EXPECT_NEAR(casts[0], 10.7, 0.06);
    // Ends at about 13.75 s, before the next cast at 14.5, so a second cast here would be one made
    // up for the hidden time.
    run(3.0);
    EXPECT_EQ(casts.size(), 1u);
}

TEST_F(SkillPreviewTest, ResetPutsTheSceneBack) {
    show_skill("druid", 1);
    // The druid is at 40 % from the first frame on, with full mana.
    run(1.0 / 60);
    sim::Entity& p = *preview->player;
    // The frame may include a simulation step after the reset, so health is compared within 1 %
    // here; after the direct reset below it is compared exactly.
    EXPECT_NEAR(p.hp, 0.4 * p.hp_max, p.hp_max * 0.01);
    EXPECT_EQ(p.mana, p.mana_max);
    run(1.0);
    ASSERT_EQ(casts.size(), 1u);

    // Each field gets a value that differs from its reset one, so a field that the reset skips
    // shows up below. A new temporary state on the character or the dummies belongs both here and
    // in the checks.
    p.pos = Vector2(9, 12);
    p.facing = Vector2(0, 1);
    p.skill_cd_tk.fill(40);
    p.dash_tk = 3;
    p.invuln_tk = 5;
    p.shield = 12;
    p.guard_tk = 9;
    p.mana = 0;
    p.status.push_back(Dictionary{{"t", "slow"}});
    for (const sim::EntityPtr& d : preview->dummies) {
        d->hp = 10;
        d->pos = d->prev_pos = Vector2(6, 17);
        d->stun_tk = d->slow_tk = d->pull_tk = d->taunt_tk = 7;
    }
    // Called directly with no step after it, so nothing in the simulation can alter the values
    // before they are read.
    preview->reset_scene();
    EXPECT_EQ(p.pos, SkillPreview::START);
    EXPECT_EQ(p.prev_pos, SkillPreview::START);
    EXPECT_EQ(p.facing, Vector2(1, 0));
    for (int64_t cd : p.skill_cd_tk) EXPECT_EQ(cd, 0);
    EXPECT_EQ(p.dash_tk, 0);
    EXPECT_EQ(p.invuln_tk, 0);
    EXPECT_EQ(p.shield, 0.0);
    EXPECT_EQ(p.guard_tk, 0);
    EXPECT_TRUE(p.status.empty());
    EXPECT_DOUBLE_EQ(p.hp, 0.4 * p.hp_max);
    // Mana comes back too, so a dear skill keeps being cast.
    EXPECT_EQ(p.mana, p.mana_max);
    for (size_t i = 0; i < preview->dummies.size(); ++i) {
        const sim::Entity& d = *preview->dummies[i];
        EXPECT_EQ(d.hp, d.hp_max);
        EXPECT_EQ(d.pos, preview->homes[i]);
        EXPECT_EQ(d.prev_pos, preview->homes[i]);
        EXPECT_EQ(d.stun_tk + d.slow_tk + d.pull_tk + d.taunt_tk, 0);
    }

    // Another class is back at full health.
    show_skill("knight", 2);
    run(1.0 / 60);
    EXPECT_EQ(preview->player->hp, preview->player->hp_max);
}

TEST_F(SkillPreviewTest, ManyLoopsOfADearSkillNeverFailForMana) {
    // The knight's pull costs more mana than a loop gives back.
    show_skill("knight", 4);
    // Ends at 12.3 s, just past the fourth cast at 0.7 + 3 * 3.8 = 12.1 s. The refill at each
    // reset is what pays for them.
    run(0.7 + 3 * 3.8 + 0.2);
    EXPECT_EQ(casts.size(), 4u);
    EXPECT_TRUE(cast_fails.empty());
}

TEST_F(SkillPreviewTest, SpellModeBuildsTheSpellAndClearsItsTraces) {
    // The node and rune ids are passed through as given, which the made-up names make visible.
    show_spell("druid", "lobos_espirituais", {"no_x"}, {"runa_y"});
    ASSERT_TRUE(preview->custom);
    EXPECT_EQ(preview->custom->id, "lobos_espirituais");
    EXPECT_EQ(preview->custom->nos, (std::vector<std::string>{"no_x"}));
    EXPECT_EQ(preview->custom->runas, (std::vector<std::string>{"runa_y"}));
    sim::Entity& p = *preview->player;
    EXPECT_EQ(p.arvore_nos, (std::vector<std::string>{"no_x"}));
    // The loadout is keyed by the slot as a string, the same 5 that the preview reports as its
    // skill number.
    EXPECT_EQ(p.loadout.get_dict("5").get_string("id"), "lobos_espirituais");
    EXPECT_EQ(preview->skill, 5);
    EXPECT_EQ(preview->skill_def().get_string("forma"), "summon");
    // A kind the table does not know: the ring of five.
    EXPECT_EQ(preview->dummies.size(), 5u);

    run(1.0);
    ASSERT_EQ(casts.size(), 1u);
    auto summons = [&] {
        int n = 0;
        // Counts the living ones only, because a dismissed summon stays in the entity list until
        // the next step.
        for (const sim::EntityPtr& e : preview->sim->entities) n += e->is_summon() && e->alive;
        return n;
    };
    // Makes sure there is something to clear before the reset is tested.
    EXPECT_GT(summons(), 0);
    // A projectile is put in by hand, since this spell need not have one in flight at this moment.
    preview->sim->pprojs.push_back(sim::SpellProjectile{});
    for (const sim::EntityPtr& d : preview->dummies) {
        d->stun_tk = 4;
        // Not neutral values: dealt damage is a factor that rests at 1, extra damage taken an
        // addition that rests at 0.
        d->dealt_mult = 0.5;
        d->inc_taken = 0.3;
    }
    preview->reset_scene();
    EXPECT_EQ(summons(), 0);
    EXPECT_TRUE(preview->sim->pprojs.empty());
    for (const sim::EntityPtr& d : preview->dummies) {
        EXPECT_EQ(d->stun_tk, 0);
        EXPECT_EQ(d->dealt_mult, 1.0);
        EXPECT_EQ(d->inc_taken, 0.0);
    }
    // Taken out of the world at the next step.
    run(0.1);
    for (const sim::EntityPtr& e : preview->sim->entities) EXPECT_FALSE(e->is_summon());
}

TEST_F(SkillPreviewTest, AnAuraIsWornNotCastAndStillAimed) {
    show_spell("knight", "aura_fortaleza");
    // Skill 0 means there is no slot to cast from; the aura sits in the player's own list instead.
    EXPECT_EQ(preview->skill, 0);
    EXPECT_EQ(preview->player->auras, (std::vector<std::string>{"aura_fortaleza"}));
    EXPECT_EQ(preview->skill_def().get_string("forma"), "aura");
    bool zone = false;
    // The zone must exist straight after the show, before a single step has run.
    for (const sim::ZoneSpec& z : preview->sim->zones)
        zone |= z.owner == preview->player->id && z.spec.get_string("kind") == "aura";
    EXPECT_TRUE(zone);
    run(1.0 / 60);
    EXPECT_TRUE(preview->aim_shown());
    // Spans the moments at 0.7 and 4.5 s when a castable skill would have gone off. With no cast
    // to end it, the aim stays up.
    run(8.0);
    EXPECT_TRUE(casts.empty());
    EXPECT_TRUE(preview->aim_shown());
}

TEST_F(SkillPreviewTest, ASpellThatResolvesToNothingRingsTheDummies) {
    show_spell("knight", "nao_existe");
    // An empty definition counts as an unknown kind and as one that does not heal, which gives the
    // ring of five and no companion.
    EXPECT_TRUE(preview->skill_def().empty());
    EXPECT_EQ(preview->dummies.size(), 5u);
    EXPECT_FALSE(preview->ally);
}

TEST_F(SkillPreviewTest, ResizingKeepsTheCameraAndTheDummies) {
    show_skill("paladin", 1);
    run(0.2);
    const std::vector<Vector2> before = dummy_positions();
    // Moves the camera off on purpose, so that the next frame has something to put right.
    preview->gs->camera->set_zoom(1.0f);
    preview->gs->camera->snap_to({0, 0});
    preview->set_size({900, 500});
    // The larger size would allow a wider area, but the dummies were placed at the show and a
    // resize does not place them again.
    expect_near(dummy_positions(), before, "after resize");
    run(1.0 / 60);
    EXPECT_EQ(preview->gs->camera->target(), nullptr);
    EXPECT_FLOAT_EQ(preview->gs->camera->zoom(), 0.8f);
    EXPECT_EQ(preview->gs->camera->position(), Vector2(480, 960));
}

TEST_F(SkillPreviewTest, AnIncompleteTuningTableShowsNothingAndSaysWhy) {
    show_skill("knight", 1);
    support::LogCapturado log;
    sim::set_balance(Dictionary{{"classes", Dictionary{}}});
    // Not through the fixture's helper, which asserts that a view exists.
    preview->show_skill("knight", 2);
    // Restored before the checks, so a failing assertion cannot leave the broken table to the
    // tests that follow.
    sim::set_balance({});
    EXPECT_FALSE(preview->sim);
    EXPECT_EQ(preview->gs, nullptr);
    EXPECT_EQ(preview->player, nullptr);
    // Guards the call to back() on the next line, which is undefined for an empty list.
    ASSERT_FALSE(log.linhas.empty());
    EXPECT_NE(log.linhas.back().find("balance.json"), std::string::npos) << log.linhas.back();
    // Frames must pass harmlessly with no world, view or player to work on.
    run(5.0);
    EXPECT_EQ(preview->cast_request(), 0);
    // The next show with a sound table works again.
    show_skill("knight", 2);
    run(1.0);
    EXPECT_EQ(casts.size(), 1u);
}
