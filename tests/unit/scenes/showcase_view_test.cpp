// The sign-in showcase: the auto-pilot, the waves of orcs, the class cycle
// with its fades, the mute button, and what a person sees of it.
#include "scenes/auth/showcase_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/embedded_view.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/camera_follow.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/world/map_loader.hpp"
#include "scenes/auth/showcase_sound_button.hpp"
#include "support/dados_da_partida.hpp"
#include "support/pixels.hpp"
#include "support/qualidade_alta.hpp"
#include "support/scene_harness.hpp"
#include "support/shots.hpp"
#include "ui/ui_kit.hpp"

using engine::Vector2;
using scenes::ShowcaseView;

namespace {

// Size of the view, of the GUI viewport and of the software renderer alike, so a pixel read from
// the picture has the same coordinates as the control drawn there.
constexpr int W = 640, H = 400;

// Compares by distance with a tolerance, because the expected directions are normalized in float
// and need not match bit for bit.
bool perto(Vector2 a, Vector2 b) {
    return a.distance_to(b) < 1e-3f;
}

// A world of its own on an open grid, for the auto-pilot's rules.
class Piloto : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { support::usar_dados_da_partida(); }
    void SetUp() override {
        // Replaces the previous world. The table tests call SetUp again for each case, and entity
        // pointers taken before that call must not be used after it.
        world = std::make_unique<sim::WorldSim>(1, world::MapLoader::synthetic(60, 60));
    }
    sim::Entity* heroi(const std::string& cls, Vector2 at = {30, 30}) {
        return world->add_player(at, cls);
    }
    sim::Entity* orc(Vector2 at) { return world->add_monster("orc", at); }

    // Holds the entities; heroi() and orc() hand out raw pointers that are good only while this
    // world lives.
    std::unique_ptr<sim::WorldSim> world;
};

// A showcase at the sign-in screen's size in a tree on a hand-driven clock.
class Vitrine : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { support::usar_dados_da_partida(); }
    void SetUp() override {
        // Seeded before the view is made, so anything the view draws from the engine's generator
        // repeats from run to run.
        engine::Random::seed(5);
        engine::Gui::of(h.tree()).set_viewport_size({W, H});
        sv = h.root()->make_child<ShowcaseView>();
        sv->set_rect(engine::Rect2{Vector2(), Vector2(W, H)});
    }
    // Frames of 0.05 s (a tick each) until `ok` holds, at most `max_s` seconds.
    template <class F>
    bool ate(F ok, double max_s) {
        // Tests before stepping, so a condition that already holds costs no frame. A limit of 0.2
        // allows four frames of 0.05 s.
        for (double s = 0; s < max_s; s += 0.05) {
            if (ok()) return true;
            h.step(0.05);
        }
        // The loop ends right after a step, so the result of that last frame still has to be
        // looked at.
        return ok();
    }
    // Counts through the view's own rule, which leaves out allies and the dead, and asks for the
    // current world and hero each time because both change with the class.
    int orcs() const { return ShowcaseView::inimigos(*sv->world(), *sv->hero()); }

    // Declared ahead of the harness, so it is constructed before the tree and destroyed after it.
    support::QualidadeAlta qualidade;
    testing_support::SceneHarness h;
    ShowcaseView* sv = nullptr;
};

}  // namespace

TEST_F(Piloto, MovesByRangeAndSide) {
    struct Caso {
        const char* what;
        const char* cls;
        float dist;  // the orc, straight to the right of the hero
        double t;
        Vector2 move;
    };
    // Scales (0.25, 0.75) to length 1. Its length is about 0.791, so the expected circling move is
    // about (0.316, 0.949): mostly sideways, with a slight drift toward the orc.
    const float r = 1.0f / std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
    const Caso casos[] = {
        {"melee, far: toward", "knight", 3.0f, 0.0, {1, 0}},
        {"melee, close: circles", "knight", 1.0f, 0.0, Vector2(0.25f, 0.75f) * r},
        {"melee, close, other side", "knight", 1.0f, 1.7, Vector2(0.25f, -0.75f) * r},
        {"ranged, beyond reach: toward", "sorcerer", 5.5f, 0.0, {1, 0}},
        {"ranged, too close: away", "sorcerer", 2.0f, 0.0, Vector2(-1, 0.6f).normalized()},
        {"ranged, in reach: strafes", "sorcerer", 4.0f, 0.0, {0, 1}},
        {"ranged, strafes the other way", "sorcerer", 4.0f, 2.0, {0, -1}},
    };
    for (const Caso& c : casos) {
        // A new world for each row; otherwise the orcs of earlier rows would still stand there and
        // could be the nearest target.
        SetUp();
        sim::Entity* h = heroi(c.cls);
        const sim::Entity* o = orc(h->pos + Vector2(c.dist, 0));
        // The hero's own position is passed as the start, so the leash adds nothing to the move
        // under test. The clock alone picks the side: the knight at distance 1 circles down at t =
        // 0 and up at t = 1.7.
        const sim::Cmd cmd = ShowcaseView::piloto(*world, *h, h->pos, c.t);
        EXPECT_TRUE(perto(cmd.move, c.move)) << c.what << ": " << cmd.move.x << "," << cmd.move.y;
        EXPECT_TRUE(cmd.atk) << c.what;
        EXPECT_EQ(cmd.seq, 0) << c.what << ": the view numbers it";
        // The aim is a unit direction while the point is the orc's place in the world, so the two
        // are checked separately. Both hold even when the hero backs away.
        EXPECT_TRUE(perto(cmd.aim, {1, 0})) << c.what;
        EXPECT_TRUE(perto(cmd.point, o->pos)) << c.what;
    }
}

TEST_F(Piloto, TargetsTheNearestEnemyOnly) {
    sim::Entity* h = heroi("knight");
    // With no target the pilot gives back the default command: no move, no attack and no skill.
    EXPECT_EQ(ShowcaseView::piloto(*world, *h, h->pos, 0), sim::make_cmd()) << "no one to fight";
    // A summoned ally and another player stand closer than the orc.
    auto ally = std::make_shared<sim::Entity>();
    // The kind alone is set, which is enough to show that an entity that is neither the hero nor a
    // player can still be no target.
    ally->kind = "ally";
    ally->pos = h->pos + Vector2(0, 1);
    world->register_entity(ally);
    heroi("druid", h->pos + Vector2(0, -1));
    sim::Entity* longe = orc(h->pos + Vector2(5, 0));
    sim::Entity* morto = orc(h->pos + Vector2(2, 0));
    // Killed by the flag, while the entity stays in the world. At distance 2 it would beat the
    // living orc at 5 if the search ignored the flag.
    morto->alive = false;
    EXPECT_EQ(ShowcaseView::alvo(*world, *h), longe);
    EXPECT_EQ(ShowcaseView::inimigos(*world, *h), 1) << "allies and the dead do not count";
    // At distance 3 it is nearer than the orc at 5 but was added later, so distance decides and
    // not the order of entities.
    sim::Entity* perto_e = orc(h->pos + Vector2(0, 3));
    EXPECT_EQ(ShowcaseView::alvo(*world, *h), perto_e);
}

TEST_F(Piloto, LeashPullsTheHeroBackToItsStart) {
    const Vector2 inicio(30, 30);
    sim::Entity* h = heroi("knight", inicio + Vector2(8, 0));
    orc(h->pos + Vector2(0, 3));  // below: the hero would walk straight down
    const sim::Cmd cmd = ShowcaseView::piloto(*world, *h, inicio, 0);
    // Eight tiles out, a pull of 1.2 back to the start is added to the walk of length 1 and the
    // sum is normalized: (-1.2, 1) becomes about (-0.768, 0.640). The hero still closes in on the
    // orc while it drifts home.
    EXPECT_TRUE(perto(cmd.move, (Vector2(0, 1) + Vector2(-1.2f, 0)).normalized()));
    // Here the start is moved instead of the hero: 6.9 tiles away, just inside the limit, the same
    // orc gives the plain walk down.
    const sim::Cmd dentro = ShowcaseView::piloto(*world, *h, h->pos + Vector2(6.9f, 0), 0);
    EXPECT_TRUE(perto(dentro.move, {0, 1})) << "within 7 tiles: no pull";
}

TEST_F(Piloto, SkillsInOrderFourTwoThreeOne) {
    // One row of the choice of skill. The expected value 0 means that no skill is asked for, and
    // the orc at dist comes on top of the crowd.
    struct Caso {
        const char* what;
        const char* cls;
        int crowd;            // orcs near the first one (within 6 tiles)
        float dist;           // the nearest orc
        std::vector<int> cd;  // slots cooling down
        int64_t skill;
    };
    const Caso casos[] = {
        {"three near: the big one", "knight", 2, 4.0f, {}, 4},
        {"two near: never slot 4", "knight", 1, 4.0f, {}, 2},
        {"slot 2 cooling: slot 3", "knight", 1, 4.0f, {2}, 3},
        {"slot 4 cooling: slot 2", "knight", 2, 4.0f, {4}, 2},
        {"2 and 3 cooling, out of reach of 1", "knight", 1, 4.0f, {2, 3}, 0},
        {"2 and 3 cooling, in reach of 1", "knight", 1, 2.4f, {2, 3}, 1},
        {"beyond every reach", "knight", 2, 5.6f, {}, 0},
        {"a heal is never used", "druid", 0, 5.0f, {}, 3},
        {"a heal is never used, near", "druid", 0, 1.0f, {3}, 1},
    };
    for (const Caso& c : casos) {
        SetUp();
        sim::Entity* h = heroi(c.cls);
        orc(h->pos + Vector2(c.dist, 0));
        // The crowd stands half a tile farther out and 0.6 apart, so the first orc stays the
        // nearest. For dist 4 the first of them is at (4.5, 0.6), about 4.54 from the hero.
        for (int i = 0; i < c.crowd; ++i) orc(h->pos + Vector2(c.dist + 0.5f, float(i + 1) * 0.6f));
        // The length of the cooldown does not matter here, since no tick runs before the pilot is
        // asked; it only has to be above zero.
        for (int s : c.cd) h->set_skill_cd(s, 10);
        EXPECT_EQ(ShowcaseView::piloto(*world, *h, h->pos, 0).skill, c.skill) << c.what;
    }
}

TEST_F(Piloto, StartsInTheMiddleOfThePlainGridWithoutTheMap) {
    sim::WorldSim plano(11, {});
    // The middle expected below, (16, 16), is half of this default grid's 32 columns, so a changed
    // default fails here first.
    ASSERT_EQ(plano.col.cols, 32);
    const Vector2 p = ShowcaseView::inicio_de(false, plano);
    EXPECT_EQ(p, Vector2(16, 16));
    // Every wave point around it is open ground.
    for (int i = 0; i < 16; ++i) {
        const double a = i * 2 * 3.14159265 / 16;
        // The nearest and the farthest distance at which a wave places its orcs, tried in sixteen
        // directions 22.5 degrees apart.
        for (double d : {4.5, 6.5})
            EXPECT_TRUE(
                plano.col.is_free(p + Vector2(float(std::cos(a) * d), float(std::sin(a) * d)), 0.5))
                << i << " " << d;
    }
    sim::WorldSim mapa(11, world::MapLoader::load_file(ShowcaseView::MAPA));
    // With the map loaded the start comes from the map itself and not from the middle of the grid.
    EXPECT_EQ(ShowcaseView::inicio_de(true, mapa), mapa.player_start);
}

TEST_F(Vitrine, StartsTheKnightWithAWaveOfFive) {
    ASSERT_NE(sv->world(), nullptr);
    ASSERT_NE(sv->game_scene(), nullptr);
    EXPECT_EQ(sv->indice(), 0);
    // The first class uses seed 11; the following classes count up from it.
    EXPECT_EQ(sv->world()->seed_value, 11);
    EXPECT_EQ(sv->hero()->type, "knight");
    EXPECT_EQ(sv->inicio(), sv->world()->player_start);
    EXPECT_EQ(sv->hero()->pos, sv->inicio());
    EXPECT_EQ(orcs(), 5) << "open ground all around the start";
    for (const sim::EntityPtr& e : sv->world()->entities) {
        if (!e->is_enemy()) continue;
        EXPECT_EQ(e->type, "orc");
        // Orcs come in already chasing the hero, so the fight begins without waiting for them to
        // notice anyone.
        EXPECT_EQ(e->ai_state, sim::AI_CHASE);
        EXPECT_EQ(e->target_id, sv->hero()->id);
        const float d = e->pos.distance_to(sv->hero()->pos);
        // The margin only absorbs the float error of placing an orc by angle and distance.
        EXPECT_GE(d, 4.5f - 1e-4f);
        EXPECT_LE(d, 6.5f + 1e-4f);
    }
    EXPECT_EQ(sv->titulo()->text(), "CAVALEIRO");
    view::GameScene* gs = sv->game_scene();
    EXPECT_EQ(gs->parent(), sv->palco());
    EXPECT_TRUE(gs->embutida);
    EXPECT_FLOAT_EQ(gs->camera->zoom(), ShowcaseView::ZOOM);
    EXPECT_EQ(gs->player_name, "Cavaleiro");
    EXPECT_EQ(gs->map_view->map_name, ShowcaseView::MAPA);
    EXPECT_GE(sv->size().x, 480.0f);
    // The camera's viewport size is read after one frame has run, with the scene drawing into the
    // embedded surface.
    h.step(0.05);
    EXPECT_EQ(gs->camera->viewport_size(), Vector2(W, H)) << "the view's surface";
}

TEST_F(Vitrine, AWaveOfFourWhenFewAreLeftAndTheLastIsOld) {
    h.step(0.05);
    std::vector<sim::Entity*> vivos;
    // Plain pointers to the first wave, kept to kill chosen orcs and to tell them from later ones.
    // The test runs for little more than 3 s, so the knight's battle is not replaced under them.
    for (const sim::EntityPtr& e : sv->world()->entities)
        if (e->is_enemy() && e->alive) vivos.push_back(e.get());
    ASSERT_EQ(vivos.size(), 5u);
    // Orcs that outlast the test, so that only it decides who is alive.
    for (sim::Entity* o : vivos) o->hp = o->hp_max = 1e12;
    // Three alive for 2 s: no wave.
    vivos[0]->alive = vivos[1]->alive = false;
    // Forty frames make 2 s. The wave clock grows old meanwhile, which shows that its age alone
    // brings no wave while three orcs live.
    h.step(0.05, 40);
    EXPECT_EQ(orcs(), 3);
    // Two alive: the wave comes at once, the clock being old.
    vivos[2]->alive = false;
    const double antes = sv->relogio_onda();
    ASSERT_GT(antes, 1.0);
    h.step(0.05);
    // The two survivors plus a wave of four; the opening wave of five is a case of its own.
    EXPECT_EQ(orcs(), 2 + 4);
    // The newcomers need the huge health too, or the hero could kill one during the next second
    // and upset the counts.
    for (const sim::EntityPtr& e : sv->world()->entities)
        if (e->is_enemy()) e->hp = e->hp_max = 1e12;
    // A wave sets its clock back to zero, so the next one has to wait even if the count drops at
    // once.
    EXPECT_NEAR(sv->relogio_onda(), 0.0, 1e-9);
    // Down to two again right away: the next waits for the clock.
    for (const sim::EntityPtr& e : sv->world()->entities)
        if (e->is_enemy() && e.get() != vivos[3] && e.get() != vivos[4]) e->alive = false;
    EXPECT_EQ(orcs(), 2);
    h.step(0.05, 19);  // 0.95 s
    EXPECT_EQ(orcs(), 2);
    // 0.95 s have passed without a wave; within four more frames the clock gets past one second
    // and the count goes from 2 to 6.
    EXPECT_TRUE(ate([&] { return orcs() == 6; }, 0.2));
    EXPECT_GT(sv->t(), 1.0);

    // An orc that finds no open ground in 12 tries is skipped.
    sv->hero()->pos = Vector2(-40, -40);
    EXPECT_EQ(sv->onda(4), 0);
    EXPECT_EQ(orcs(), 6);
}

TEST_F(Vitrine, TheHeroKeepsItsBoostAndItsHealth) {
    sim::Entity* heroi = sv->hero();
    sim::WorldSim& w = *sv->world();
    // The hero's attack already includes the factor when the view is ready, so dividing gives the
    // plain value to compare with.
    const double base = heroi->atk / ShowcaseView::FATOR_ATAQUE;
    EXPECT_GT(base, 0.0);
    // Setting the level works out the attack anew without the factor, so the view has to notice
    // the change and apply it again on its next step.
    w.set_player_level(*heroi, 8);  // what orc kills end in
    const double subiu = heroi->atk;
    ASSERT_GT(subiu, base);
    h.step(0.05);
    EXPECT_NEAR(heroi->atk, subiu * ShowcaseView::FATOR_ATAQUE, 1e-9);
    h.step(0.05, 5);
    // Five more frames leave the value alone. A view that multiplied on each step would make it
    // grow without end.
    EXPECT_NEAR(heroi->atk, subiu * ShowcaseView::FATOR_ATAQUE, 1e-9) << "boosted once";
    heroi->hp = 1;
    h.step(0.05);
    // Exact equality: health is put back to the maximum within a single frame, even with orcs
    // around.
    EXPECT_EQ(heroi->hp, heroi->hp_max);
}

TEST_F(Vitrine, HiddenItPausesItsOwnSteps) {
    h.step(0.05, 10);
    const double t = sv->t();
    const int64_t tick = sv->world()->tick;
    sv->hide();
    // Lowered after hiding, so that any step the view still took would show by filling it up
    // again.
    sv->hero()->hp = 1;
    // Four hundred frames are 20 s, more than two turns of 9 s, yet the index must not move.
    h.step(0.05, 400);  // well past a class's turn
    EXPECT_EQ(sv->t(), t);
    EXPECT_EQ(sv->indice(), 0);
    EXPECT_EQ(sv->world()->tick, tick) << "the battle waits too";
    EXPECT_EQ(sv->hero()->hp, 1);
    EXPECT_FALSE(sv->palco()->is_shown());
    sv->show();
    h.step(0.05, 2);
    // After show() the clock goes on from where it stopped, and the same battle continues with its
    // hero healed again.
    EXPECT_GT(sv->t(), t);
    EXPECT_GT(sv->world()->tick, tick);
    EXPECT_EQ(sv->hero()->hp, sv->hero()->hp_max);
}

TEST_F(Vitrine, MuteStartsOnAndCarriesOverToTheNextClass) {
    scenes::ShowcaseSoundButton* b = sv->botao_som();
    EXPECT_TRUE(sv->mudo());
    EXPECT_TRUE(b->mudo());
    EXPECT_EQ(b->tooltip_text(), ShowcaseView::DICA_MUDO);
    // The mute state lives in three places, the view, the button and the battle scene, and the
    // test checks that they agree.
    EXPECT_TRUE(sv->game_scene()->sem_som);
    // Bottom-right corner, 14 from the right and 12 from the bottom.
    EXPECT_EQ(b->global_rect(),
              (engine::Rect2{Vector2(W - 14 - 40, H - 12 - 40), Vector2(40, 40)}));
    EXPECT_EQ(b->default_cursor_shape(), engine::CursorShape::PointingHand);
    // The middle of the button: it spans 586 to 626 across and 348 to 388 down, so (606, 368). The
    // hit test shows that nothing lying over the view takes the mouse there.
    EXPECT_EQ(engine::Gui::of(h.tree()).control_at(Vector2(W - 34, H - 32)), b);

    h.click(Vector2(W - 34, H - 32));
    h.step(0.05);
    EXPECT_FALSE(sv->mudo());
    EXPECT_FALSE(b->mudo());
    EXPECT_EQ(b->tooltip_text(), ShowcaseView::DICA_SOM);
    EXPECT_FALSE(sv->game_scene()->sem_som);

    view::GameScene* antes = sv->game_scene();
    // Ten seconds cover what is left of the 9 s turn and the fade that follows it.
    ASSERT_TRUE(ate([&] { return sv->indice() == 1; }, 10.0));
    EXPECT_NE(sv->game_scene(), antes);
    EXPECT_FALSE(sv->game_scene()->sem_som) << "the next battle sounds too";
    // The cover has only begun to clear at this moment, so this click also shows that it does not
    // block the button.
    h.click(Vector2(W - 34, H - 32));
    h.step(0.05);
    EXPECT_TRUE(sv->game_scene()->sem_som);
}

// Each class in turn, 9 s each with a fade between, from the druid back to
// the knight; a picture of each 2 s into its turn.
TEST_F(Vitrine, ClassCycleWrapsWithItsSeedsAndLooksLikeAGame) {
    auto renderer = engine::Renderer::create_software(W, H);
    ASSERT_NE(renderer, nullptr);
    // Static state shared by map views: it takes a plain pointer to this test's renderer and is
    // set back to null at the end, before the renderer goes.
    view::MapView::usar_renderer(renderer.get());
    std::filesystem::create_directories(support::shots_dir());
    const char* nomes[] = {"CAVALEIRO", "PALADINO", "FEITICEIRO", "DRUIDA"};
    sim::WorldSim* antes = nullptr;
    // Five rounds for four classes: round 4 gives 4 % 4 = 0, the knight once more.
    for (int volta = 0; volta < 5; ++volta) {
        const int i = volta % 4;
        // Waiting for another world as well as the index makes sure the battle itself was rebuilt
        // and not just the number changed.
        ASSERT_TRUE(ate([&] { return sv->indice() == i && sv->world() != antes; }, 10.5)) << volta;
        antes = sv->world();
        EXPECT_EQ(sv->world()->seed_value, 11 + i);
        EXPECT_EQ(sv->hero()->type, ShowcaseView::CLASSES[size_t(i)]);
        EXPECT_EQ(sv->titulo()->text(), nomes[i]);
        EXPECT_LT(sv->t(), 0.1) << "the clock starts again";
        // The opening battle follows no switch, so there is no cover to check in round 0.
        if (volta > 0) {
            EXPECT_TRUE(sv->trocando()) << "while the cover clears";
            EXPECT_GT(sv->cortina()->color().a, 0.8f);
        }
        // The last round only has to prove the wrap and the restarted clock; the knight's picture
        // was taken in round 0.
        if (volta == 4) break;
        ASSERT_TRUE(ate([&] { return sv->t() >= 2.0; }, 2.5));
        EXPECT_FALSE(sv->trocando());
        EXPECT_FLOAT_EQ(sv->cortina()->color().a, 0.0f);

        // Opaque black underneath, so a part of the view left undrawn counts as dark in the battle
        // check below.
        renderer->clear(engine::Color(0, 0, 0, 1));
        h.tree().draw(*renderer);
        const engine::Image img = renderer->read_pixels();
        img.save_png((support::shots_dir() /
                      ("showcase_" + std::string(ShowcaseView::CLASSES[size_t(i)]) + ".png"))
                         .string());
        // The gold frame: dark outside, the bright fillet inside it.
        EXPECT_TRUE(support::is(img, 1, H / 2, ui::UIKit::cor("ouro_escuro"))) << i;
        // Columns 1, 3 and 5 cross the frame as dark, bright, dark. Column W - 4 is 636, the
        // mirror of column 3, and row H - 2 is the mirror of row 1.
        EXPECT_TRUE(support::is(img, 3, H / 2, ui::UIKit::cor("ouro"))) << i;
        EXPECT_TRUE(support::is(img, 5, H / 2, ui::UIKit::cor("ouro_escuro"))) << i;
        EXPECT_TRUE(support::is(img, W - 4, H / 2, ui::UIKit::cor("ouro"))) << i;
        EXPECT_TRUE(support::is(img, W / 2, H - 2, ui::UIKit::cor("ouro_escuro"))) << i;
        // The speaker in its corner.
        int creme = 0;
        // Counts the icon's exact colour within the button's 40 by 40 square. Edge pixels blend
        // with what is behind them, so the limit asks for a small part of the 1600.
        for (int y = H - 52; y < H - 12; ++y)
            for (int x = W - 54; x < W - 14; ++x)
                creme += support::is(img, x, y, scenes::ShowcaseSoundButton::CREME);
        EXPECT_GT(creme, 60) << i;
        // The title in its band at the bottom.
        int titulo = 0;
        for (int y = H - 52; y < H - 10; ++y)
            for (int x = W / 2 - 120; x < W / 2 + 120; ++x)
                titulo += support::is(img, x, y, ui::UIKit::cor("ouro_brilho"));
        EXPECT_GT(titulo, 150) << i;
        // The battle: a map under the whole view, the hero in its middle.
        int escuros = 0;
        // A sparse grid of 32 rows by 60 columns, 1920 samples, that stays off the frame and above
        // the title and button. Fewer than 20 dark ones is about one in a hundred.
        for (int y = 20; y < H - 60; y += 10)
            for (int x = 20; x < W - 20; x += 10) escuros += support::luma(img, x, y) < 30;
        EXPECT_LT(escuros, 20) << i;
        view::ActorView* v = sv->game_scene()->view_of(sv->hero()->id);
        ASSERT_NE(v, nullptr);
        // A wide tolerance, because the hero is walking about and the camera follows it.
        EXPECT_NEAR(v->global_position().x, W / 2, 80) << i;
        EXPECT_NEAR(v->global_position().y, H / 2, 80) << i;
        EXPECT_GT(sv->game_scene()->views.size(), 2u) << i << ": orcs about";
    }
    view::MapView::usar_renderer(nullptr);
}
