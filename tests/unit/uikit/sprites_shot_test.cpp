// The shipped character art through the sprite components, for people to look
// at (shots/sprites.png), with probes of the outfit recolouring on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/render/outfit_recolor.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/world/ler_objeto_json.hpp"
#include "game/world/outfit_looks.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"
#include "support/shots.hpp"
#include "ui/components/avatars.hpp"
#include "ui/components/creature_def.hpp"
#include "ui/components/creature_sprite.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/components/spell_icons.hpp"
#include "ui/outfit_palette.hpp"
#include "ui/ui_kit.hpp"

using engine::Color;
using engine::Dictionary;
using engine::Image;
using engine::Rect2;
using engine::Vector2;
using ui::OutfitView;
using ui::UIKit;

namespace {

constexpr int W = 1280, H = 2000;  // the picture is cut below the last row
constexpr float S = 2.0f;          // outfits drawn twice their size
constexpr float CELL_W = 120, CELL_H = 140;
constexpr float LEFT = 130;  // room for the row captions

// Runs on the built game data named by CLIENTE_DATA and lays everything out on one tall page under
// the harness root. The helpers add nodes to that root, which owns them; the pointers they return
// are borrowed and last as long as the tree does.
class SpritesShot : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GameData& data = engine::GameData::instance();
        // Saved before the fatal check below: TearDown runs even when SetUp fails, and it must
        // have the real root to restore.
        old_root_ = data.root();
        const char* built = std::getenv("CLIENTE_DATA");
        ASSERT_NE(built, nullptr);
        data.set_root(built);
        // The caches may hold art loaded under the previous root, so they are emptied after the
        // switch and before anything is drawn.
        forget();
        engine::Gui::of(h.tree()).set_viewport_size({float(W), float(H)});
    }
    void TearDown() override {
        forget();
        engine::GameData::instance().set_root(old_root_);
    }
    static void forget() {
        engine::TextureCache::instance().clear();
        OutfitView::reset_caches();
        ui::CreatureDef::reset();
        ui::Avatars::reset();
        ui::SpellIcons::reset();
    }

    template <class T>
    T* at(std::unique_ptr<T> c, Rect2 r) {
        T* p = h.root()->add(std::move(c));
        p->set_rect(r);
        return p;
    }
    void caption(const std::string& text, Rect2 r, int size = 20,
                 engine::HorizontalAlignment align = engine::HorizontalAlignment::Center) {
        at(UIKit::lbl(text, size, UIKit::TEXTO, align, 4), r);
    }
    void heading(const std::string& text, float y) {
        at(UIKit::titulo(text, 28, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 6),
           Rect2{{20, y}, {600, 36}});
    }
    // An outfit view whose foot stands at the bottom middle of cell (col, row)
    // of a block starting at y0.
    OutfitView* outfit(const Dictionary& look, int col, float y0, int dir) {
        auto* v = h.root()->make_child<OutfitView>();
        // Column 2 of the first row (y0 = 76) puts the foot at x = 130 + 240 + 60 = 430 and y = 76
        // + 140 - 8 = 208.
        v->set_position(Vector2(LEFT + CELL_W * float(col) + CELL_W / 2, y0 + CELL_H - 8));
        v->set_scale(Vector2(S, S));
        v->apply_look(look);
        v->set_dir(dir);
        return v;
    }

    testing_support::SceneHarness h;
    std::filesystem::path old_root_;
};

TEST_F(SpritesShot, EveryLookCreatureAvatarAndSpellIcon) {
    at(std::make_unique<engine::ColorRect>("Fundo", UIKit::cor("pedra_escura")),
       Rect2{{0, 0}, {float(W), float(H)}});

    // Outfits: each class's default look standing in the four facings, walking,
    // and riding; then two recoloured looks.
    float y = 10;
    heading("Trajes", y);
    y += 40;
    const char* columns[] = {"Sul",     "Norte",   "Leste",   "Oeste",
                             "Andando", "Andando", "Montado", "Montado a andar"};
    for (int c = 0; c < 8; ++c)
        caption(columns[c], Rect2{{LEFT + CELL_W * float(c), y}, {CELL_W, 24}}, 16);
    y += 26;
    // Five rows of ground: four for the classes and one for the recoloured looks. It is added
    // before the outfits so that they are drawn over it.
    at(std::make_unique<engine::ColorRect>("Chao", Color(0.23f, 0.33f, 0.2f, 1)),
       Rect2{{LEFT - 4, y}, {CELL_W * 8 + 8, CELL_H * 5}});
    std::vector<OutfitView*> walk_now, walk_later;
    const char* classes[] = {"knight", "paladin", "sorcerer", "druid"};
    for (int r = 0; r < 4; ++r) {
        const float y0 = y + CELL_H * float(r);
        Dictionary look = OutfitView::look_of_class(*h.root(), classes[r]);
        caption(classes[r], Rect2{{10, y0 + CELL_H / 2 - 12}, {LEFT - 20, 24}}, 20,
                engine::HorizontalAlignment::Right);
        // The column number doubles as the direction: 0 south, 1 north, 2 east, 3 west, in the
        // order of the captions above.
        for (int d = 0; d < 4; ++d) outfit(look, d, y0, d);
        walk_now.push_back(outfit(look, 4, y0, 2));
        walk_later.push_back(outfit(look, 5, y0, 0));
        Dictionary riding = look;
        riding.set("m", "war-horse");
        riding.set("r", 1);
        outfit(riding, 6, y0, 2);
        walk_now.push_back(outfit(riding, 7, y0, 0));
    }
    const float y_cores = y + CELL_H * 4;
    caption("cores", Rect2{{10, y_cores + CELL_H / 2 - 12}, {LEFT - 20, 24}}, 20,
            engine::HorizontalAlignment::Right);
    // The probe at the end reads these back: "o" and "s" name the sheet file, and "c" holds four
    // palette indices, one for each mask colour.
    const Dictionary recoloured[2] = {
        engine::json_parse(R"({"o": "warrior", "c": [0, 94, 88, 132], "a": 0})").value.as_dict(),
        engine::json_parse(R"({"o": "hunter", "s": 1, "c": [79, 86, 90, 95]})").value.as_dict()};
    std::vector<OutfitView*> probe_views;
    for (int i = 0; i < 2; ++i)
        for (int d = 0; d < 4; ++d) {
            OutfitView* v = outfit(recoloured[i], i * 4 + d, y_cores, d);
            // Probes take the first view of each look. These views are never set walking, so their
            // frame holds still until the picture is drawn.
            if (d == 0) probe_views.push_back(v);
        }
    y += CELL_H * 5 + 16;

    // Creatures, walking east.
    heading("Criaturas", y);
    y += 40;
    float x = 20, row_h = 0;
    for (const std::string& id : ui::CreatureSprite::creature_ids()) {
        const ui::CreatureDef& def = *ui::CreatureDef::find(id);
        // The factor 2 must match the zoom given to the sprite below, or the cells and captions no
        // longer fit the drawn creature.
        const float w = float(def.fw) * 2, hgt = float(def.fh) * 2;
        // Wraps before placing, so nothing passes x = 1260. At x = 1100 a creature 128 wide ends
        // at 1228 and stays; one 192 wide would end at 1292 and starts a new row.
        if (x + w > W - 20) {
            x = 20;
            y += row_h + 26;
            row_h = 0;
        }
        auto c = std::make_unique<ui::CreatureSprite>();
        c->creature_id = id;
        c->zoom = 2.0f;
        at(std::move(c), Rect2{{x, y}, {w, hgt}});
        caption(id, Rect2{{x - 10, y + hgt}, {w + 20, 22}}, 14);
        // The floor of 86 leaves room for the caption of a small creature: one 64 wide still moves
        // x on by 96, while its caption takes 84.
        x += std::max(w, 86.0f) + 10;
        row_h = std::max(row_h, hgt);
    }
    y += row_h + 36;

    // Ten portraits.
    heading("Retratos", y);
    y += 40;
    for (int i = 0; i < 10; ++i) {
        auto t = std::make_unique<engine::TextureRect>();
        // Steps of 11 sample the avatars from 0 to 99 instead of showing ten neighbours.
        t->set_texture(ui::Avatars::texture(i * 11));
        t->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
        at(std::move(t), Rect2{{20 + 112.0f * float(i), y}, {100, 100}});
    }
    y += 116;

    // The icon of every spell of the talent tree.
    heading("Ícones das magias", y);
    y += 40;
    x = 20;
    int icons = 0;
    for (const auto& [id, spell] : world::ler_objeto_json("data/arvore/magias.json")) {
        auto icon = ui::SpellIcons::of(spell.as_dict());
        if (!icon) continue;
        ++icons;
        // Seventeen icons fit in a row: the last starts at 20 + 16 * 72 = 1172 and ends at 1236,
        // and the next would end at 1308.
        if (x + 64 > W - 20) {
            x = 20;
            y += 72;
        }
        auto t = std::make_unique<engine::TextureRect>();
        t->set_texture(icon);
        t->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
        t->set_texture_filter(engine::TextureFilter::NEAREST);
        at(std::move(t), Rect2{{x, y}, {64, 64}});
        x += 72;
    }
    // Spells without an icon are skipped silently above, so this count is what catches icons
    // failing to load altogether.
    EXPECT_GT(icons, 10);
    ASSERT_LT(y + 72, float(H));

    // Half of the walkers start later, so the two columns show other frames.
    for (OutfitView* v : walk_later) v->set_walking(true);
    // When the picture is drawn, walk_later has walked for 0.17 s and walk_now for no time at all.
    // The names speak of the frame shown, not of who starts first.
    h.step(0.17);
    for (OutfitView* v : walk_now) v->set_walking(true);
    h.step(0.0);

    // y is still the top of the last icon row: 64 for the icons and 20 of margin below them.
    const int height = int(y) + 84;
    auto renderer = engine::Renderer::create_software(W, height);
    ASSERT_NE(renderer, nullptr);
    renderer->clear(Color(0, 0, 0, 1));
    h.tree().draw(*renderer);
    Image shot = renderer->read_pixels();
    std::filesystem::create_directories(support::shots_dir());
    EXPECT_TRUE(shot.save_png((support::shots_dir() / "sprites.png").string()));

    // The recoloured looks, probed against their own template and mask: a
    // pixel the mask gives a part takes the part's palette colour, a pixel it
    // leaves unmarked keeps the sheet's.
    for (size_t i = 0; i < probe_views.size(); ++i) {
        OutfitView* v = probe_views[i];
        const Dictionary look = v->look();
        const std::string stem =
            "assets/outfits/" + look.get_string("o") + (look.get_int("s") ? "_f" : "_m");
        auto sheet = engine::TextureCache::instance().get(stem + ".png");
        auto mask = engine::TextureCache::instance().get(stem + "_mask.png");
        ASSERT_TRUE(sheet && mask) << stem;
        // The region is the rectangle of the sheet that the layer shows now, so sheet, mask and
        // screen are compared over the same frame.
        const auto* layer = dynamic_cast<engine::Sprite*>(v->find_child("Layer0"));
        const Rect2 src = layer->region();
        int marked = 0, plain = 0;
        for (int sy = 0; sy < int(src.size.y); ++sy)
            for (int sx = 0; sx < int(src.size.x); ++sx) {
                const int tx = int(src.position.x) + sx, ty = int(src.position.y) + sy;
                // Packed with alpha in the low byte. A mask pixel of 0xFF0000FF is marked, since
                // its low byte is not 0, and m >> 8 leaves 0xFF0000, which is part 1 below.
                const uint32_t m = mask->image()->get_rgba(tx, ty);
                const Color t = sheet->image()->get_pixel(tx, ty);
                // A pixel that is not fully opaque blends with the ground, so its colour on screen
                // cannot be told from the sheet alone.
                if (t.a < 1.0f) continue;
                Color want = t;
                if ((m & 0xFF) != 0) {
                    // The order matters: the position of a mask colour here is the index into the
                    // look's "c" array. In the first look red is part 1 and takes palette entry
                    // 94.
                    const uint32_t parts[4] = {0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF};
                    // A colour that is not in the list gives 4, which the next check rejects
                    // before it can index the array.
                    const int part = int(std::find(parts, parts + 4, m >> 8) - parts);
                    ASSERT_LT(part, 4) << stem << " mask " << std::hex << m;
                    const Color p = ui::OutfitPalette::palette_color(
                        int(look.get_array("c")[size_t(part)].as_int()));
                    // The palette tints by multiplying, so shading survives: a template value of
                    // 0.5 under a palette value of 0.8 becomes 0.4.
                    want = Color(t.r * p.r, t.g * p.g, t.b * p.b, 1);
                    ++marked;
                } else {
                    ++plain;
                }
                // The middle of the doubled pixel on screen.
                const Vector2 o =
                    v->position() + (layer->offset() + Vector2(float(sx), float(sy))) * S;
                // A sheet pixel covers two by two on screen: sx = 3 begins 6 pixels right of the
                // layer's corner and fills columns 6 and 7. The extra 1 reads the second, away
                // from the edge shared with sx = 2.
                const Color got = shot.get_pixel(int(o.x + 1), int(o.y + 1));
                ASSERT_NEAR(got.r, want.r, 0.02f) << stem << " (" << sx << ", " << sy << ")";
                ASSERT_NEAR(got.g, want.g, 0.02f) << stem << " (" << sx << ", " << sy << ")";
                ASSERT_NEAR(got.b, want.b, 0.02f) << stem << " (" << sx << ", " << sy << ")";
            }
        // Without these counts an empty or fully transparent frame would pass, as no pixel would
        // have been compared.
        EXPECT_GT(marked, 100) << stem;
        EXPECT_GT(plain, 20) << stem;
    }
}

}  // namespace
