// A busy moment of a fight drawn through the event dispatch on the software
// renderer: pixel probes, and a screenshot for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "actor_fixture.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/corpos_layer.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/event_dispatch.hpp"
#include "game/view/telegraph_view.hpp"
#include "support/shots.hpp"
#include "view_fixture.hpp"

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Image;
using engine::Vector2;
using sim::SimEvent;
using view::ActorView;

namespace {

constexpr int W = 1280, H = 720;

// Channel 0 is the top byte, so red, green, blue and alpha are 0 to 3. For 0x3C5C2EFF and i = 1
// the shift is 16, which leaves 0x5C.
int channel(uint32_t rgba, int i) {
    return int((rgba >> (24 - 8 * i)) & 0xFF);
}

// How many pixels of a region differ from the bare ground by more than a little.
int changed(const Image& a, const Image& b, int x0, int y0, int w, int h) {
    // Sums the absolute differences of red, green and blue and ignores alpha. A pixel counts when
    // the sum exceeds 40: differences of 20, 15 and 5 add up to exactly 40 and do not count, which
    // keeps slight shading out of the total.
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t p = a.get_rgba(x, y), q = b.get_rgba(x, y);
            int d = 0;
            for (int i = 0; i < 3; ++i) d += std::abs(channel(p, i) - channel(q, i));
            n += d > 40;
        }
    return n;
}

}  // namespace

// Draws the node tree into memory, so the pixels can be compared without a window.
class EventVisualsShot : public view_test::ActorTest {
  protected:
    void SetUp() override { fx::FxDb::recarregar(); }  // the shipped table and sheets

    // A new renderer for each call, cleared to black, so nothing from an earlier picture can leak
    // into the next. Without a renderer it records a failure and returns an empty image instead of
    // dereferencing null.
    Image render() {
        auto r = engine::Renderer::create_software(W, H);
        EXPECT_NE(r, nullptr);
        if (!r) return Image();
        r->clear(Color(0, 0, 0, 1));
        h.tree().draw(*r);
        return r->read_pixels();
    }
};

// Sends one crowded tick through the dispatch, advances a third of a second, then checks both the
// state of the layers and regions of the picture.
TEST_F(EventVisualsShot, SeveralKindsAtOnce) {
    engine::Node* root = h.root();
    root->make_child<view_test::Ground>(Vector2(W, H), Color(0.24f, 0.36f, 0.18f, 1), true);
    // Taken while the ground is the only thing added; the later probes measure change against this
    // picture, so adding another node above this line would hide it from them.
    const Image bare = render();
    auto* tele = root->make_child<view::TelegraphView>();
    auto* corpos = root->make_child<view::CorposLayer>();
    auto* world_node = root->make_child<engine::CanvasItem>("World");
    world_node->set_y_sort_enabled(true);
    auto* fxl = root->make_child<fx::FxLayer>();
    auto* nums = root->make_child<view::DamageNumbers>();
    nums->seed(3);

    struct Who {
        const char* kind;
        const char* type;
        Vector2 pos;
        const char* name;
        Dictionary look;
    };
    const Dictionary warrior{{"o", "warrior"}, {"s", 0}, {"c", Array{78, 88, 95, 114}}};
    const Dictionary mage{{"o", "mage"}, {"s", 1}, {"c", Array{94, 79, 85, 114}}};
    // The order fixes the ids: entities are created in this order and the events below address
    // them as 1 to 7. Inserting a row in the middle would send events to the wrong actors.
    const Who cast[] = {
        {"player", "knight", {8.0f, 6.4f}, "Aldo", warrior},  // 1, the local player
        {"player", "sorcerer", {3.6f, 4.6f}, "Lia", mage},    // 2
        {"boss", "orc-warlord", {11.4f, 5.4f}, "", {}},       // 3
        {"monster", "goblin", {15.6f, 2.6f}, "", {}},         // 4
        {"monster", "orc", {17.0f, 6.2f}, "", {}},            // 5
        {"monster", "wolf", {5.2f, 9.0f}, "", {}},            // 6
        {"monster", "orc", {14.0f, 9.4f}, "", {}},            // 7, about to fall
    };
    std::map<int64_t, ActorView*> views;
    for (const Who& w : cast) {
        sim::Entity* e =
            entity(w.kind, w.type, w.pos, 80, std::string(w.kind) == "boss" ? 900 : 100);
        auto* v = world_node->make_child<ActorView>();
        v->setup(*e, w.name, w.look);
        // Keyed by entity id, which is how the dispatch asks for a view through actor_view.
        views[e->id] = v;
    }

    std::vector<std::pair<float, float>> shakes;
    view::EventDispatchCtx ctx;
    ctx.fx = fxl;
    ctx.numbers = nums;
    ctx.telegraphs = tele;
    ctx.corpos = corpos;
    ctx.actor_view = [&](int64_t id) -> ActorView* {
        // An id without a view answers null instead of adding an empty entry, as the map's index
        // operator would.
        auto it = views.find(id);
        return it == views.end() ? nullptr : it->second;
    };
    ctx.shake = [&](float a, float s) { shakes.emplace_back(a, s); };
    ctx.sim = &world;
    ctx.local_id = [] { return int64_t(1); };
    view::EventDispatch dispatch(ctx);

    const Dictionary spin_fx{{"area", 10}, {"cor", "#ffd36a"}};
    const Dictionary chain_fx{{"cor", "#a0d8ff"}, {"part_hit", "raios"}};
    const Dictionary rain_fx{{"missile", 3}, {"hit", 40}, {"cor", "lightskyblue"}};
    // Every event of the scene falls in the same tick. Positions are in tiles and repeat those of
    // the actors they concern, so effects and numbers land on the figures.
    const std::vector<SimEvent> tick = {
        SimEvent{{"t", "telegraph"},
                 {"kind", "circle"},
                 {"src", 3},
                 {"pos", Vector2(11.4f, 6.0f)},
                 {"radius", 2.0},
                 {"time", 1.2}},
        SimEvent{{"t", "cast"},
                 {"src", 1},
                 {"skill", 2},
                 {"kind", "spin"},
                 {"alcance", 1.6},
                 {"arco", 360.0},
                 {"pos", Vector2(8.0f, 6.4f)},
                 {"dir", Vector2(1, 0)},
                 {"fx", spin_fx}},
        SimEvent{{"t", "dano"},
                 {"src", 1},
                 {"alvo", 3},
                 {"valor", 148},
                 {"crit", true},
                 {"pos", Vector2(11.4f, 5.4f)}},
        SimEvent{{"t", "cast"},
                 {"src", 2},
                 {"skill", 1},
                 {"kind", "chain"},
                 {"magia", "raio"},
                 {"forma", "chain"},
                 {"alcance", 6.0},
                 {"pos", Vector2(3.6f, 4.6f)},
                 {"dir", Vector2(1, 0)},
                 {"fx", chain_fx}},
        SimEvent{{"t", "corrente"},
                 {"src", 2},
                 {"de", Vector2(3.6f, 4.6f)},
                 {"para", Vector2(5.2f, 9.0f)},
                 {"i", 1},
                 {"dist0", 1.0}},
        SimEvent{{"t", "corrente"},
                 {"src", 2},
                 {"de", Vector2(5.2f, 9.0f)},
                 {"para", Vector2(8.0f, 9.6f)},
                 {"i", 2},
                 {"dist0", 1.0}},
        SimEvent{{"t", "dano"},
                 {"src", 2},
                 {"alvo", 6},
                 {"valor", 31},
                 {"cadeia", 1},
                 {"pos", Vector2(5.2f, 9.0f)}},
        SimEvent{{"t", "pulso"},
                 {"src", 4},
                 {"zona", "rain"},
                 {"pos", Vector2(15.6f, 3.0f)},
                 {"radius", 1.4},
                 {"i", 1},
                 {"fx", rain_fx}},
        SimEvent{{"t", "morte"},
                 {"alvo", 7},
                 {"tipo", "orc"},
                 {"kind", "monster"},
                 {"pos", Vector2(14.0f, 9.4f)}},
        SimEvent{{"t", "loot"},
                 {"pos", Vector2(14.0f, 9.4f)},
                 {"ouro", 12},
                 {"itens", Array{"Machado"}}},
        SimEvent{{"t", "levelup"}, {"alvo", 1}, {"nivel", 5}, {"pos", Vector2(8.0f, 6.4f)}},
        SimEvent{{"t", "twist"},
                 {"nome", "estilhaco"},
                 {"pos", Vector2(17.0f, 6.2f)},
                 {"para", Vector2(17.0f, 6.2f)}},
        SimEvent{{"t", "cura"}, {"alvo", 2}, {"valor", 25}, {"pos", Vector2(3.6f, 4.6f)}},
        SimEvent{{"t", "projetil"},
                 {"id", 5},
                 {"pos", Vector2(15.8f, 6.3f)},
                 {"dir", Vector2(-1, 0)},
                 {"speed", 0.0}},
    };
    // The rectangle reaches 640 pixels, or 10 tiles, beyond the screen on every side: 1280 + 1280
    // wide starting at -640 ends at 1920.
    dispatch.begin_tick(engine::Rect2{Vector2(-640, -640), Vector2(W + 1280, H + 1280)});
    // Each kind used here must be recognised; the event's type is printed when one is not.
    for (const SimEvent& ev : tick) EXPECT_TRUE(dispatch.handle(ev)) << ev.get_string("t");
    // The tick closes before any frame runs, so whatever the events queued has to survive the end
    // of the tick.
    dispatch.end_tick();

    // Twenty frames of 1/60 s make about 0.33 s. That must be long enough for the delayed chain
    // hit to show its number and short enough for the texts and the warning to be still there.
    for (int i = 0; i < 20; ++i) {
        const double dt = 1.0 / 60.0;
        // The dispatch runs first in each frame, so an effect whose delay ends now already exists
        // when the layers advance.
        dispatch.frame(dt);
        for (auto& [id, v] : views) v->frame_update(1.0, dt);
        fxl->advance(dt);
        nums->advance(dt);
        tele->advance(dt);
        h.step(dt);
    }
    const Image img = render();
    const std::filesystem::path dir = support::shots_dir();
    // Creates the missing parent directories too, and does nothing when the directory is already
    // there.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "event_visuals.png").string()));

    // What a player sees: the texts, the corpse, the warning, the spin's area.
    EXPECT_EQ(corpos->total(), 1);
    EXPECT_EQ(tele->shown(), 1);
    std::vector<std::string> texts;
    // The entries are reusable slots; one not taken may hold no current text, so it is skipped.
    for (const auto& e : nums->entries())
        if (e.taken) texts.push_back(e.text);
    // "148!" carries the mark of a critical hit, and the loot's gold and item are joined in one
    // text. "31" belongs to the chain hit, which shows up later than its event.
    for (const char* want : {"148!", "31", "+25", "NIVEL 5!", "12 ouro, Machado"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    // Tile (8, 6) is pixel (512, 384), so the square runs from (402, 274) to (622, 494) and takes
    // in the player at (8, 6.4).
    EXPECT_GT(changed(img, bare, 8 * 64 - 110, 6 * 64 - 110, 220, 220), 2000);  // spin and level-up
    // The loot lies at pixel (896, 601). The box starts 90 pixels higher and is 60 tall, so it
    // covers the area above the corpse where the text floats, not the corpse itself.
    EXPECT_GT(changed(img, bare, int(14.0f * 64) - 60, int(9.4f * 64) - 90, 120, 60), 200);  // loot
    // A 200-pixel square centred on the pulse at (15.6, 3.0), which is pixel (998, 192).
    EXPECT_GT(changed(img, bare, int(15.6f * 64) - 100, int(3.0f * 64) - 100, 200, 200),
              300);  // rain
    // The far corner is bare ground.
    EXPECT_EQ(changed(img, bare, W - 60, H - 60, 50, 50), 0);
}
