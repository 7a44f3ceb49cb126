// A whole match view over a local world on a shipped map: four players of
// the four classes using all their skills against the map's monsters for 600
// ticks, drawn by the software renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/actor_bar.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/camera_follow.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/view/monstros_visual.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "support/dados_da_partida.hpp"
#include "support/partida_roteirizada.hpp"
#include "support/pixels.hpp"
#include "support/qualidade_alta.hpp"
#include "support/scene_harness.hpp"
#include "support/shipped_data.hpp"
#include "support/shots.hpp"
#include "ui/components/creature_def.hpp"
#include "ui/luz.hpp"

using engine::Color;
using engine::Image;
using engine::Vector2;

namespace {

using support::is;
using support::luma;

// The size of the software frame. The pixel loops below use the same bounds, so their samples stay
// inside the image that was read back.
constexpr int W = 1280, H = 720;

// Ties a software renderer, a scene tree and a collector of logged errors to each test. Two hooks
// outside the object, the log sink and the map view's renderer, point into the fixture while a
// test runs, so TearDown has to detach both before the members are destroyed.
class MatchView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { support::usar_dados_da_partida(); }
    void SetUp() override {
        engine::set_log_sink([this](engine::LogLevel l, const std::string& line) {
            // Keeps error lines only; the test ends by requiring that there are none.
            if (l == engine::LogLevel::ERROR) errors.push_back(line);
        });
        renderer = engine::Renderer::create_software(W, H);
        ASSERT_NE(renderer, nullptr);
        view::MapView::usar_renderer(renderer.get());
    }
    void TearDown() override {
        view::MapView::usar_renderer(nullptr);
        engine::set_log_sink({});
    }

    // Draws the tree as it stands, without advancing the clock, so two calls with no step between
    // them differ only by what was changed in the scene. The test relies on this to compare
    // pictures.
    Image render() {
        renderer->clear(Color(0, 0, 0, 1));
        h.tree().draw(*renderer);
        return renderer->read_pixels();
    }

    // Declared before the harness so that it is destroyed after the tree that was drawn with it.
    std::unique_ptr<engine::Renderer> renderer;
    testing_support::SceneHarness h;
    std::vector<std::string> errors;
    support::QualidadeAlta qualidade;
};

}  // namespace

// Sets up the fight, lets the scene's clock drive the world while listeners tally events, then
// checks the tallies and finally the pixels. The tallies are checked before the extra step that
// precedes the last picture, since that step could move them past 600.
TEST_F(MatchView, FourPlayersFightForSixHundredTicks) {
    const engine::Dictionary rec = world::MapaFonte::carregar("teste_floresta");
    ASSERT_FALSE(rec.empty());
    support::PartidaRoteirizada partida(
        std::make_unique<sim::WorldSim>(11, world::MapLoader::parse(rec)));
    // Borrowed from `partida`, which took ownership of the world; the lambdas below hold this
    // reference too.
    sim::WorldSim& w = partida.mundo();
    const char* classes[] = {"knight", "paladin", "sorcerer", "druid"};
    const Vector2 start(11, 13);
    // A two by two square: integer division puts players 0 to 3 at (11, 13), (12.5, 13), (11,
    // 14.5) and (12.5, 14.5).
    for (int i = 0; i < 4; ++i)
        partida.add_player(start + Vector2(float(i % 2), float(i / 2)) * 1.5f, classes[i]);
    const char* monsters[] = {"orc", "wolf", "orc-shaman", "troll", "orc-berserker"};
    // Each of the five types comes twice, in rows of four. Monster 9, for example, is an
    // orc-berserker at (17, 14).
    for (int i = 0; i < 10; ++i)
        partida.add_monster(monsters[i % 5],
                            Vector2(16.0f + float(i % 4), 10.0f + float(i / 4) * 2));

    auto* gs = h.root()->make_child<view::GameScene>();
    view::GameSceneOpts opts;
    opts.map_name = "teste_floresta";
    opts.player_name = "Aldric";
    opts.nuvens = true;
    gs->setup(partida, opts);
    ASSERT_FALSE(gs->map_view->sintetico()) << "the shipped map was drawn";
    const int64_t me = gs->player_id();
    EXPECT_EQ(me, w.players()[0]->id);
    EXPECT_EQ(gs->view_of(me)->display_name, "Aldric");
    // The script is asked for tick + 1, the tick about to run, not the one already done.
    gs->set_input_provider(
        [&] { return support::PartidaRoteirizada::roteiro(w, *w.get_entity(me), w.tick + 1); });

    // Every cast, by class and kind; every kind of event seen.
    std::map<std::string, std::set<std::string>> kinds;
    std::set<std::string> seen;
    int64_t events = 0;
    gs->event.connect([&](const sim::SimEvent& ev) {
        ++events;
        seen.insert(ev.get_string("t"));
        // Counted and noted above first; only casts with a non-zero skill go on to the class
        // table.
        if (ev.get_string("t") != "cast" || ev.get_int("skill") == 0) return;
        // The source may no longer be in the world, hence the null test, and monsters cast as
        // well.
        if (const sim::Entity* src = w.get_entity(ev.get_int("src")); src && src->is_player())
            kinds[src->type].insert(ev.get_string("kind"));
    });
    int player_changes = 0;
    gs->player_changed.connect([&](const sim::Entity&) { ++player_changes; });

    Image mid;
    int most_effects = 0, most_numbers = 0, number_probes = 0, numbers_seen = 0;
    for (int frame = 0; frame < 300 && w.tick < 600; ++frame) {
        h.step(0.1);
        // Effects and numbers are short-lived, so the peak over the fight is kept rather than the
        // count at the end.
        most_effects = std::max(most_effects, gs->fx->effects_shown() + gs->fx->particles_shown());
        most_numbers = std::max(most_numbers, gs->numbers->shown());
        if (w.tick == 300) mid = render();
        // Samples frames 10, 60, 110 and so on, six at most in 300 frames, because each probe
        // costs up to two full renders.
        if (frame % 50 != 10 || gs->numbers->shown() == 0) continue;
        // A fresh floating text is drawn where it floats: the picture there
        // changes when the texts are hidden.
        const Image img = w.tick == 300 ? mid : render();
        gs->numbers->hide();
        const Image bare = render();
        gs->numbers->show();
        for (const view::DamageNumbers::Entry& e : gs->numbers->entries()) {
            if (!e.taken || e.age > 0.3) continue;
            const auto look = view::DamageNumbers::look(e.age, e.size);
            const Vector2 at = gs->global_transform().xform(e.pos - Vector2(0, look.rise));
            // The margin of 40 pixels keeps the box compared below, which reaches 30 pixels from
            // the point, inside the image.
            if (at.x < 40 || at.y < 40 || at.x > W - 40 || at.y > H - 40) continue;
            int changed = 0;
            for (int y = int(at.y) - 30; y < int(at.y) + 10; ++y)
                for (int x = int(at.x) - 30; x < int(at.x) + 30; ++x)
                    changed += img.get_rgba(x, y) != bare.get_rgba(x, y);
            ++number_probes;
            // Over 20 changed pixels out of the 60 by 40 box count as a visible number.
            numbers_seen += changed > 20;
            // One number per sampled frame is enough.
            break;
        }
    }
    EXPECT_GT(most_effects, 0);
    EXPECT_GT(most_numbers, 0);
    EXPECT_GT(number_probes, 2);
    EXPECT_EQ(numbers_seen, number_probes);
    // 300 frames of 0.1 s make 30 s, or 600 ticks at 20 a second. The exact counts below depend on
    // this, so a mismatch stops the test here.
    ASSERT_EQ(w.tick, 600);
    EXPECT_EQ(gs->ticks(), 600);
    EXPECT_EQ(player_changes, 600);
    EXPECT_GT(events, 600);
    for (const char* t : {"dano", "cast", "morte"}) EXPECT_TRUE(seen.count(t)) << t;

    // Every kind of skill the classes have was cast.
    std::set<std::string> all;
    for (const auto& [cls, ks] : kinds) all.insert(ks.begin(), ks.end());
    for (const char* k : {"spin", "dash", "warcry", "pull", "wave", "burst", "pierce", "single",
                          "rain", "heal", "freeze"})
        EXPECT_TRUE(all.count(k)) << k;
    // The players' classes all differ, so four keys mean that each of them cast something.
    EXPECT_EQ(kinds.size(), 4u) << "all four players cast";

    // The picture: the map under the whole screen.
    h.step(0.05);
    Image img = render();
    ASSERT_FALSE(img.empty());
    std::filesystem::create_directories(support::shots_dir());
    img.save_png((support::shots_dir() / "match_view.png").string());
    if (!mid.empty()) mid.save_png((support::shots_dir() / "match_view_mid.png").string());
    int black = 0;
    // The shift drops the alpha byte. A pixel the map left uncovered keeps the opaque black of the
    // clear, 0x000000FF, which becomes 0 and is counted.
    for (int y = 0; y < H; y += 16)
        for (int x = 0; x < W; x += 16) black += (img.get_rgba(x, y) >> 8) == 0;
    EXPECT_EQ(black, 0);

    // The local player's bar above its head, where the camera put it.
    view::ActorView* pv = gs->view_of(me);
    ASSERT_NE(pv, nullptr);
    // The bar is looked for only while the player is not dying.
    if (!pv->dying) {
        const Vector2 at = pv->global_position();
        const int top = int(std::lround(at.y + pv->bar_line())) - 6;
        int outline = 0;
        // Probes four rows of 11 points around the expected height, so a small rounding difference
        // does not matter; more than 3 of the 44 must have the outline's colour.
        for (int dy = -3; dy <= 0; ++dy)
            for (int dx = -20; dx <= 20; dx += 4)
                outline += is(img, int(at.x) + dx, top + dy, view::ActorBar::OUTLINE);
        EXPECT_GT(outline, 3) << "bar outline over the player at " << at.x << "," << at.y;
    }
    // The camera shows the player: on screen, and centred unless at the map's edge.
    const Vector2 at = pv->global_position();
    EXPECT_GE(at.x, 0.0f);
    EXPECT_LE(at.x, float(W));
    EXPECT_GE(at.y, 0.0f);
    EXPECT_LE(at.y, float(H));

    // Light mode takes the clouds and the baked shadows off: the picture brightens.
    long before = 0, after = 0;
    // No step is taken between the two pictures, so the change of mode alone accounts for the
    // difference in brightness.
    gs->set_leve(true);
    Image light = render();
    for (int y = 0; y < H; y += 4)
        for (int x = 0; x < W; x += 4) {
            before += luma(img, x, y);
            after += luma(light, x, y);
        }
    EXPECT_GT(after, before);

    // The message is evaluated only on failure, so `front()` is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}
