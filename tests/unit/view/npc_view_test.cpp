// NPC markers: parts, plate placement, the stall's colours and the bob.
#include "game/view/npc_view.hpp"

#include <gtest/gtest.h>

#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/view/sombra_layer.hpp"
#include "support/scene_harness.hpp"
#include "support/shipped_data.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/ui_kit.hpp"

using engine::Dictionary;
using engine::Vector2;
using view::NpcView;

namespace {

class NpcTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { support::use_built_data(); }
    // The record is given before the node enters the tree, so the marker is complete when it looks
    // for a shadow layer. The tree takes ownership and the pointer returned is only borrowed.
    NpcView* npc(Dictionary rec) {
        auto v = std::make_unique<NpcView>();
        v->setup(rec);
        return h.root()->add(std::move(v));
    }
    static Dictionary rec(engine::Variant barraca = {}) {
        Dictionary d{{"id", "bento"},
                     {"nome", "Mercador Bento"},
                     {"titulo", "Compra e venda"},
                     {"x", 26},
                     {"y", 10},
                     {"dir", "east"}};
        // A nil argument leaves the key out altogether, which is not the same as an empty
        // Dictionary: that one asks for a stall with default looks.
        if (!barraca.is_nil()) d.set("barraca", barraca);
        return d;
    }
    testing_support::SceneHarness h;
};

}  // namespace

TEST_F(NpcTest, PlateAndStall) {
    struct Caso {
        const char* what;
        engine::Variant barraca;
        bool stall;
        float plate_bottom;
        engine::Color a, b;
        const char* estilo;
    };
    // A stall needs an object, so the text "sim" counts as none. With one, the plate's bottom edge
    // rises from -80 to -224, which is 144 pixels more.
    const Caso casos[] = {
        {"no stall", {}, false, -80, ui::rgb(0xa33a2e), ui::rgb(0xe8dcc4), "pocoes"},
        {"a stall that is no object", "sim", false, -80, ui::rgb(0xa33a2e), ui::rgb(0xe8dcc4),
         "pocoes"},
        {"default stall", Dictionary{}, true, -224, ui::rgb(0xa33a2e), ui::rgb(0xe8dcc4), "pocoes"},
        {"weapons, blue awning",
         Dictionary{{"estilo", "armas"}, {"toldo", engine::Array{"#2e5aa3", "#e8dcc4"}}}, true,
         -224, ui::rgb(0x2e5aa3), ui::rgb(0xe8dcc4), "armas"},
    };
    for (const Caso& c : casos) {
        NpcView* v = npc(rec(c.barraca));
        EXPECT_EQ(v->name(), "Npc_bento");
        // The marker stands at the centre of its cell: x 26 gives 26.5 * 64 = 1696 and y 10 gives
        // 672.
        EXPECT_EQ(v->position(), Vector2(26.5f * 64, 10.5f * 64));
        EXPECT_EQ(v->tem_barraca(), c.stall) << c.what;
        EXPECT_EQ(v->find_child("BarracaFundo") != nullptr, c.stall) << c.what;
        EXPECT_EQ(v->find_child("BarracaBalcao") != nullptr, c.stall) << c.what;
        // The bottom edge is what stays fixed, so a plate with more text grows upwards and not
        // over the figure.
        EXPECT_FLOAT_EQ(v->placa()->position().y + v->placa()->size().y, c.plate_bottom) << c.what;
        EXPECT_NEAR(v->placa()->position().x + v->placa()->size().x / 2, 0.0f, 0.5f) << c.what;
        EXPECT_EQ(v->toldo(0), c.a) << c.what;
        EXPECT_EQ(v->toldo(1), c.b) << c.what;
        if (c.stall) {
            EXPECT_EQ(v->estilo(), c.estilo);
        }
        EXPECT_EQ(v->nome()->text(), "Mercador Bento");
        EXPECT_EQ(v->titulo()->text(), "Compra e venda");
        EXPECT_EQ(v->placa()->z_index(), 40);
        // The z is absolute, so the plate stays above the scene whatever z its parents have.
        EXPECT_FALSE(v->placa()->z_as_relative());
        EXPECT_EQ(v->exclamacao()->z_index(), 41);
        EXPECT_EQ(v->roupa()->position(), Vector2(0, 20));
        EXPECT_EQ(v->roupa()->dir(), 2);
        // The foot is the same 20 pixels below the centre as the outfit, but in global
        // coordinates, as the shadow layer needs it.
        EXPECT_EQ(v->sombra_pe(), v->global_position() + Vector2(0, 20));
        v->queue_free();
    }
}

TEST_F(NpcTest, TheBobFollowsTimeNotFrames) {
    NpcView* a = npc(rec());
    NpcView* b = npc(rec());
    EXPECT_FLOAT_EQ(a->exclamacao_y(), a->placa()->position().y - 40 - 20)
        << "40 above the plate's top, centred";
    // One at 60 frames per second, the other at 144: the same place at the same time.
    testing_support::SceneHarness h2;
    // A scene of its own, so that its time can advance in steps of another length.
    auto* c = h2.root()->add(std::make_unique<NpcView>());
    c->setup(rec());
    h.step(1.0 / 60, 24);    // 0.4 s
    h2.step(1.0 / 144, 58);  // 0.4028 s
    // The offset is 3.75 * (1 - cos(4t)), which starts at rest on exclamacao_y and reaches 7.5 at
    // most. At 0.4 s it is about 3.86.
    const float want = a->exclamacao_y() + 3.75f * float(1.0 - std::cos(4.0 * 0.4));
    EXPECT_NEAR(a->exclamacao()->position().y, want, 0.01f);
    // This marker is 0.0028 s ahead. At nearly 15 pixels per second that is about 0.04 pixels,
    // hence the wider tolerance.
    EXPECT_NEAR(c->exclamacao()->position().y, want, 0.1f);
    // Its depth stays 7.5 pixels.
    float lo = 1e9f, hi = -1e9f;
    // 200 frames are 3.3 s, and one bob takes 2 * pi / 4 = 1.57 s, so two whole cycles are seen
    // and both ends are reached.
    for (int i = 0; i < 200; ++i) {
        h.step(1.0 / 60);
        lo = std::min(lo, b->exclamacao()->position().y);
        hi = std::max(hi, b->exclamacao()->position().y);
    }
    EXPECT_NEAR(hi - lo, 7.5f, 0.05f);
}

TEST_F(NpcTest, JoinsTheShadowLayerOnEntering) {
    // Made before the NPC, which looks for the layer at the moment it enters the tree.
    auto* layer = h.root()->make_child<view::SombraLayer>();
    npc(rec());
    EXPECT_EQ(layer->rastreados(), 1);
}
