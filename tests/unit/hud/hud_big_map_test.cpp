/*
 * Opens the big map window over a minimap in a widget tree and checks its layout, panning, clicks,
 * floor switching and drawing. Map and dots are handed to the HudMinimap, and the big map, built
 * on it, shows them; give_map() does this, opens the window and centres it. Input events are
 * dispatched at points measured from the view's corner, and spies catch the walk_to and
 * walk_cancel signals. Drawing is checked by reading single pixels of a rendered screen.
 */
#include "game/hud/hud_big_map.hpp"

#include <gtest/gtest.h>

#include "engine/input/input_event.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/hud_minimap.hpp"
#include "map_fixture.hpp"
#include "support/sdl_environment.hpp"
#include "ui/ui_kit.hpp"

using engine::Dictionary;
using engine::Vector2;
using hud::HudBigMap;
using hud::HudMinimap;
using hud_test::near;
using hud_test::rgb;
using ui::UIKit;

namespace {

class BigMap : public hud_test::ScreenTest {
  protected:
    void SetUp() override {
        use_screen(1920, 1080);
        mm = h.root()->make_child<HudMinimap>();
        mm->set_rect({{1700, 16}, {150, 150}});
        big = h.root()->make_child<HudBigMap>(mm);
        walks = std::make_unique<testing_support::SignalSpy<Vector2>>(big->walk_to);
        cancels = std::make_unique<testing_support::SignalSpy<>>(big->walk_cancel);
        h.step();
    }
    void give_map(int cols, int rows, Vector2 player) {
        Dictionary rec = hud_test::floor_rec(cols, rows, hud_test::walled(cols, rows));
        // The big map gets no map of its own here; it was given the minimap in SetUp() and takes
        // the data from there.
        mm->set_map(cols, rows, rec.get("solid"), rec);
        mm->update_dots(player, {}, std::nullopt);
        big->open_at(screen);
        h.step();
        big->centralizar();  // once laid out at its real size
    }
    // The view's top-left corner on the screen.
    Vector2 origin() const { return big->view()->global_rect().position; }
    void mouse(Vector2 view_point, int button, bool pressed) {
        engine::MouseButtonEvent m;
        m.button = button;
        m.pressed = pressed;
        // Tests give points relative to the view, while events carry screen positions.
        m.position = origin() + view_point;
        h.tree().input().dispatch(m);
    }
    void move(Vector2 view_point) {
        engine::MouseMotionEvent m;
        m.position = origin() + view_point;
        // Marks button 1 as held during the motion, as in a drag.
        m.button_mask = 1;
        h.tree().input().dispatch(m);
    }

    HudMinimap* mm = nullptr;
    HudBigMap* big = nullptr;
    // Held by pointer because a spy needs the signal of a big map that exists only once SetUp()
    // has run.
    std::unique_ptr<testing_support::SignalSpy<Vector2>> walks;
    std::unique_ptr<testing_support::SignalSpy<>> cancels;
};

}  // namespace

TEST_F(BigMap, OpensTitledCentredOnThePlayerAndCloses) {
    EXPECT_FALSE(big->is_visible());
    give_map(200, 150, {120, 80});
    EXPECT_TRUE(big->is_visible());
    EXPECT_EQ(big->titulo(), "Mapa");
    const Vector2 v = big->view()->size();
    EXPECT_GE(v.x, HudBigMap::VIEW_MIN_W);
    EXPECT_GE(v.y, HudBigMap::VIEW_MIN_H);
    const float k = big->px_per_tile();
    // Whole pixels per tile that fit the map into the view, but at least 10. A view 1000 wide over
    // 200 tiles would give 5 and is raised to 10, so the map has to be panned.
    EXPECT_EQ(k, std::max(10.0f, std::floor(std::min(v.x / 200, v.y / 150))));
    // The pan is where the map's corner lies in the view: tile t is drawn at pan + t * k, which
    // puts the player in the middle.
    EXPECT_EQ(big->pan(), v / 2 - Vector2(120, 80) * k);

    big->area_name = "Floresta Sombria";
    // The window is opened again, after which the title carries the new area name.
    big->open_at(screen);
    EXPECT_EQ(big->titulo(), "Mapa - Floresta Sombria");
    big->close_button()->pressed.emit();  // the window only asks
    SUCCEED();
}

TEST_F(BigMap, FitsScaledDownNeverUpAndCentredOnWholePixels) {
    give_map(60, 40, {30, 20});
    const Vector2 natural = big->combined_minimum_size();
    struct Case {
        Vector2 screen;
        float k;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.0f},
        {{600, 400}, std::min(0.94f * 600 / natural.x, 0.92f * 400 / natural.y)},
    };
    for (const Case& c : cases) {
        big->fit_to(c.screen);
        EXPECT_FLOAT_EQ(big->scale().x, c.k);
        EXPECT_FLOAT_EQ(big->scale().y, c.k);
        const Vector2 p = big->position();
        EXPECT_EQ(p.x, std::round((c.screen.x - natural.x * c.k) / 2));
        EXPECT_EQ(p.y, std::round((c.screen.y - natural.y * c.k) / 2));
    }
}

TEST_F(BigMap, PanIsClampedAndSmallMapsAreCentred) {
    give_map(200, 150, {1, 1});  // centring on a corner clamps to the map's edge
    // Centring on tile (1, 1) would ask for a positive pan and leave a gap before the map's edge,
    // so it is held at 0.
    EXPECT_EQ(big->pan(), Vector2(0, 0));
    const Vector2 v = big->view()->size();
    const float k = big->px_per_tile();
    big->set_pan({-1e6f, -1e6f});
    // At the other end the map's far edge meets the view's far edge.
    EXPECT_EQ(big->pan(), Vector2(v.x - 200 * k, v.y - 150 * k));

    // Narrow and tall: centred across, panned only up and down.
    give_map(10, 400, {5, 200});
    const float k2 = big->px_per_tile();
    EXPECT_EQ(k2, 10.0f);
    // Ten tiles at 10 pixels are 100, narrower than the view, so x has one fixed value. The extra
    // 300 asked for below is ignored, while -50 is within the range for y.
    EXPECT_EQ(big->pan().x, (v.x - 100) / 2);
    big->set_pan({big->pan().x + 300, -50});
    EXPECT_EQ(big->pan(), Vector2((v.x - 100) / 2, -50));
}

TEST_F(BigMap, ReleaseNearThePressWalksAndDragsPan) {
    give_map(200, 150, {100, 75});
    const float k = big->px_per_tile();
    const Vector2 pan0 = big->pan();

    // Five pixels: pans by them and still counts as a click.
    mouse({300, 200}, 1, true);
    move({305, 200});
    mouse({305, 200}, 1, false);
    EXPECT_EQ(big->pan(), pan0 + Vector2(5, 0));
    ASSERT_EQ(walks->count(), 1u);
    // The tile is worked out from the release point and the pan after the drag. As the map moved
    // along by 5, (305 - 5) gives the same tile as the press at 300.
    const Vector2 t = std::get<0>(walks->calls[0]);
    EXPECT_NEAR(t.x, (305 - big->pan().x) / k, 1e-3);
    EXPECT_NEAR(t.y, (200 - big->pan().y) / k, 1e-3);

    // Six pixels only pan.
    mouse({300, 200}, 1, true);
    move({306, 200});
    mouse({306, 200}, 1, false);
    // The drags add up: 5 from the first and 6 from this one. A distance of 6 is no longer a
    // click, so the walk count stays at 1.
    EXPECT_EQ(big->pan(), pan0 + Vector2(11, 0));
    EXPECT_EQ(walks->count(), 1u);

    mouse({300, 200}, 3, true);
    // The press of button 3 alone cancels the walk; no release is sent.
    EXPECT_EQ(cancels->count(), 1u);

    // A finger drags the map too.
    h.tree().input().dispatch(
        engine::TouchEvent{2, engine::TouchEvent::Phase::Press, origin() + Vector2(300, 200)});
    h.tree().input().dispatch(engine::TouchDragEvent{2, origin() + Vector2(280, 190), {-20, -10}});
    // From (300, 200) to (280, 190) is (-20, -10), so x goes from 11 to -9.
    EXPECT_EQ(big->pan(), pan0 + Vector2(-9, -10));
    EXPECT_EQ(walks->count(), 1u);
}

TEST_F(BigMap, ClickOnTheTopLeftPixelWalksToTheFirstTileCentre) {
    give_map(200, 150, {1, 1});
    ASSERT_EQ(big->pan(), Vector2(0, 0));
    mouse({0, 0}, 1, true);
    mouse({0, 0}, 1, false);
    ASSERT_EQ(walks->count(), 1u);
    // By the formula of the test above this point is tile position (0, 0). The walk goes to the
    // middle of that tile instead.
    EXPECT_EQ(std::get<0>(walks->calls[0]), Vector2(0.5f, 0.5f));
}

TEST_F(BigMap, PeeksAtOtherSeenFloors) {
    give_map(60, 40, {30, 20});
    EXPECT_FALSE(big->floor_row()->is_visible());
    big->configurar_andares({7}, 7, {});
    // A single floor leaves nothing to switch to, so the row stays hidden.
    EXPECT_FALSE(big->floor_row()->is_visible());

    std::vector<int64_t> asked;
    big->configurar_andares({8, 6, 7}, 7, [&asked](int64_t z) {
        asked.push_back(z);
        // Floor 8 is all wall.
        return hud_test::floor_rec(60, 40, std::string(2400, '1'));
    });
    // The floors were given as 8, 6, 7 and come back sorted, since the buttons step through them
    // in order.
    EXPECT_EQ(big->andares_vistos(), (std::vector<int64_t>{6, 7, 8}));
    EXPECT_TRUE(big->floor_row()->is_visible());
    EXPECT_EQ(big->floor_label()->text(), "Terreo");
    EXPECT_FALSE(big->prev_button()->is_disabled());
    EXPECT_FALSE(big->next_button()->is_disabled());

    // Away from the middle, where the player's dot would cover the floor colour.
    const Vector2 probe = origin() + big->view()->size() / 2 + Vector2(40, 40);
    auto shown = [&] {
        engine::Image img = draw();
        return rgb(img, int(probe.x), int(probe.y));
    };
    EXPECT_TRUE(near(shown(), rgb(UIKit::darkened(UIKit::cor("xp"), 0.55f))));

    big->next_button()->pressed.emit();
    EXPECT_EQ(big->espiar_z(), 8);
    // A higher number lies deeper: 8 is the first basement below floor 7, and 6 is the first floor
    // above it.
    EXPECT_EQ(big->floor_label()->text(), "Subsolo 1 (espiando)");
    EXPECT_TRUE(big->next_button()->is_disabled());
    h.step();
    EXPECT_TRUE(near(shown(), rgb(UIKit::cor("pedra_clara"))));
    shown();
    // Floor 8 has been drawn twice by now, but its record was asked for once.
    EXPECT_EQ(asked, (std::vector<int64_t>{8}));  // built once, then cached

    big->prev_button()->pressed.emit();
    // Back on the player's own floor, -1 stands for not peeking.
    EXPECT_EQ(big->espiar_z(), -1);
    EXPECT_EQ(big->floor_label()->text(), "Terreo");
    big->prev_button()->pressed.emit();
    EXPECT_EQ(big->floor_label()->text(), "Andar 1 (espiando)");
    EXPECT_TRUE(big->prev_button()->is_disabled());
    // emit() goes past the button's disabled state, so the step itself has to stop at the end of
    // the list.
    big->prev_button()->pressed.emit();  // stays at the first floor
    EXPECT_EQ(big->espiar_z(), 6);

    // A floor with no record shows the current one.
    big->configurar_andares({7, 8}, 7, [](int64_t) { return Dictionary(); });
    // The callback returns an empty record for floor 8, and the drawing falls back to the player's
    // floor and not to a blank view.
    big->espiar(+1);
    h.step();
    EXPECT_TRUE(near(shown(), rgb(UIKit::darkened(UIKit::cor("xp"), 0.55f))));
}

TEST_F(BigMap, MarkersNamesAndShot) {
    give_map(60, 40, {30, 20});
    mm->update_dots({30, 20}, {Vector2(36, 22), Vector2(20, 12)}, Vector2(45, 30));
    big->set_allies({{Vector2(26, 18), "Ana"}});
    big->configurar_andares({7, 8}, 7, {});
    big->area_name = "Floresta Sombria";
    big->open_at(screen);
    h.step();
    engine::Image img = draw();
    save(img, "hud_bigmap");
    const float k = big->px_per_tile();
    // Finds the screen pixel of a tile position with the same pan + tile * k that the map draws
    // by.
    auto at = [&](Vector2 tile) {
        const Vector2 p = origin() + big->pan() + tile * k;
        return rgb(img, int(p.x), int(p.y));
    };
    // The markers are set several tiles apart, so that none covers another's centre. The tolerance
    // of 10 allows for small colour differences in the drawn dots.
    EXPECT_TRUE(near(at({36, 22}), rgb(UIKit::cor("hp")), 10));
    EXPECT_TRUE(near(at({45, 30}), rgb(UIKit::cor("sangue")), 10));
    EXPECT_TRUE(near(at({26, 18}), rgb(UIKit::lightened(UIKit::cor("mana"), 0.35f)), 10));
    EXPECT_TRUE(near(at({30, 20}), rgb(UIKit::cor("ouro_brilho")), 10));
}
