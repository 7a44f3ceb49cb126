// The HUD over a match view of a local world on the software renderer, in both layouts, with a
// target, a banner and quests: pixel probes of what a player looks for, and
// screenshots for people.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "fx/fx_db.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/hud_big_map.hpp"
#include "game/hud/hud_minimap.hpp"
#include "game/input/input2.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/view/monstros_visual.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "hud_fixture.hpp"
#include "support/dados_da_partida.hpp"
#include "support/partida_roteirizada.hpp"
#include "support/qualidade_alta.hpp"
#include "support/shipped_data.hpp"
#include "support/shots.hpp"
#include "ui/components/creature_def.hpp"
#include "ui/luz.hpp"
#include "ui/round_skill_button.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Image;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr int W = 1280, H = 720;

int luma(const Image& img, int x, int y) {
    const uint32_t v = img.get_rgba(x, y);
    return int((v >> 24) & 0xFF) + int((v >> 16) & 0xFF) + int((v >> 8) & 0xFF);
}

// Pixels of a region bright enough to be the banner's gold text.
int bright_in(const Image& img, Rect2 r) {
    int n = 0;
    for (int y = int(r.position.y); y < int(r.end().y); ++y)
        for (int x = int(r.position.x); x < int(r.end().x); ++x) n += luma(img, x, y) > 600;
    return n;
}

class HudShot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { support::usar_dados_da_partida(); }
    void SetUp() override {
        engine::Gui::of(h.tree()).set_viewport_size({W, H});
        renderer = engine::Renderer::create_software(W, H);
        ASSERT_NE(renderer, nullptr);
        view::MapView::usar_renderer(renderer.get());
        in = h.root()->add(std::make_unique<input::Input2>());
        // The match: a local world on a shipped map, the player among a few monsters.
        const Dictionary rec = world::MapaFonte::carregar("teste_floresta");
        ASSERT_FALSE(rec.empty());
        partida = std::make_unique<support::PartidaRoteirizada>(
            std::make_unique<sim::WorldSim>(11, world::MapLoader::parse(rec)));
        partida->add_player({19.0f, 9.6f}, "knight");
        partida->add_monster("orc", {22.5f, 8.4f});
        partida->add_monster("goblin", {24.0f, 10.6f});
        partida->add_monster("wolf", {16.2f, 7.4f});
        scene = h.root()->make_child<view::GameScene>();
        view::GameSceneOpts opts;
        opts.map_name = "teste_floresta";
        opts.player_name = "Aldo";
        scene->setup(*partida, opts);
        // The player stands still while the monsters come.
        scene->set_input_provider([] { return std::optional<sim::Cmd>(); });
    }
    void TearDown() override {
        view::MapView::usar_renderer(nullptr);
        engine::OsServices::get().restore_defaults();
    }

    hud::Hud* make_hud(const std::string& mode) {
        in->mode = mode;
        hud = h.tree().layer(10)->add(std::make_unique<hud::Hud>());
        hud->set_player_name("Aldo");
        const auto& all = partida->entities;
        sim::Entity me = *all[0];
        me.id = 1;
        me.hp = 82;
        me.hp_max = 120;
        me.mana = 35;
        me.mana_max = 60;
        me.level = 7;
        me.set_skill_cd(2, 50);
        me.resolved[5] = sim::make_spell_rec(Dictionary{{"id", "raio"}, {"mana", 25}});
        hud->update_player(me);
        sim::Entity orc = *all[1];
        orc.type = "orc_warrior";
        orc.level = 9;
        orc.hp = 40;
        orc.hp_max = 100;
        hud->update_target(&orc);
        hud->update_quests(
            Array{Dictionary{{"nome", "Derrote os orcs"}, {"atual", 3}, {"total", 8}},
                  Dictionary{{"nome", "Fale com o ferreiro"}, {"feito", true}}});
        hud->update_party(Array{Dictionary{{"nome", "Lia"}, {"hp", 40}, {"hp_max", 90}},
                                Dictionary{{"nome", "bruno"}, {"hp", 75}, {"hp_max", 80}}});
        hud->update_progress(3, 8);
        hud->set_talent_points(2);
        hud->set_ping(42);
        hud->on_event(Dictionary{{"t", "levelup"}, {"alvo", 1}, {"nivel", 7}});
        // The map and its markers: the player, the monsters and an ally.
        // A floor below ground of a zone with two floors, so that the minimap
        // names it along its bottom edge.
        Dictionary mapa = world::MapaFonte::carregar("teste_floresta");
        mapa.set("andares", Array{7, 8});
        mapa.set("andar", 8);
        hud->set_minimap_map(mapa);
        std::vector<Vector2> monsters;
        for (size_t i = 1; i < all.size(); ++i) monsters.push_back(all[i]->pos);
        hud->update_minimap(me.pos, monsters, std::nullopt, "Floresta Sombria");
        hud->update_party(Array{
            Dictionary{
                {"nome", "Lia"}, {"hp", 40}, {"hp_max", 90}, {"pos", me.pos + Vector2(-3, 2)}},
            Dictionary{{"nome", "bruno"}, {"hp", 75}, {"hp_max", 80}}});
        // A chat history; the touch layout starts with the chat minimised.
        hud->chat->set_minimized(false, false);
        hud->chat->system("Bem-vindo a Floresta Sombria!");
        hud->chat->receive("Global", "Lia", "alguem para a caverna?");
        hud->chat->receive("Global", "bruno", "vou junto, espera no portal");
        hud->chat->receive("Global", "Aldo", "a caminho [2 min]");
        return hud;
    }
    Image shot(const std::string& name) {
        // Past the first second, so that the frame rate is counted.
        for (int i = 0; i < 90; ++i) h.step(1.0 / 60);
        renderer->clear(Color(0, 0, 0, 1));
        h.tree().draw(*renderer);
        Image img = renderer->read_pixels();
        std::filesystem::create_directories(support::shots_dir());
        img.save_png((support::shots_dir() / (name + ".png")).string());
        return img;
    }

    autoload_teste::PastaUsuario folder{"hud_shot"};
    testing_support::SceneHarness h;
    std::unique_ptr<engine::Renderer> renderer;
    input::Input2* in = nullptr;
    std::unique_ptr<support::PartidaRoteirizada> partida;
    view::GameScene* scene = nullptr;
    hud::Hud* hud = nullptr;
    support::QualidadeAlta qualidade;
};

}  // namespace

TEST_F(HudShot, KeyboardLayout) {
    make_hud("pc");
    Image img = shot("hud_keyboard");
    ASSERT_FALSE(img.empty());
    // The HP bar's red fill left of its middle.
    const uint32_t hp = img.get_rgba(16 + 100 + 40, 16 + 30 + 13);
    EXPECT_GT(int((hp >> 24) & 0xFF), 150);
    EXPECT_LT(int((hp >> 16) & 0xFF), 90);
    // The level-up banner in gold over the match.
    EXPECT_GT(bright_in(img, Rect2{{(W - 700) / 2.0f, 0.3f * H}, {700, 70}}), 200);
    // The target plate and the skill bar are drawn.
    EXPECT_TRUE(hud->find_child("AlvoPlaca")->is_ready());
    auto* s1 = hud->slot_button("skill", 1);
    const Rect2 r = s1->global_rect();
    EXPECT_NE(img.get_rgba(int(r.position.x + 4), int(r.position.y + 28)),
              img.get_rgba(int(r.position.x - 30), int(r.position.y - 40)));
}

TEST_F(HudShot, MapButtonLeavesTheFloorNameClear) {
    make_hud("pc");
    Image img = shot("hud_keyboard_minimap");
    ASSERT_FALSE(img.empty());
    const Rect2 button =
        static_cast<engine::Control*>(hud->find_child("BotaoMapa", true))->global_rect();
    const Rect2 mini = hud->minimap()->global_rect();
    EXPECT_EQ(button, (Rect2{mini.position + Vector2(-2, 140 - 34), {30, 30}}));
    const engine::Label* label = hud->minimap()->floor_label();
    ASSERT_TRUE(label->is_visible_in_tree());
    EXPECT_EQ(label->text(), "Subsolo 1");
    // The name's first letter, right of the button, is drawn in gold.
    const Rect2 lr = label->global_rect();
    const float w = label->font()->string_width(label->text());
    const float start = lr.position.x + std::floor((lr.size.x - w) / 2);
    EXPECT_LT(button.end().x, start);
    int gold = 0;
    for (int y = int(lr.position.y); y < int(lr.end().y); ++y)
        for (int x = int(start); x < int(start) + 8; ++x) {
            const uint32_t v = img.get_rgba(x, y);
            gold += int((v >> 24) & 0xFF) > 150 && int((v >> 16) & 0xFF) > 110 &&
                    int((v >> 8) & 0xFF) < 110;
        }
    EXPECT_GT(gold, 6);
}

TEST_F(HudShot, TouchLayout) {
    make_hud("touch");
    Image img = shot("hud_touch");
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(hud->is_touch());
    // The attack button's golden rim at its centre's height, on the right.
    const Rect2 a = hud->slot_button("ataque", 0)->global_rect();
    int gold = 0;
    for (int x = int(a.position.x); x < int(a.end().x); ++x) {
        const uint32_t v = img.get_rgba(x, int(a.position.y + a.size.y / 2));
        gold += int((v >> 24) & 0xFF) > 150 && int((v >> 16) & 0xFF) > 110 &&
                int((v >> 8) & 0xFF) < 110;
    }
    EXPECT_GT(gold, 8);
    // Slots 5 and 6 are on the screen.
    for (int i : {5, 6}) {
        const Rect2 s = hud->slot_button("skill", i)->global_rect();
        EXPECT_LE(s.end().y, H) << i;
        EXPECT_GE(s.position.x, 0) << i;
    }
}

TEST_F(HudShot, BigMapOpen) {
    make_hud("pc");
    hud->toggle_bigmap();
    Image img = shot("hud_bigmap");
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(hud->is_bigmap_open());
}
