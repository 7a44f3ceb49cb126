#include "game/view/actor_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actor_fixture.hpp"
#include "engine/core/utf8.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/label.hpp"
#include "game/view/actor_bar.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/ui_kit.hpp"
#include "view_fixture.hpp"

using engine::Color;
using engine::Dictionary;
using engine::DrawKind;
using engine::Vector2;
using view::ActorBar;
using view::ActorView;
using view_test::of_kind;

namespace {

bool near(Color a, Color b, float eps = 0.01f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
           std::fabs(a.a - b.a) < eps;
}

// The fill texts of a draw list, in order.
std::vector<std::string> texts(const engine::DrawList& l) {
    std::vector<std::string> out;
    for (const engine::DrawCommand* c : of_kind(l, DrawKind::TEXT))
        if (c->part == engine::TextPart::FILL) out.push_back(c->text);
    return out;
}

const Dictionary WARRIOR{{"o", "warrior"}, {"s", 0}};

}  // namespace

class ActorViewTest : public view_test::ActorTest {};

TEST_F(ActorViewTest, SetupGeometryByKind) {
    const auto orc = *ActorView::creature("orc");
    const auto lord = *ActorView::creature("orc-warlord");
    struct Case {
        const char* kind;
        const char* type;
        const char* name;
        float k;
        float bar_line;  // NAN: the outfit rule, checked below
        float width;
        Color fill;
        const char* shown;
        int name_size;
        Color name_color;
        bool sheet;
    } cases[] = {
        {"monster", "orc", "", 2.0f, float(-orc.ay + 10 + orc.used.position.y) * 2.0f, 68.0f,
         ui::rgb(0xc0392b), "Orc", 16, ui::rgb(0xf2e6c8), true},
        {"boss", "orc-warlord", "", 3.0f, float(-lord.ay + 10 + lord.used.position.y) * 3.0f, 90.0f,
         ui::rgb(0xe0a020), "Senhor da Guerra Orc", 20, ui::rgb(0xf0d488), true},
        {"ally", "skeleton", "", 2.0f, NAN, 68.0f, ui::rgb(0x3fae4a), "Esqueleto", 16,
         ui::rgb(0xf2e6c8), true},
        // No sheet entry: the type as name, the default bar line, no body.
        {"monster", "no-such-beast", "", 2.0f, -48.0f, 68.0f, ui::rgb(0xc0392b), "no-such-beast",
         16, ui::rgb(0xf2e6c8), false},
        // A given name wins over the sheet's.
        {"player", "knight", "Aldo", 2.0f, NAN, 68.0f, ui::rgb(0x3fae4a), "Aldo", 16,
         ui::rgb(0xf2e6c8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.type);
        sim::Entity* e = entity(c.kind, c.type, {3, 4}, 50, 100);
        e->slow_tk = 10;  // a boss shows no "LENTO"
        ActorView* v = view_of(*e, c.name);
        v->tick_update(*e);
        EXPECT_EQ(v->k(), c.k);
        if (!std::isnan(c.bar_line)) {
            EXPECT_FLOAT_EQ(v->bar_line(), c.bar_line);
        }
        if (std::string(c.type) == "skeleton") {
            const auto sk = *ActorView::creature("skeleton");
            EXPECT_FLOAT_EQ(v->bar_line(), float(-sk.ay + 10 + sk.used.position.y) * 2.0f);
        }
        EXPECT_FLOAT_EQ(v->head_y, v->bar_line() - 14.0f);
        EXPECT_EQ(v->bar()->position(), Vector2(0, v->bar_line() - 6.0f));
        EXPECT_EQ(v->position(), Vector2(3 * 64, 4 * 64));
        EXPECT_EQ(v->display_name, c.shown);
        EXPECT_EQ(v->body()->scale(), Vector2(c.k, c.k));
        EXPECT_EQ(v->body()->texture() != nullptr, c.sheet);
        if (c.sheet) {
            EXPECT_EQ(v->body()->offset(), Vector2(float(-v->info->ax), float(-v->info->ay) + 10));
        }

        const ActorBar::Look& l = v->bar()->look();
        EXPECT_EQ(l.width, c.width);
        EXPECT_TRUE(near(l.fill_color, c.fill));
        EXPECT_EQ(l.name_size, c.name_size);
        EXPECT_TRUE(near(l.name_color, c.name_color));
        // The bar: outline, background, half a fill, its stripe; the name; "LENTO".
        const engine::DrawList& bar = drawn(*v->bar());
        auto rects = of_kind(bar, DrawKind::RECT);
        ASSERT_EQ(rects.size(), 4u);
        EXPECT_EQ(rects[0]->rect.size, Vector2(c.width + 4, 11));
        EXPECT_EQ(rects[1]->rect.size, Vector2(c.width, 7));
        EXPECT_FLOAT_EQ(rects[2]->rect.size.x, c.width * 0.5f);
        EXPECT_EQ(rects[2]->rect.position.x, -c.width * 0.5f);
        EXPECT_TRUE(near(rects[2]->color, c.fill));
        EXPECT_EQ(rects[3]->rect.size, Vector2(c.width * 0.5f, 2));
        const bool boss = std::string(c.kind) == "boss";
        std::vector<std::string> want{c.shown};
        if (!boss) want.push_back("LENTO");
        EXPECT_EQ(texts(bar), want);
        EXPECT_EQ(bar.commands().size() > 0, true);
        EXPECT_EQ(v->bar()->z_index(), ActorBar::DRAW_Z);
        EXPECT_FALSE(v->bar()->z_as_relative());

        // The placeholder disc only without a sheet entry (or an outfit).
        const engine::DrawList& own = drawn(*v);
        bool disc = false;
        for (const engine::DrawCommand* d : of_kind(own, DrawKind::CIRCLE))
            disc = disc || near(d->color, ActorView::PLACEHOLDER);
        EXPECT_EQ(disc, c.sheet == false);
        v->queue_free();
    }
}

TEST_F(ActorViewTest, PlayersWithALookWearTheirOutfit) {
    sim::Entity* e = entity("player", "knight");
    ActorView* v = view_of(*e, "Aldo", WARRIOR);
    ASSERT_NE(v->roupa(), nullptr);
    EXPECT_EQ(v->roupa()->name(), "Roupa");
    EXPECT_FALSE(v->body()->is_visible());
    EXPECT_EQ(v->roupa()->position(), Vector2(0, 20));
    EXPECT_EQ(v->roupa()->scale(), Vector2(2, 2));
    const float h = v->roupa()->height_px();
    EXPECT_FLOAT_EQ(v->bar_line(), -(h - 4) * 2 + 20);
    EXPECT_EQ(v->sombra_fontes(), v->roupa()->sombra_fontes());
    EXPECT_FALSE(v->sombra_fontes().empty());
    // Facing and walking reach the outfit.
    e->pos = e->pos + Vector2(0.2f, 0);
    v->tick_update(*e);
    v->frame_update(0.5, 1.0 / 60);
    EXPECT_EQ(v->roupa()->dir(), ActorView::DIR_E);
    EXPECT_TRUE(v->roupa()->is_walking());
    // No placeholder under an outfit.
    for (const engine::DrawCommand* d : of_kind(drawn(*v), DrawKind::CIRCLE))
        EXPECT_FALSE(near(d->color, ActorView::PLACEHOLDER));

    // Mounting changes the height: the bar line and the texts over the head follow.
    const auto mounts = ui::OutfitView::mounts();
    ASSERT_FALSE(mounts.empty());
    Dictionary riding = WARRIOR;
    riding.set("m", mounts.front());
    riding.set("r", 1);
    v->elev_alvo = 4;
    v->frame_update(1, 1.0);  // fully lifted
    v->set_look(riding);
    ASSERT_TRUE(v->roupa()->is_riding());
    const float hr = v->roupa()->height_px();
    EXPECT_FLOAT_EQ(v->bar_line(), -(hr - 4) * 2 + 20);
    EXPECT_FLOAT_EQ(v->head_y, v->bar_line() - 14);
    EXPECT_EQ(v->bar()->position(), Vector2(0, v->bar_line() - 6 - 4 * 2));

    // A monster ignores a look.
    sim::Entity* m = entity("monster", "orc");
    ActorView* mv = view_of(*m, "", WARRIOR);
    EXPECT_EQ(mv->roupa(), nullptr);
    mv->set_look(WARRIOR);
    EXPECT_EQ(mv->roupa(), nullptr);
    EXPECT_TRUE(mv->body()->is_visible());
}

TEST_F(ActorViewTest, FacingRules) {
    using V = Vector2;
    const int S = ActorView::DIR_S, N = ActorView::DIR_N, E = ActorView::DIR_E,
              W = ActorView::DIR_W;
    struct Of {
        V d;
        int dir;
    } of[] = {
        {{1, 0}, E},     {{-1, 0}, W},      {{0, 1}, S},       {{0, -1}, N},
        {{1, 1}, E},     {{-1, -1}, W},     {{1, 0.31f}, E},   {{0.29f, 1}, S},
        {{0.31f, 1}, E}, {{-0.31f, -1}, W}, {{-0.29f, -1}, N}, {{0, 0}, N},
    };
    for (const Of& c : of) EXPECT_EQ(ActorView::dir_of(c.d), c.dir) << c.d.x << "," << c.d.y;
    struct Walk {
        V d;
        int current, dir;
    } walk[] = {
        // Exactly 45 degrees down and right: S and E stay, N and W turn east.
        {{1, 1}, S, S},
        {{1, 1}, E, E},
        {{1, 1}, N, E},
        {{1, 1}, W, E},
        // Steep and flat steps take their axis whatever the facing.
        {{1, 1.7f}, E, S},
        {{-1.7f, 1}, S, W},
        {{0.5f, -1}, S, N},     // in the band, disagreeing, |dy| > |dx|
        {{0.00005f, 0}, W, W},  // no motion: the facing stays
    };
    for (const Walk& c : walk)
        EXPECT_EQ(ActorView::dir_walk(c.d, c.current), c.dir)
            << c.d.x << "," << c.d.y << " from " << c.current;
}

TEST_F(ActorViewTest, TicksTrackHealthSlownessMovesAndAttacks) {
    sim::Entity* e = entity("monster", "orc", {5, 5}, 100, 100);
    e->facing = {0, 1};
    ActorView* v = view_of(*e);
    EXPECT_EQ(v->dir, ActorView::DIR_S);
    drawn(*v->bar());
    // A tiny health change is not worth a redraw; a real one is.
    e->hp = 99.995;
    v->tick_update(*e);
    EXPECT_FALSE(v->bar()->needs_redraw());
    e->hp = 40;
    v->tick_update(*e);
    EXPECT_EQ(v->hp, 40);
    EXPECT_FLOAT_EQ(v->bar()->look().fill, 0.4f);
    // Slowed: the mark over the name and the cold multiplier.
    e->slow_pct = 0.3;
    v->tick_update(*e);
    EXPECT_TRUE(v->slow);
    EXPECT_TRUE(v->bar()->look().lento);
    v->frame_update(0, 1.0 / 60);
    EXPECT_TRUE(near(v->body()->modulate(), ActorView::SLOW));
    e->slow_pct = 0;
    v->tick_update(*e);
    v->frame_update(0, 1.0 / 60);
    EXPECT_FALSE(v->bar()->look().lento);
    EXPECT_TRUE(near(v->body()->modulate(), Color(1, 1, 1, 1)));

    // A step west: the walk pose, walking rows of the sheet at 11 frames a second.
    e->pos = e->pos + Vector2(-0.1f, 0);
    v->tick_update(*e);
    EXPECT_EQ(v->dir, ActorView::DIR_W);
    EXPECT_DOUBLE_EQ(v->move_t, ActorView::MOVE_HOLD);
    v->frame_update(0.5, 0.1);
    const float fw = float(v->info->fw), fh = float(v->info->fh);
    EXPECT_EQ(v->body()->region().position, Vector2(std::floor(v->anim_t * 11) * fw, 7 * fh));
    // Standing again after the hold: the facing vector decides, idle rows at 8 a second.
    v->frame_update(1, 0.1);
    e->facing = {0, -1};
    v->tick_update(*e);
    v->frame_update(0, 0.0);
    EXPECT_EQ(v->dir, ActorView::DIR_N);
    EXPECT_EQ(v->body()->region().position.y, 1 * fh);
    EXPECT_EQ(v->body()->region().position.x,
              float(int(std::floor(v->anim_t * 8)) % v->info->idle) * fw);

    // An attack turns the view toward its target and holds it while moving.
    v->attack_pulse({1, 0});
    EXPECT_EQ(v->dir, ActorView::DIR_E);
    e->facing = {1, 0.1f};
    e->pos = e->pos + Vector2(0, 0.1f);  // stepping south while attacking east
    v->tick_update(*e);
    EXPECT_EQ(v->dir, ActorView::DIR_E);
    // A zero direction keeps the facing.
    v->attack_pulse({0, 0});
    EXPECT_EQ(v->dir, ActorView::DIR_E);
}

TEST_F(ActorViewTest, StatusTints) {
    using D = Dictionary;
    struct Case {
        std::vector<D> status;
        int64_t sleep, stun;
        Color tint;
    } cases[] = {
        {{}, 0, 0, {1, 1, 1, 1}},
        {{}, 0, 5, {1, 1, 1, 1}},  // a stun has no colour
        {{D{{"t", "dot"}, {"elem", "fogo"}}}, 0, 0, {1.0f, 0.65f, 0.45f, 1}},
        {{D{{"t", "dot"}, {"elem", "terra"}}}, 0, 0, {0.65f, 1.0f, 0.6f, 1}},
        {{D{{"t", "dot"}, {"elem", "fisico"}}}, 0, 0, {1.0f, 0.55f, 0.55f, 1}},
        {{D{{"t", "dot"}, {"elem", "gelo"}}}, 0, 0, {0.85f, 0.7f, 1.0f, 1}},
        {{D{{"t", "freeze"}}}, 0, 0, {0.6f, 0.85f, 1.0f, 1}},
        {{D{{"t", "curse"}}}, 0, 0, {0.82f, 0.65f, 1.0f, 1}},
        {{D{{"t", "slow"}}}, 0, 0, {0.85f, 0.925f, 1.0f, 1}},
        // A later entry replaces an earlier one; slow blends what is there.
        {{D{{"t", "curse"}}, D{{"t", "freeze"}}}, 0, 0, {0.6f, 0.85f, 1.0f, 1}},
        {{D{{"t", "freeze"}}, D{{"t", "slow"}}}, 0, 0, {0.65f, 0.85f, 1.0f, 1}},
        {{D{{"t", "freeze"}}, D{{"t", "shield"}}}, 0, 0, {0.6f, 0.85f, 1.0f, 1}},
        // Sleep wins over everything.
        {{D{{"t", "freeze"}}}, 3, 0, {0.65f, 0.65f, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        sim::Entity e;
        e.status = c.status;
        e.sleep_tk = c.sleep;
        e.stun_tk = c.stun;
        Color t = ActorView::status_tint(e);
        EXPECT_TRUE(near(t, c.tint))
            << c.status.size() << " statuses: " << t.r << " " << t.g << " " << t.b;
    }
    // On the body as its own multiplier; an outfit actor shows none.
    sim::Entity* m = entity("monster", "orc");
    ActorView* v = view_of(*m);
    m->status = {Dictionary{{"t", "freeze"}}};
    v->tick_update(*m);
    EXPECT_TRUE(near(v->body()->self_modulate(), {0.6f, 0.85f, 1.0f, 1}));
    EXPECT_TRUE(near(v->body()->modulate(), {1, 1, 1, 1}));
    sim::Entity* p = entity("player", "knight");
    ActorView* pv = view_of(*p, "", WARRIOR);
    p->status = {Dictionary{{"t", "freeze"}}};
    pv->tick_update(*p);
    EXPECT_TRUE(near(pv->roupa()->self_modulate(), {1, 1, 1, 1}));
}

TEST_F(ActorViewTest, HurtFlashBrightensThenFadesToTheBase) {
    sim::Entity* e = entity("monster", "orc");
    ActorView* v = view_of(*e);
    v->frame_update(0, 1.0 / 60);
    v->hit_flash();
    EXPECT_TRUE(v->bar()->needs_redraw());
    v->frame_update(0, 0.05);
    EXPECT_TRUE(near(v->body()->modulate(), ActorView::FLASH));
    v->frame_update(0, 0.05);
    EXPECT_TRUE(near(v->body()->modulate(), ActorView::FLASH));
    v->frame_update(0, 0.05);  // 0.15 s: over
    EXPECT_DOUBLE_EQ(v->flash, 0.0);
    EXPECT_TRUE(near(v->body()->modulate(), Color(1, 1, 1, 1)));
}

TEST_F(ActorViewTest, SmoothingGlidesOverSnapsAndJumpsOverTeleports) {
    sim::Entity* e = entity("monster", "orc", {5, 5});
    ActorView* v = view_of(*e);
    const double dt = 1.0 / 60;
    v->frame_update(0, dt);
    EXPECT_EQ(v->position(), Vector2(320, 320));

    // A 50-pixel snap is drawn at the old place, then glides in.
    e->pos = {5 + 50.0f / 64, 5};
    v->snap(*e);
    v->frame_update(0, dt);
    const float start = v->correction().x;
    EXPECT_NEAR(start, -50.0f * std::exp(-dt / 0.09), 0.01);
    EXPECT_NEAR(v->position().x, 370 + start, 0.01);
    // Shrinking by e every 0.09 s.
    double t = 0;
    while (t < 0.09 - 1e-9) {
        v->frame_update(0, 0.01);
        t += 0.01;
    }
    EXPECT_NEAR(v->correction().x, start / std::exp(1.0), 0.05);
    // Gone once below 0.2 pixels, then exactly on the target.
    for (int i = 0; i < 60 && v->correction().x != 0.0f; ++i) {
        EXPECT_LT(v->correction().x, -0.19f);
        v->frame_update(0, dt);
    }
    EXPECT_EQ(v->correction(), Vector2());
    EXPECT_EQ(v->position(), Vector2(370, 320));

    // 150 pixels: a jump.
    e->pos = {5 + 220.0f / 64, 5};
    v->snap(*e);
    v->frame_update(0, dt);
    EXPECT_EQ(v->correction(), Vector2());
    EXPECT_EQ(v->position(), Vector2(540, 320));
    // Four pixels: below the threshold, taken as it comes.
    e->pos = e->pos + Vector2(4.0f / 64, 0);
    v->snap(*e);
    v->frame_update(0, dt);
    EXPECT_EQ(v->correction(), Vector2());

    // Steady walking across tick boundaries needs no correction.
    for (int tick = 0; tick < 12; ++tick) {
        e->pos = e->pos + Vector2(0.1f, 0.05f);
        v->tick_update(*e);
        for (int f = 0; f < 3; ++f) {
            v->frame_update(f / 3.0, dt);
            EXPECT_EQ(v->correction(), Vector2()) << "tick " << tick << " frame " << f;
        }
    }
}

TEST_F(ActorViewTest, LiftRaisesBodyAndBarButNotTheFoot) {
    sim::Entity* e = entity("monster", "orc");
    ActorView* v = view_of(*e);
    const float bar_y = v->bar()->position().y;
    const Vector2 foot = v->sombra_pe();
    v->elev_alvo = 6;
    v->frame_update(0, 0.05);
    EXPECT_FLOAT_EQ(v->lift(), 3.0f);
    EXPECT_EQ(v->body()->position(), Vector2(0, -6));
    EXPECT_FLOAT_EQ(v->bar()->position().y, bar_y - 6);
    v->frame_update(0, 1.0);
    EXPECT_FLOAT_EQ(v->lift(), 6.0f);
    EXPECT_EQ(v->sombra_pe(), foot);
    EXPECT_EQ(foot, v->global_position() + Vector2(0, 20));
    v->elev_alvo = 0;
    v->frame_update(0, 0.05);
    EXPECT_FLOAT_EQ(v->lift(), 3.0f);
}

TEST_F(ActorViewTest, DeathFadesOrHoldsUntilRevival) {
    sim::Entity* e = entity("monster", "orc");
    ActorView* v = view_of(*e);
    v->set_targeted(true);
    v->falar("Grr!");
    v->die();
    EXPECT_FALSE(v->targeted);
    EXPECT_TRUE(v->dying);
    EXPECT_EQ(v->balao(), nullptr);
    EXPECT_EQ(v->z_index(), -1);
    EXPECT_EQ(v->hp, 0);
    EXPECT_FALSE(v->bar()->is_visible());
    // Ticks are ignored while dying.
    e->pos = {9, 9};
    v->tick_update(*e);
    EXPECT_EQ(v->cur, Vector2(320, 320));
    EXPECT_TRUE(v->frame_update(0, 0.55));
    EXPECT_NEAR(v->modulate().a, 0.5f, 0.01f);
    v->die();  // again: nothing restarts
    EXPECT_NEAR(v->death_t, 0.55, 1e-9);
    EXPECT_TRUE(v->frame_update(0, 0.5));
    EXPECT_FALSE(v->frame_update(0, 0.05));  // 1.1 s: free it
    EXPECT_EQ(v->modulate().a, 0.0f);

    // A player stays dim and reddish until revived.
    sim::Entity* p = entity("player", "knight");
    ActorView* pv = view_of(*p, "", WARRIOR);
    pv->die(true);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(pv->frame_update(0, 0.5));
    EXPECT_TRUE(near(pv->modulate(), ActorView::HELD_DEAD));
    EXPECT_FALSE(pv->roupa()->is_walking());
    p->pos = {7, 8};
    pv->revive(*p);
    EXPECT_FALSE(pv->dying);
    EXPECT_EQ(pv->z_index(), 0);
    EXPECT_TRUE(pv->bar()->is_visible());
    EXPECT_TRUE(near(pv->modulate(), Color(1, 1, 1, 1)));
    EXPECT_EQ(pv->cur, Vector2(7 * 64, 8 * 64));
    EXPECT_EQ(pv->hp, p->hp);
}

TEST_F(ActorViewTest, SleepAndWake) {
    sim::Entity* e = entity("player", "knight");
    ActorView* v = view_of(*e, "", WARRIOR);
    v->falar("Ola");
    v->dormir();
    EXPECT_TRUE(v->dormindo);
    EXPECT_FALSE(v->is_visible());
    EXPECT_EQ(v->balao(), nullptr);
    v->falar("ninguem ouve");  // dropped while asleep
    EXPECT_EQ(v->balao(), nullptr);
    // Woken: shown again and on the entity's current place.
    e->pos = {8, 6};
    v->acordar(e);
    EXPECT_TRUE(v->is_visible());
    EXPECT_EQ(v->cur, Vector2(8 * 64, 6 * 64));
    // Woken for an entity that is gone or dead: no snap.
    v->dormir();
    v->acordar(nullptr);
    EXPECT_FALSE(v->dormindo);
    v->dormir();
    e->alive = false;
    e->pos = {1, 1};
    v->acordar(e);
    EXPECT_EQ(v->cur, Vector2(8 * 64, 6 * 64));
}

TEST_F(ActorViewTest, TargetRingAndOutline) {
    sim::Entity* e = entity("monster", "orc");
    ActorView* v = view_of(*e);
    h.step();
    auto arcs = [&] { return of_kind(drawn(*v), DrawKind::ARC); };
    EXPECT_TRUE(arcs().empty());
    EXPECT_EQ(of_kind(drawn(*v->body()), DrawKind::TEXTURE_RECT).size(), 1u);
    v->set_targeted(true);
    // A black ring under a red one, about the shadow's radius plus 5.
    auto rings = arcs();
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_TRUE(near(rings[0]->color, ActorView::RING_UNDER));
    EXPECT_TRUE(near(rings[1]->color, ActorView::RING));
    const float r = v->shadow_radius() + 5;
    EXPECT_NEAR(rings[1]->rect.size.x, 2 * r + 4, 3);
    EXPECT_NEAR(rings[1]->rect.size.y, (2 * r + 4) * ActorView::SHADOW_SQUASH, 3);
    // The body drawn with its outline: eight silhouettes and the frame.
    auto quads = of_kind(drawn(*v->body()), DrawKind::TEXTURE_RECT);
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_EQ(quads.back()->texture, v->body()->texture());
    EXPECT_NE(quads.front()->texture, v->body()->texture());
    v->set_targeted(false);
    EXPECT_TRUE(arcs().empty());
    EXPECT_EQ(of_kind(drawn(*v->body()), DrawKind::TEXTURE_RECT).size(), 1u);
}

TEST_F(ActorViewTest, GroundShadowAndShadowSources) {
    sim::Entity* e = entity("monster", "orc");
    ActorView* v = view_of(*e);
    // One picture of the three squashed discs, centred 7 * k below the position.
    auto quads = of_kind(drawn(*v), DrawKind::TEXTURE_RECT);
    ASSERT_EQ(quads.size(), 1u);
    const float r = 12 * 2;
    const engine::Rect2 at = quads[0]->rect;
    EXPECT_NEAR(at.size.x, 2 * r * 1.25f + 2, 1.0f);  // a pixel of margin each side
    EXPECT_NEAR(at.size.y, 2 * r * 1.25f * 0.42f + 2, 1.0f);
    EXPECT_NEAR(at.position.x + at.size.x / 2, 0, 0.01f);
    EXPECT_NEAR(at.position.y + at.size.y / 2, 14, 0.01f);
    // Its alpha is what the discs drawn one over another give: all three at the
    // middle, two, one, none beyond the widest.
    const engine::Image* img = quads[0]->texture->image();
    ASSERT_NE(img, nullptr);
    const int cy = img->height() / 2;
    auto alpha_at = [&](float dx) {
        return img->get_pixel(int(float(img->width()) / 2 + dx), cy).a;
    };
    EXPECT_NEAR(alpha_at(0), 1 - 0.9f * 0.84f * 0.78f, 0.01f);
    EXPECT_NEAR(alpha_at(r * 0.8f), 1 - 0.9f * 0.84f, 0.01f);
    EXPECT_NEAR(alpha_at(r * 1.1f), 0.1f, 0.01f);
    EXPECT_EQ(img->get_pixel(0, 0).a, 0.0f);
    // A white mask drawn in the shadow's colour.
    EXPECT_TRUE(img->is_white());
    EXPECT_EQ(quads[0]->color, ActorView::SHADOW);
    // A boss's is wider, and shared by all bosses.
    sim::Entity* b = entity("boss", "orc-warlord");
    auto boss_q = of_kind(drawn(*view_of(*b)), DrawKind::TEXTURE_RECT);
    ASSERT_EQ(boss_q.size(), 1u);
    EXPECT_NEAR(boss_q[0]->rect.size.x, 2 * 36 * 1.25f + 2, 1.0f);
    auto again = of_kind(drawn(*view_of(*entity("boss", "troll-king"))), DrawKind::TEXTURE_RECT);
    EXPECT_EQ(again[0]->texture, boss_q[0]->texture);

    EXPECT_EQ(v->sombra_fontes(), std::vector<engine::Sprite*>{v->body()});
    // Without a sheet image nothing casts.
    sim::Entity* g = entity("monster", "no-such-beast");
    EXPECT_TRUE(view_of(*g)->sombra_fontes().empty());
}

TEST_F(ActorViewTest, BalloonCutFadedAndReplaced) {
    sim::Entity* e = entity("player", "knight");
    ActorView* v = view_of(*e, "Aldo", WARRIOR);
    auto font = engine::Font::load(ui::UIKit::FONTE_UI, ActorView::BALAO_FONTE);
    ASSERT_NE(font, nullptr);

    v->falar("   ");
    EXPECT_EQ(v->balao(), nullptr);
    v->falar("  Bom dia!  ");
    engine::Label* b = v->balao();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "Balao");
    EXPECT_EQ(b->text(), "Bom dia!");
    EXPECT_EQ(b->z_index(), ActorView::BALAO_Z);
    EXPECT_FALSE(b->z_as_relative());
    EXPECT_EQ(b->mouse_filter(), engine::MouseFilter::Ignore);
    const float one = float(font->line_height() + 1) + 4;
    EXPECT_FLOAT_EQ(b->size().y, one);
    EXPECT_FLOAT_EQ(b->size().x, ActorView::BALAO_W);
    EXPECT_FLOAT_EQ(b->position().y + b->size().y, v->head_y - 8);
    EXPECT_FLOAT_EQ(b->position().x, -110);

    // Too long: cut to three lines ending in "...", and the cut always ends.
    const std::string words =
        "Eu vi um dragao enorme perto do rio e ele levou todas as ovelhas da aldeia para "
        "a montanha, precisamos de ajuda antes que ele volte esta noite com os filhos";
    const std::string cases[] = {words, std::string(600, 'x'), [] {
                                     std::string s;
                                     for (int i = 0; i < 300; ++i) s += "\xc3\xa3";  // "ã"
                                     return s;
                                 }()};
    for (const std::string& text : cases) {
        v->falar(text);
        engine::Label* cut = v->balao();
        ASSERT_NE(cut, nullptr);
        const std::string& shown = cut->text();
        ASSERT_GT(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        EXPECT_EQ(font->wrap(shown, ActorView::BALAO_W).size(), 3u) << shown;
        EXPECT_EQ(shown.substr(0, 4), text.substr(0, 4));
        EXPECT_FLOAT_EQ(cut->size().y, 3 * (one - 4) + 4);
    }
    EXPECT_TRUE(engine::utf8_valid(v->balao()->text()));

    // A new line replaces the old one at once; shown 6 s, then a 0.4 s fade.
    v->falar("Primeira");
    h.step(0.0);
    v->falar("Segunda");
    h.step(0.0);
    int shown = 0;
    for (engine::Node* n : v->children()) shown += n->name().rfind("Balao", 0) == 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(v->balao()->text(), "Segunda");
    h.step(0.5, 11);  // 5.5 s
    ASSERT_NE(v->balao(), nullptr);
    EXPECT_EQ(v->balao()->modulate().a, 1.0f);
    h.step(0.1, 7);  // 6.2 s
    ASSERT_NE(v->balao(), nullptr);
    EXPECT_NEAR(v->balao()->modulate().a, 0.5f, 0.05f);
    h.step(0.1, 3);  // 6.5 s
    EXPECT_EQ(v->balao(), nullptr);

    // A dying view says nothing.
    v->die(true);
    v->falar("Socorro");
    EXPECT_EQ(v->balao(), nullptr);
}

using ActorWithoutArt = view_test::OwnData;

TEST_F(ActorWithoutArt, AnEntryWithoutItsSheetKeepsShadowBarAndName) {
    write("data/creatures.json",
          R"({"creatures": {"ghoul": {"fw": 32, "fh": 32, "name": "Carnical"}}})");
    sim::Entity* e = world.add_entity("monster", "ghoul", {2, 2});
    e->hp = e->hp_max = 30;
    auto* v = h.root()->make_child<ActorView>();
    v->setup(*e);
    EXPECT_EQ(v->body()->texture(), nullptr);
    EXPECT_TRUE(v->sombra_fontes().empty());
    EXPECT_EQ(v->display_name, "Carnical");
    // Defaults of the entry: the anchor at the middle of the bottom, no box.
    EXPECT_FLOAT_EQ(v->bar_line(), (-32 + 10 + 0) * 2.0f);
    // 32-pixel frames: a narrower bar and shadow.
    EXPECT_EQ(v->bar()->look().width, 60.0f);
    EXPECT_EQ(v->shadow_radius(), 22.0f);
    EXPECT_TRUE(v->bar()->is_visible());
    EXPECT_EQ(view_test::of_kind(v->update_draw_list(), DrawKind::TEXTURE_RECT).size(), 1u);
    v->frame_update(0.5, 0.1);  // no sheet: no frame to pick, nothing breaks
    EXPECT_EQ(v->body()->region(), engine::Rect2());
}
