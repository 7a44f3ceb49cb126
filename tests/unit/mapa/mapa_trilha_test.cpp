#include "scenes/mapa/mapa_trilha.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "mapa_fixture.hpp"
#include "ui/components/creature_sprite.hpp"

namespace {

using engine::Vector2;
using mapa_teste::MapaTest;
using scenes::MapaScreen;
using scenes::MapaTrilha;

float perto(const std::vector<Vector2>& pts, Vector2 p) {
    float d = std::numeric_limits<float>::max();
    for (const Vector2& q : pts) d = std::min(d, q.distance_to(p));
    return d;
}

// The distance from p to a polyline.
float ate_linha(const std::vector<Vector2>& pts, Vector2 p) {
    float d = std::numeric_limits<float>::max();
    for (size_t i = 1; i < pts.size(); ++i) {
        const Vector2 a = pts[i - 1], ab = pts[i] - a;
        const float t =
            std::clamp((p - a).dot(ab) / std::max(ab.length_squared(), 1e-6f), 0.0f, 1.0f);
        d = std::min(d, (a + ab * t).distance_to(p));
    }
    return d;
}

TEST(MapaTrilhaGeometria, CurveBendsToTheSideOfItsSign) {
    const Vector2 a{0, 0}, b{100, 0};
    const std::vector<Vector2> c = MapaTrilha::curve(a, b, 1.0f);
    ASSERT_EQ(c.size(), 29u);
    EXPECT_EQ(c.front(), a);
    EXPECT_EQ(c.back(), b);
    // The control point stands 16 pixels off the middle, on (dy, -dx): up
    // for +1. The curve's middle lies half way there.
    EXPECT_NEAR(c[14].x, 50.0f, 1e-4f);
    EXPECT_NEAR(c[14].y, -8.0f, 1e-4f);
    const std::vector<Vector2> d = MapaTrilha::curve(a, b, -1.0f, 4);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_NEAR(d[2].y, 8.0f, 1e-4f);
    // Reversed ends bend to the other side of the way.
    const std::vector<Vector2> e = MapaTrilha::curve(b, a, 1.0f, 4);
    EXPECT_NEAR(e[2].y, 8.0f, 1e-4f);
    EXPECT_EQ(MapaTrilha::curve(a, a, 1.0f, 2), (std::vector<Vector2>{a, a, a}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MapaTrilha::sign_of(i), i % 2 == 0 ? 1.0f : -1.0f);
}

TEST(MapaTrilhaGeometria, MarksEvery26PixelsClearOfTheNodesWithEveryThirdAnArrow) {
    MapaTrilha t;
    t.set_points({{100, 300}, {400, 300}, {400, 600}}, {true, true, false});
    const std::vector<Vector2> c1 = MapaTrilha::curve({100, 300}, {400, 300}, 1.0f);
    const float l1 = MapaTrilha::comprimento(c1);
    const auto& m = t.marcas();
    std::vector<MapaTrilha::Marca> perna1, perna2;
    for (const auto& x : m) (x.p.y < 300.5f && x.p.x < 400 ? perna1 : perna2).push_back(x);
    // Marks at 52, 78, ... below L - 52.
    size_t esperadas = 0;
    for (float s = 52; s < l1 - 52; s += 26) ++esperadas;
    ASSERT_EQ(perna1.size(), esperadas);
    EXPECT_LT(ate_linha(c1, perna1[0].p), 0.01f);
    EXPECT_NEAR(perna1[0].p.distance_to({100, 300}), 52.0f, 2.0f);
    EXPECT_NEAR(perna1[1].p.distance_to(perna1[0].p), 26.0f, 0.5f);
    for (size_t i = 0; i < perna1.size(); ++i) {
        EXPECT_EQ(perna1[i].seta, (i + 1) % 3 == 0) << i;
        EXPECT_TRUE(perna1[i].aberta);
        EXPECT_NEAR(perna1[i].tangente.length(), 1.0f, 1e-4f);
    }
    EXPECT_GT(perna1[2].tangente.x, 0.9f) << "arrows point towards the next node";
    // The second leg leads to a locked node: closed.
    ASSERT_FALSE(perna2.empty());
    for (const auto& x : perna2) EXPECT_FALSE(x.aberta);
    // Bent to alternate sides of the way: the first leg to its left (up),
    // the second, going down, to its right (towards lower x).
    EXPECT_LT(perna1[perna1.size() / 2].p.y, 300.0f);
    EXPECT_LT(perna2[perna2.size() / 2].p.x, 400.0f);

    t.set_points({{0, 0}}, {true});
    EXPECT_TRUE(t.marcas().empty());
    t.set_points({{0, 0}, {90, 0}}, {true, true});
    EXPECT_TRUE(t.marcas().empty()) << "a short leg has no room for marks";
}

class Caminhada : public MapaTest {
  protected:
    // Every stage of "alfa" open; the marker starts at the last one.
    void SetUp() override {
        MapaTest::SetUp();
        for (const char* f : {"a1", "a2", "a3"}) estrelas(f, 1);
        abrir("alfa");
        ASSERT_EQ(tela->marker_index(), 3);
        ASSERT_EQ(tela->marker_foot(), pe(3));
    }
    // The feet the marker stood on, frame by frame, until it stops.
    std::vector<Vector2> andar(double dt = 1.0 / 240.0) {
        std::vector<Vector2> pes;
        for (int i = 0; i < 2000 && tela->walking(); ++i) {
            h.step(dt);
            pes.push_back(tela->marker_foot());
            if (tela->walking()) {
                EXPECT_TRUE(tela->marcador().walking);
            }
        }
        return pes;
    }
};

TEST_F(Caminhada, AWalkAcrossThreeNodesPassesTheTwoBetweenAlongTheTrail) {
    clicar_no(0);
    EXPECT_EQ(tela->selected(), 0);
    EXPECT_EQ(tela->marker_index(), 0);
    ASSERT_TRUE(tela->walking());
    bool oeste = false;
    std::vector<Vector2> pes;
    for (int i = 0; i < 2000 && tela->walking(); ++i) {
        h.step(1.0 / 240.0);
        pes.push_back(tela->marker_foot());
        oeste = oeste || tela->marcador().dir == ui::CreatureSprite::DIR_W;
    }
    ASSERT_FALSE(tela->walking());
    EXPECT_TRUE(oeste) << "walking towards lower x faces west";
    EXPECT_LT(perto(pes, pe(2)), 2.0f);
    EXPECT_LT(perto(pes, pe(1)), 2.0f);
    EXPECT_EQ(pes.back(), pe(0));
    EXPECT_EQ(tela->marcador().dir, ui::CreatureSprite::DIR_S);
    EXPECT_FALSE(tela->marcador().walking);
    // The middle leg bends as the trail's does (sign of leg 1).
    const std::vector<Vector2> meio = MapaTrilha::curve(pe(1), pe(2), MapaTrilha::sign_of(1), 24);
    EXPECT_LT(perto(pes, meio[12]), 2.0f);
    // At a constant 420 pixels per second.
    float l = 0;
    for (int a = 0; a < 3; ++a)
        l += MapaTrilha::comprimento(
            MapaTrilha::curve(pe(a), pe(a + 1), MapaTrilha::sign_of(a), 24));
    EXPECT_NEAR(static_cast<float>(pes.size()) / 240.0f, l / 420.0f, 0.02f);
}

TEST_F(Caminhada, ANewWalkStartsWhereTheMarkerIs) {
    clicar_no(0);
    h.step(1.0 / 60.0, 20);
    ASSERT_TRUE(tela->walking());
    // Back to the node it came from, then on to another one.
    for (int alvo : {3, 1}) {
        SCOPED_TRACE(alvo);
        const Vector2 antes = tela->marker_foot();
        clicar_no(alvo);
        EXPECT_EQ(tela->marker_index(), alvo);
        EXPECT_LT(tela->marker_foot().distance_to(antes), 8.0f) << "no jump";
        h.step(1.0 / 60.0, 6);
    }
    std::vector<Vector2> pes = andar(1.0 / 240.0);
    EXPECT_EQ(tela->marker_foot(), pe(1));
    for (size_t i = 1; i < pes.size(); ++i) EXPECT_LT(pes[i].distance_to(pes[i - 1]), 3.0f) << i;
}

TEST_F(Caminhada, AShortWalkTakesAtLeastAMomentAndAResizePlacesTheMarker) {
    clicar_no(2);
    h.step(0.1);
    EXPECT_TRUE(tela->walking());
    gui().set_viewport_size({1920, 1080});
    h.step();
    EXPECT_FALSE(tela->walking());
    EXPECT_EQ(tela->marker_index(), 2);
    EXPECT_EQ(tela->marker_foot(), pe(2));
    EXPECT_EQ(tela->marcador().dir, ui::CreatureSprite::DIR_S);
}

}  // namespace
