/*
 * Checks the minimap in two stages: first the picture baked from a floor record, then the live
 * widget that shows it. The picture tests edit a small record, bake it with imagem_de and read
 * single pixels, since one pixel stands for one tile. The widget tests place a HudMinimap in a
 * screen fixture, feed it through set_map and update_dots, and watch its two walk signals or the
 * drawn frame. Expected colours are computed from the UIKit palette, so a palette change moves
 * both sides together.
 */
#include "game/hud/hud_minimap.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input_event.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/label.hpp"
#include "map_fixture.hpp"
#include "support/sdl_environment.hpp"
#include "ui/ui_kit.hpp"

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Vector2;
using hud::HudMinimap;
using hud_test::near;
using hud_test::rgb;
using ui::UIKit;

namespace {

Color free_c() {
    return UIKit::darkened(UIKit::cor("xp"), 0.55f);
}
Color blocked_c() {
    return UIKit::cor("pedra_clara");
}
Color wall_c() {
    return UIKit::lightened(UIKit::cor("sangue"), 0.1f);
}
Color fence_c() {
    return UIKit::lightened(UIKit::cor("madeira"), 0.35f);
}
Color tree_c() {
    return UIKit::darkened(UIKit::cor("xp"), 0.15f);
}
Color road_c() {
    return UIKit::lightened(UIKit::cor("ferro"), 0.3f);
}
Color blue_c() {
    return UIKit::lightened(UIKit::cor("mana"), 0.15f);
}
Color gold_c() {
    return UIKit::cor("ouro_brilho");
}

constexpr int64_t WALL = 1295, FENCE = 2171, TREE = 3682, ROAD = 870, PLAIN = 4526;

// Tile list: index 0 plain ground, 1 road, 2 tree, 3 wall, 4 fence.
Array tiles() {
    // Layer cells in the tests hold positions in this list, not the ids themselves, so reordering
    // the ids changes the meaning of each layer below.
    Array a;
    for (int64_t id : {PLAIN, ROAD, TREE, WALL, FENCE}) a.push_back(Dictionary{{"id", id}});
    return a;
}

// A list of one layer (spelled out: nested braces copy in some compilers).
Array one_layer(Array cells) {
    // "alto" and "baixo" are lists of layers, while "chao" is a single flat list of cells. This
    // wrapper gives the first two their extra level.
    Array a;
    a.push_back(std::move(cells));
    return a;
}

Dictionary portal(Array area, std::string destino, std::string cor = "") {
    Dictionary p{{"area", std::move(area)}, {"destino", std::move(destino)}};
    // With no colour given the key is left out altogether, which is what lets the destination
    // decide the colour.
    if (!cor.empty()) p.set("cor", std::move(cor));
    return p;
}

}  // namespace

TEST(MinimapImage, CellsTakeTheirClassBlockedOrFloorColour) {
    // Each edit gets a fresh 6 by 4 record, and x and y name the one tile whose colour is then
    // compared.
    struct Case {
        const char* what;
        std::function<void(Dictionary&)> edit;
        int x, y;
        Color expect;
    };
    // Cells run row by row, so tile (x, y) is entry y * 6 + x. The probe (5, 1) is entry 11, well
    // past the four characters of "0.1 ".
    const Case cases[] = {
        {"solid text: only the third tile of \"0.1 \" blocks",
         [](Dictionary& d) { d.set("solid", "0.1 "); }, 2, 0, blocked_c()},
        {"solid text: '.' is free", [](Dictionary& d) { d.set("solid", "0.1 "); }, 1, 0, free_c()},
        {"solid text: blank is free", [](Dictionary& d) { d.set("solid", "0.1 "); }, 3, 0,
         free_c()},
        {"solid text: past its end is free", [](Dictionary& d) { d.set("solid", "0.1 "); }, 5, 1,
         free_c()},
        {"solid list: non-zero blocks",
         [](Dictionary& d) {
             // The 3 is entry 7, which is 1 * 6 + 1 and so tile (1, 1). It shows that values other
             // than 1 block too.
             d.set("solid", Array{0, 0, 0, 0, 0, 0, 0, 3});
         },
         1, 1, blocked_c()},
        {"solid bytes",
         [](Dictionary& d) {
             d.set("solid", engine::PackedByteArray(std::vector<uint8_t>{0, 1}));
         },
         1, 0, blocked_c()},
        {"road on the ground",
         [](Dictionary& d) {
             d.set("tiles", tiles());
             d.set("chao", Array{1});
         },
         0, 0, road_c()},
        {"tree above a road",
         [](Dictionary& d) {
             d.set("tiles", tiles());
             d.set("chao", Array{1});
             d.set("alto", one_layer(Array{2}));
         },
         0, 0, tree_c()},
        {"a road in a lower layer is no road",
         [](Dictionary& d) {
             // The ground holds a plain tile so that classification runs at all. The road in
             // "baixo" must then leave the floor colour alone, unlike a road in "chao".
             d.set("tiles", tiles());
             d.set("chao", Array{0});
             d.set("baixo", one_layer(Array{1}));
         },
         0, 0, free_c()},
        {"wall beats fence whatever the layer",
         [](Dictionary& d) {
             // The fence is on the ground and the wall above it. The next case puts the stronger
             // class in "baixo" over a tree, so rank between classes decides, not a single
             // favoured layer.
             d.set("tiles", tiles());
             d.set("chao", Array{4});
             d.set("alto", one_layer(Array{3}));
         },
         0, 0, wall_c()},
        {"fence over tree",
         [](Dictionary& d) {
             d.set("tiles", tiles());
             d.set("chao", Array{2});
             d.set("baixo", one_layer(Array{4}));
         },
         0, 0, fence_c()},
        {"a class beats solid",
         [](Dictionary& d) {
             d.set("solid", "1");
             d.set("tiles", tiles());
             d.set("chao", Array{2});
         },
         0, 0, tree_c()},
        {"packed ground layer",
         [](Dictionary& d) {
             // The -1 marks a cell that takes no tile, and the 3 in entry 1 makes tile (1, 0) a
             // wall.
             d.set("tiles", tiles());
             d.set("chao", engine::PackedInt32Array(std::vector<int32_t>{-1, 3}));
         },
         1, 0, wall_c()},
        {"indices out of the tile list are skipped",
         [](Dictionary& d) {
             // The list has five entries, so 99 names none of them and tile (0, 0) falls back to
             // the floor colour.
             d.set("tiles", tiles());
             d.set("chao", Array{99, -4});
         },
         0, 0, free_c()},
        {"without tiles nothing is classified",
         [](Dictionary& d) {
             // Index 3 would be a wall if the tile list were there. Without it the cell goes on to
             // the solid text, which blocks it.
             d.set("chao", Array{3});
             d.set("solid", "1");
         },
         0, 0, blocked_c()},
        {"without a ground layer nothing is classified",
         [](Dictionary& d) {
             d.set("tiles", tiles());
             d.set("alto", one_layer(Array{3}));
         },
         0, 0, free_c()},
        {"floor change of any kind",
         [](Dictionary& d) {
             // The second step has no "tipo" and lies at column 40 of a map six wide, so it must
             // neither be painted nor disturb the first one.
             d.set("degraus", Array{Dictionary{{"x", 3}, {"y", 2}, {"tipo", "teleporte"}},
                                    Dictionary{{"x", 40}, {"y", 0}}});
         },
         3, 2, UIKit::cor("fala")},
        {"portal to the city without a colour is blue",
         [](Dictionary& d) {
             // The probe is (2, 1), not the area's first tile (1, 1), so the area has to spread
             // along x to pass.
             d.set("portais", Array{portal(Array{1, 1, 2, 1}, "cidade")});
         },
         2, 1, blue_c()},
        {"portal painted blue",
         [](Dictionary& d) {
             // "mina" alone would give gold, as a later case shows, so the blue here can come only
             // from the "cor" key. The next case proves the same in the other direction.
             d.set("portais", Array{portal(Array{1, 1, 1, 1}, "mina", "azul")});
         },
         1, 1, blue_c()},
        {"portal to the city painted gold",
         [](Dictionary& d) {
             d.set("portais", Array{portal(Array{1, 1, 1, 1}, "cidade", "dourado")});
         },
         1, 1, gold_c()},
        {"portal elsewhere is gold",
         [](Dictionary& d) {
             d.set("portais", Array{portal(Array{0, 0, 1, 1}, "mina")});
         },
         0, 0, gold_c()},
        {"portal past the edge is clipped",
         [](Dictionary& d) {
             // The area starts inside the map but runs beyond both edges. Tile (5, 3) is the last
             // one of the map and must still be painted.
             d.set("portais", Array{portal(Array{4, 2, 9, 9}, "mina")});
         },
         5, 3, gold_c()},
        {"portal of three numbers is ignored",
         [](Dictionary& d) {
             d.set("portais", Array{portal(Array{0, 0, 3}, "mina")});
         },
         0, 0, free_c()},
    };
    for (const Case& c : cases) {
        Dictionary rec = hud_test::floor_rec(6, 4);
        c.edit(rec);
        const engine::Image img = HudMinimap::imagem_de(rec);
        // The size checks stop the test before the pixel read, which would otherwise look outside
        // a picture of the wrong size.
        ASSERT_EQ(img.width(), 6) << c.what;
        ASSERT_EQ(img.height(), 4) << c.what;
        EXPECT_TRUE(near(rgb(img, c.x, c.y), rgb(c.expect), 1)) << c.what;
    }
}

TEST(MinimapImage, ProtectionZoneTintAndItsLength) {
    Dictionary rec = hud_test::floor_rec(3, 2, "001000");
    // The mask has one byte per tile, 3 * 2 = 6. It marks tile 0, which is floor, and tile 2,
    // which the text "001000" blocks, so the tint is seen over both colours.
    rec.set("pz", engine::PackedByteArray(std::vector<uint8_t>{1, 0, 1, 0, 0, 0}));
    const engine::Image img = HudMinimap::imagem_de(rec);
    // The tint moves each channel 40 percent of the way to the zone's green. A red of 100 goes to
    // 100 + (63 - 100) * 0.4 = 85.2, stored as 85; the tolerance of 1 absorbs rounding.
    auto mix = [](Color c) {
        const Color g = ui::rgb(0x3f8a3a);
        return std::array<int, 3>{int(std::lround((c.r + (g.r - c.r) * 0.4f) * 255)),
                                  int(std::lround((c.g + (g.g - c.g) * 0.4f) * 255)),
                                  int(std::lround((c.b + (g.b - c.b) * 0.4f) * 255))};
    };
    EXPECT_TRUE(near(rgb(img, 0, 0), mix(free_c()), 1));
    EXPECT_TRUE(near(rgb(img, 2, 0), mix(blocked_c()), 1));
    EXPECT_TRUE(near(rgb(img, 1, 0), rgb(free_c()), 1));

    // A mask shorter than the map is not one.
    rec.set("pz", engine::PackedByteArray(std::vector<uint8_t>{1, 1}));
    EXPECT_TRUE(near(rgb(HudMinimap::imagem_de(rec), 0, 0), rgb(free_c()), 1));
}

TEST(MinimapImage, EmptyOrBrokenRecordsStillGiveAPicture) {
    // Every field has a wrong type or an impossible value, down to a letter inside a portal's
    // area. The baker must pass over each one and end at the same picture as for an empty record.
    const Dictionary broken{{"cols", -3},
                            {"rows", "x"},
                            {"solid", Dictionary{}},
                            {"tiles", 5},
                            {"chao", "abc"},
                            {"degraus", Array{1, "x", Dictionary{}}},
                            {"portais", Array{Dictionary{{"area", Array{"a", 1, 2, 3}}}}}};
    for (const Dictionary& rec : {Dictionary{}, broken}) {
        const engine::Image img = HudMinimap::imagem_de(rec);
        // A size that is missing, negative or not a number becomes 1, so callers get at least one
        // pixel to make a texture from.
        EXPECT_EQ(img.width(), 1);
        EXPECT_EQ(img.height(), 1);
        EXPECT_TRUE(near(rgb(img, 0, 0), rgb(free_c()), 1));
    }
}

namespace {

constexpr float SIDE = 150;
// The widget is kept away from the screen's origin so that a mix-up of local and screen positions
// changes the results.
const Vector2 AT{1000, 40};

// Fixture with a minimap on a 1280 by 720 screen and spies on its signals. It starts without a
// map, which some tests rely on; the others call give_map first.
class Minimap : public hud_test::ScreenTest {
  protected:
    void SetUp() override {
        use_screen(1280, 720);
        mm = h.root()->make_child<HudMinimap>();
        mm->set_rect({AT, {SIDE, SIDE}});
        // The spies are held by pointer because they need the signals of a node that exists only
        // once SetUp has made it.
        walks = std::make_unique<testing_support::SignalSpy<Vector2>>(mm->walk_to);
        cancels = std::make_unique<testing_support::SignalSpy<>>(mm->walk_cancel);
        h.step();
    }
    // The ring of wall comes from the separate solid argument, and the record brings the list of
    // floors.
    void give_map(int cols = 60, int rows = 40, Array andares = {}) {
        Dictionary rec = hud_test::floor_rec(cols, rows);
        rec.set("andares", std::move(andares));
        mm->set_map(cols, rows, hud_test::walled(cols, rows), rec);
    }
    // Takes a point local to the widget and sends a press and its release through the tree's
    // input, so the normal hit test applies. The signal counts can be read straight afterwards.
    void press(Vector2 local, int button) {
        engine::MouseButtonEvent m;
        m.button = button;
        m.pressed = true;
        m.position = AT + local;
        h.tree().input().dispatch(m);
        m.pressed = false;
        h.tree().input().dispatch(m);
    }
    Vector2 c() const { return AT + Vector2(SIDE / 2, SIDE / 2); }
    std::array<int, 3> at(const engine::Image& img, Vector2 p) {
        return rgb(img, int(p.x), int(p.y));
    }

    HudMinimap* mm = nullptr;
    std::unique_ptr<testing_support::SignalSpy<Vector2>> walks;
    std::unique_ptr<testing_support::SignalSpy<>> cancels;
};

// At 5 pixels a tile the 150 pixel disc shows 30 tiles, so it reaches 15 tiles from the player in
// each direction.
constexpr float SCALE = SIDE / HudMinimap::VIEW_TILES;  // 5 pixels a tile

}  // namespace

TEST_F(Minimap, TileUnderAPointIsClampedToTheMap) {
    give_map(60, 40);
    mm->update_dots({30, 20}, {}, std::nullopt);
    struct Case {
        Vector2 local;
        Vector2 tile;
    };
    // The disc's centre is the player's tile. Fifty pixels right is 10 tiles, 30 + 10 = 40, and
    // twenty pixels up is 4 tiles, 20 - 4 = 16.
    const Case cases[] = {
        {{75, 75}, {30, 20}},
        {{75 + 10 * SCALE, 75 - 4 * SCALE}, {40, 16}},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(mm->tile_at(k.local).x, k.tile.x, 1e-4);
        EXPECT_NEAR(mm->tile_at(k.local).y, k.tile.y, 1e-4);
    }
    // The raw result would be (1 - 15, 39.8 + 15) = (-14, 54.8). It is clamped to the middle of
    // the edge tiles, 0.5 and 40 - 0.5, so the target stays on the map.
    mm->update_dots({1, 39.8f}, {}, std::nullopt);
    EXPECT_EQ(mm->tile_at({0, 150}), Vector2(0.5f, 39.5f));
}

TEST_F(Minimap, PressesCountOnlyInsideTheDiscAndLeftOnlyWithAMap) {
    mm->update_dots({30, 20}, {}, std::nullopt);
    press({75, 75}, 1);  // no map yet
    EXPECT_EQ(walks->count(), 0u);
    // Cancelling needs no map, because it names no tile.
    press({75, 75}, 3);
    EXPECT_EQ(cancels->count(), 1u);

    give_map();
    // The point is 71 pixels from the centre on both axes, about 100 in all, against a radius of
    // 75.
    press({4, 4}, 1);  // the square's corner, outside the circle
    press({4, 4}, 3);
    EXPECT_EQ(walks->count(), 0u);
    EXPECT_EQ(cancels->count(), 1u);

    // The spy must hold exactly one call, so the release that follows the press sends nothing of
    // its own.
    press({75 + 10 * SCALE, 75}, 1);
    ASSERT_EQ(walks->count(), 1u);
    EXPECT_NEAR(std::get<0>(walks->calls[0]).x, 40, 1e-4);
    EXPECT_NEAR(std::get<0>(walks->calls[0]).y, 20, 1e-4);
}

TEST_F(Minimap, FloorChangeBakesANewPictureAndFramesReuseIt) {
    EXPECT_EQ(mm->get_map_texture(), nullptr);
    give_map(60, 40);
    mm->update_dots({30, 20}, {}, std::nullopt);
    const auto first = mm->get_map_texture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 60);
    engine::Image a = draw();
    h.step(1.0 / 60, 3);
    mm->update_dots({31, 20}, {Vector2(33, 20)}, std::nullopt);
    draw();
    EXPECT_EQ(mm->get_map_texture(), first);  // markers move, the picture stays

    // The next floor is all wall: a new picture, and the disc shows it.
    Dictionary rec = hud_test::floor_rec(50, 30, std::string(1500, '1'));
    // The text has 50 * 30 = 1500 blocked tiles. The solid argument is taken from the record so
    // that both describe the same floor.
    mm->set_map(50, 30, rec.get("solid"), rec);
    ASSERT_NE(mm->get_map_texture(), first);
    EXPECT_EQ(mm->get_map_texture()->width(), 50);
    engine::Image b = draw();
    // The probe is 6 tiles left of and 4 below the player, which is (24, 24) in the first frame
    // and (25, 24) in the second. Both lie inside their maps and clear of the markers.
    const Vector2 probe = c() + Vector2(-30, 20);
    EXPECT_TRUE(near(at(a, probe), rgb(free_c())));
    EXPECT_TRUE(near(at(b, probe), rgb(blocked_c())));
}

TEST_F(Minimap, FloorLabelOnlyOnMapsWithSeveralFloors) {
    Dictionary rec = hud_test::floor_rec(20, 20);
    rec.set("andares", Array{7, 8});
    rec.set("andar", 8);
    mm->set_map(20, 20, std::string(), rec);
    EXPECT_TRUE(mm->floor_label()->is_visible());
    EXPECT_EQ(mm->floor_label()->text(), "Subsolo 1");
    // Without "andar" the label falls back to the ground floor, while the list of two floors still
    // keeps it visible.
    rec.erase("andar");
    mm->set_map(20, 20, std::string(), rec);
    EXPECT_EQ(mm->floor_label()->text(), "Terreo");
    rec.set("andares", Array{7});
    mm->set_map(20, 20, std::string(), rec);
    EXPECT_FALSE(mm->floor_label()->is_visible());
}

TEST_F(Minimap, DiscShowsTheMapAroundThePlayerWithMarkersAndRim) {
    give_map(60, 40, Array{7, 8});
    // The player near the map's top-left corner: the disc shows the dark
    // ground beyond the map's edge there.
    const Vector2 me{4, 4};
    // The second monster is a close call: 14.5 tiles are 72.5 pixels, just over the limit of 75 -
    // 3 = 72.
    mm->update_dots(me,
                    {me + Vector2(6, 0),                            // near: drawn
                     me + Vector2(0, 14.5f), me + Vector2(20, 0)},  // past the disc: left out
                    me + Vector2(100, 0));                          // far boss: on the rim
    mm->set_allies({{me + Vector2(-60, 0), "Ana"}});
    h.step();
    engine::Image img = draw();
    save(img, "hud_minimap");

    const Color hp = UIKit::cor("hp");
    EXPECT_TRUE(near(at(img, c()), rgb(UIKit::cor("ouro_brilho")), 10));  // the player
    EXPECT_TRUE(near(at(img, c() + Vector2(6 * SCALE, 0)), rgb(hp), 10));
    // Monsters beyond the disc's radius less 3 are left out, not pinned.
    size_t red = 0;
    // Counting the draw commands in the monster colour proves that the other two are not drawn at
    // all, even where the rim could hide them from a pixel test.
    for (const engine::DrawCommand& cmd : mm->draw_list().commands())
        if (rgb(cmd.color) == rgb(hp)) ++red;
    EXPECT_EQ(red, 1u);
    EXPECT_TRUE(near(at(img, c() + Vector2(6 * SCALE, 0) + Vector2(8, 0)), rgb(free_c())));
    // Boss pinned at s/2 - 8 to the right, the ally at s/2 - 6 to the left.
    EXPECT_TRUE(near(at(img, c() + Vector2(SIDE / 2 - 10, 0)), rgb(UIKit::cor("sangue")), 12));
    EXPECT_TRUE(near(at(img, c() - Vector2(SIDE / 2 - 8, 0)),
                     rgb(UIKit::lightened(UIKit::cor("mana"), 0.35f)), 12));
    // Tile (2, 2) is floor, row 0 and column 0 are wall, beyond them the dark disc.
    EXPECT_TRUE(near(at(img, c() - Vector2(2 * SCALE, 2 * SCALE)), rgb(free_c())));
    // Tile row 4 - 3.5 = 0.5 is inside the wall row. The next probe is at 4 - 6 = -2, above the
    // map, where only the disc's own ground shows.
    EXPECT_TRUE(near(at(img, c() + Vector2(10, -3.5f * SCALE)), rgb(blocked_c())));
    EXPECT_TRUE(near(at(img, c() + Vector2(10, -6 * SCALE)), rgb(UIKit::CONTORNO)));
    // The rim's metal at the disc's edge, the screen untouched in the square's corner.
    EXPECT_TRUE(
        near(at(img, c() + Vector2(0, SIDE / 2 - 2.5f)), rgb(UIKit::cor("metal_velho")), 14));
    // The point is about 102 pixels from the centre, so the fixture's background colour must come
    // through unchanged.
    EXPECT_TRUE(near(at(img, AT + Vector2(3, 3)), rgb(Color(0.3f, 0.3f, 0.35f, 1)), 2));
}
