// The HUD's two layouts: where its elements go at the usual screen sizes,
// what each layout shows, and the switch between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "game/input/touch_stick.hpp"
#include "hud_fixture.hpp"
#include "map_fixture.hpp"
#include "ui/med_bar.hpp"

using engine::Rect2;
using engine::Vector2;
using hud_test::HudTest;

namespace {

// What takes the pointer or a finger.
const std::vector<std::string> INTERACTIVE = {
    "Menu_inventario", "Menu_talentos", "Menu_amigos",  "Menu_menu", "pocao_1",
    "pocao_2",         "skill_1",       "skill_2",      "skill_3",   "skill_4",
    "skill_5",         "skill_6",       "BotaoAtaque",  "Chat",      "Minimapa",
    "BotaoMapa",       "MissoesAbrir",  "MissoesFechar"};

// Position and size as text, for the failure messages.
std::string str(Rect2 r) {
    return "(" + std::to_string(r.position.x) + ", " + std::to_string(r.position.y) + ") " +
           std::to_string(r.size.x) + "x" + std::to_string(r.size.y);
}

// The part of the screen a control takes: its disc for the round slot
// buttons of the touch layout, else its rectangle.
struct Shape {
    Rect2 r;
    bool round;
};
// In the PC layout the same buttons count as rectangles, so roundness depends on the layout as
// well as on the type.
Shape shape_of(const engine::Control& c, bool touch) {
    return {c.global_rect(), touch && dynamic_cast<const ui::RoundSkillButton*>(&c) != nullptr};
}
// Expects lo not to exceed hi; the box edges passed in keep to that.
float clamp_to(float v, float lo, float hi) {
    return std::max(lo, std::min(v, hi));
}
// Chooses the test by the two shapes. A disc's diameter is its width, so round controls are taken
// to be square. Discs that just touch do not overlap: two of 100 px with centres 100 px apart
// pass.
bool overlap(const Shape& a, const Shape& b) {
    if (a.round && b.round) {
        const Vector2 d = (a.r.position + a.r.size / 2) - (b.r.position + b.r.size / 2);
        return d.length() < (a.r.size.x + b.r.size.x) / 2;
    }
    if (a.round || b.round) {
        const Shape& disc = a.round ? a : b;
        const Shape& box = a.round ? b : a;
        const Vector2 c = disc.r.position + disc.r.size / 2;
        // The point of the box nearest to the disc's centre. When the centre lies inside the box
        // this is the centre itself, the distance is 0 and the overlap is found.
        const Vector2 near{clamp_to(c.x, box.r.position.x, box.r.end().x),
                           clamp_to(c.y, box.r.position.y, box.r.end().y)};
        return (near - c).length() < disc.r.size.x / 2;
    }
    return a.r.intersects(b.r);
}

// One screen to lay out: size, input mode, whether skills use mana, and how many extra slots are
// filled.
struct Case {
    float w, h;
    const char* mode;
    bool mana;
    int extra_slots;  // resolved spells in slots 5 and 6
};

// Fills slots from 5 upwards: 0 adds none, 1 adds slot 5, 2 adds slots 5 and 6.
sim::Entity with_resolved(int extra) {
    sim::Entity e = hud_test::player();
    for (int s = 5; s < 5 + extra; ++s)
        e.resolved[s] = sim::make_spell_rec(engine::Dictionary{{"id", "s" + std::to_string(s)}});
    return e;
}

}  // namespace

// Builds a HUD for each case and fills it with a player, progress, talent points and a target, so
// that elements which depend on data take part too. Then it checks that the visible direct
// children lie on the screen and that no two of the shown interactive controls overlap.
TEST_F(HudTest, EveryShownElementIsOnScreenAndNoControlsOverlap) {
    const std::vector<Case> cases = {
        {1280, 720, "pc", true, 0},      {1280, 720, "pc", true, 2},
        {1280, 720, "pc", false, 1},     {1920, 1080, "pc", true, 2},
        {1920, 1080, "pc", false, 0},    {1280, 720, "touch", true, 2},
        {1280, 720, "touch", false, 0},  {1920, 1080, "touch", true, 2},
        {1280, 720, "gamepad", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)) + " " + c.mode +
                     (c.mana ? " mana" : "") + " +" + std::to_string(c.extra_slots));
        // Tuning, size and mode are set before the new HUD is made, so it starts out in the case's
        // conditions and does not have to switch into them.
        sim::set_balance(hud_test::tuning(c.mana));
        resize(c.w, c.h);
        set_mode(c.mode);
        if (hud) {
            h.root()->remove_child(hud);  // a fresh HUD per case, freed here
            hud = nullptr;
        }
        auto fresh = std::make_unique<hud::Hud>();
        hud = h.root()->add(std::move(fresh));
        hud->update_player(with_resolved(c.extra_slots));
        hud->update_progress(3, 10);
        hud->set_talent_points(2);
        // The target is cleared before one is set, so both paths run before the layout is
        // measured.
        hud->update_target(nullptr);
        sim::Entity orc = hud_test::player(9, "orc_warrior");
        hud->update_target(&orc);
        h.step();

        const Rect2 screen{{0, 0}, {c.w, c.h}};
        for (engine::Node* n : hud->children()) {
            auto* ctl = dynamic_cast<engine::Control*>(n);
            // Hidden elements may lie anywhere, so they are left out.
            if (!ctl || !ctl->is_visible_in_tree()) continue;
            const Rect2 r = ctl->global_rect();
            EXPECT_TRUE(r.position.x >= 0 && r.position.y >= 0 && r.end().x <= c.w &&
                        r.end().y <= c.h && r.size.x > 0 && r.size.y > 0)
                << ctl->name() << " at " << str(r);
        }
        // Names that this layout hides or does not have are skipped, which lets one list serve
        // both layouts.
        std::vector<engine::Control*> shown;
        for (const std::string& name : INTERACTIVE)
            if (auto* ctl = this->ctl(name); ctl && ctl->is_visible_in_tree()) shown.push_back(ctl);
        // Starting j after i compares each pair once and no control with itself.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const std::string a = shown[i]->name(), b = shown[j]->name();
                // The big-map button is laid on the minimap's corner on purpose.
                if ((a == "Minimapa" && b == "BotaoMapa") || (a == "BotaoMapa" && b == "Minimapa"))
                    continue;
                EXPECT_FALSE(overlap(shape_of(*shown[i], hud->is_touch()),
                                     shape_of(*shown[j], hud->is_touch())))
                    << a << " " << str(shown[i]->global_rect()) << " over " << b << " "
                    << str(shown[j]->global_rect());
            }
        (void)screen;
    }
}

TEST_F(HudTest, PcActionBarWidthAndPlace) {
    // The slot count is four skills, the extra spells, the life potion and, with mana, the mana
    // potion: mana with two extra gives 4 + 2 + 2 = 8.
    struct Row {
        bool mana;
        int extra;
        int slots;
    };
    // Slots 1-4, the resolved 5 and 6, the life potion and the mana potion.
    const Row rows[] = {{false, 0, 5}, {true, 0, 6}, {true, 1, 7}, {false, 2, 7}, {true, 2, 8}};
    resize(1920, 1080);
    make_hud();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.slots);
        sim::set_balance(hud_test::tuning(r.mana));
        hud->update_player(with_resolved(r.extra));
        // The tuning changed under the HUD: lay out again as a resize would.
        resize(1920, 1081);
        // Going to 1081 and back makes both calls a real change of size, and the checks below run
        // at 1080.
        resize(1920, 1080);
        // Start values beyond any screen position, so the first visible button replaces both.
        float left = 1e9f, right = -1e9f;
        int count = 0;
        // Both roles are tried up to 6, although the potions have fewer slots; a null or hidden
        // button is passed over and not counted.
        for (const char* role : {"skill", "pocao"})
            for (int i = 1; i <= 6; ++i) {
                auto* b = hud->slot_button(role, i);
                if (!b || !b->is_visible()) continue;
                ++count;
                const Rect2 g = b->global_rect();
                EXPECT_EQ(g.size, Vector2(56, 56));
                // A 56 px button that starts 68 px above the bottom edge leaves 12 px below it.
                EXPECT_EQ(g.position.y, 1080 - 68);
                left = std::min(left, g.position.x);
                right = std::max(right, g.end().x);
            }
        EXPECT_EQ(count, r.slots);
        const float n = float(r.slots);
        // Among n buttons there are n - 1 gaps: one of 14 px between skills and potions, the other
        // n - 2 of 8 px. Five slots give 280 + 24 + 14 = 318 px, so the bar starts at (1920 - 318)
        // / 2 = 801.
        EXPECT_FLOAT_EQ(right - left, n * 56 + (n - 2) * 8 + 14);
        EXPECT_FLOAT_EQ(left, (1920 - (right - left)) / 2);
        // The wider gap comes after the last skill slot.
        const int last = 4 + r.extra;
        // Measured from the last filled slot, so the bar must close up when slots 5 and 6 are
        // empty.
        EXPECT_FLOAT_EQ(
            potion_btn(1)->global_rect().position.x - skill_btn(last)->global_rect().end().x, 14);
        // The kill counter 106 px left of the bar, centred on it.
        const Rect2 k = ctl("ProgressoFase")->rect();
        EXPECT_FLOAT_EQ(k.position.x, left - 106);
        // 28 is half a button, so the counter's middle is level with the middle of the buttons.
        EXPECT_FLOAT_EQ(k.position.y + k.size.y / 2, 1080 - 68 + 28);
    }
}

// At 1280 px a full bar of eight slots is 510 px wide and, if centred, would start at 385, while
// the chat reaches to 416. The bar therefore cannot keep its centred place here, and the kill
// counter cannot stand 106 px to its left.
TEST_F(HudTest, NarrowScreenKeepsKillCounterAndBarClearOfTheChat) {
    make_hud();
    hud->update_progress(1, 5);
    hud->update_player(with_resolved(2));
    h.step();
    const Rect2 chat = ctl("Chat")->rect();
    EXPECT_EQ(chat, (Rect2{{16, 720 - 222}, {400, 210}}));
    const Rect2 kills = ctl("ProgressoFase")->rect();
    EXPECT_FALSE(kills.intersects(chat));
    // With no room beside the bar, the counter has to end above its top edge.
    EXPECT_LT(kills.end().y, 720 - 68);  // above the bar
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(skill_btn(i)->rect().intersects(chat)) << i;
}

TEST_F(HudTest, TouchLayoutPlacesStickAttackArcAndPotions) {
    set_mode("touch");
    make_hud();
    hud->update_player(with_resolved(2));
    h.step();
    ASSERT_TRUE(hud->is_touch());
    EXPECT_TRUE(hud->joystick->is_visible());
    // The stick's area is the lower left of the screen, 42% of the width and 58% of the height:
    // about 538 by 418 px here, starting at 302 from the top.
    EXPECT_EQ(hud->joystick->rect(), (Rect2{{0, 0.42f * 720}, {0.42f * 1280, 0.58f * 720}}));
    auto* atk = hud->slot_button("ataque", 0);
    EXPECT_TRUE(atk->is_visible());
    EXPECT_EQ(atk->rect(), (Rect2{{1280 - 16 - 160, 720 - 16 - 160}, {160, 160}}));
    // The attack button's centre: the 16 px margin plus half of 160 is 96 px from the right and
    // bottom edges. The skill slots are arranged around this point.
    const Vector2 c(1280 - 96, 720 - 96);
    // Slots 1-4 on the inner arc at 208 px.
    for (int i = 1; i <= 4; ++i) {
        const Rect2 r = skill_btn(i)->rect();
        EXPECT_EQ(r.size, Vector2(100, 100));
        // At 208 px, a 100 px skill disc keeps 208 - 80 - 50 = 78 px clear of the attack disc.
        EXPECT_NEAR((r.position + r.size / 2 - c).length(), 208, 0.01) << i;
    }
    // The two potions span 200 px: 96 each with 8 px between them.
    EXPECT_EQ(potion_btn(1)->rect(), (Rect2{{1280 - 16 - 200, 16 + 164}, {96, 96}}));
    EXPECT_EQ(potion_btn(2)->rect(), (Rect2{{1280 - 16 - 96, 16 + 164}, {96, 96}}));
    EXPECT_EQ(ctl("Chat")->rect(), (Rect2{{16, 720 - 16 - 210}, {400, 210}}));
    // Slot buttons leave the pointer to the finger tracking; no key hints.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(skill_btn(i)->mouse_filter(), engine::MouseFilter::Ignore);
        EXPECT_EQ(skill_btn(i)->hint(), "");
    }
}

TEST_F(HudTest, ModeChangesSwitchLayoutAndReleaseTheStick) {
    make_hud();
    // The layout before any mode change, as the starting point for the switches below.
    EXPECT_EQ(hud->layout(), "pc");
    EXPECT_FALSE(hud->joystick->is_visible());
    EXPECT_EQ(skill_btn(1)->mouse_filter(), engine::MouseFilter::Stop);
    EXPECT_EQ(skill_btn(1)->hint(), in->key_label("skill_1"));
    EXPECT_EQ(potion_btn(2)->hint(), in->key_label("pocao_mana"));
    EXPECT_FALSE(skill_btn(1)->hint().empty());
    // A key taken away shows at once.
    in->clear_key("skill_1", false);
    EXPECT_EQ(skill_btn(1)->hint(), in->key_label("skill_1"));
    EXPECT_NE(skill_btn(1)->hint(), skill_btn(2)->hint());

    set_mode("touch");
    EXPECT_EQ(hud->layout(), "touch");
    // A finger holds the stick; going back to keys lets it go.
    engine::TouchEvent t{0, engine::TouchEvent::Phase::Press,
                         Vector2(500, 600)};  // on the stick, clear of the chat
    h.tree().dispatch_input(t);
    ASSERT_TRUE(hud->joystick->active);
    // The gamepad has no layout of its own: it gets the PC one, which hides the stick and the
    // attack button.
    set_mode("gamepad");
    EXPECT_EQ(hud->layout(), "pc");
    EXPECT_FALSE(hud->joystick->active);
    // The pad plays with the keyboard's hints.
    EXPECT_EQ(skill_btn(3)->hint(), in->key_label("skill_3"));
    EXPECT_FALSE(ctl("BotaoAtaque")->is_visible());
}

TEST_F(HudTest, NoManaMeansNoManaBarPotionOrCosts) {
    sim::set_balance(hud_test::tuning(false));
    make_hud();
    sim::Entity e = hud_test::player();
    // With no mana left, any cost still counted would make the skills too expensive. The plain
    // white below shows that they are not dimmed.
    e.mana = 0;
    hud->update_player(e);
    EXPECT_FALSE(ctl("BarraMana")->is_visible());
    EXPECT_FALSE(potion_btn(2)->is_visible());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(skill_btn(i)->custo_mana(), 0);
        EXPECT_EQ(skill_btn(i)->self_modulate(), engine::Color(1, 1, 1, 1));
    }
}

// The spy records the menu signal's argument for each click, in click order, so the calls can be
// matched to the list of ids.
TEST_F(HudTest, MenuButtonsEmitAndBigMapToggles) {
    make_hud();
    h.step();
    testing_support::SignalSpy<const std::string&> spy(hud->menu_pressed);
    const char* ids[] = {"inventario", "talentos", "amigos", "menu"};
    for (const char* id : ids) {
        auto* b = ctl(std::string("Menu_") + id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->size(), Vector2(72, 72));
        h.click(b->global_rect().position + Vector2(30, 30));
        h.step();
    }
    ASSERT_EQ(spy.count(), 4u);
    // The signal does not always repeat the button's name: the one called Menu_amigos reports
    // "social", while "menu" stays as it is.
    EXPECT_EQ(std::get<0>(spy.calls[2]), "social");
    EXPECT_EQ(std::get<0>(spy.calls[3]), "menu");
    // The menu row ends 10 px left of the minimap.
    EXPECT_FLOAT_EQ(ctl("Menu_menu")->rect().end().x, 1280 - 16 - 140 - 10);

    EXPECT_FALSE(hud->is_bigmap_open());
    h.click(ctl("BotaoMapa")->global_rect().position + Vector2(15, 15));
    h.step();
    EXPECT_TRUE(hud->is_bigmap_open());
    // The method closes what the button opened, so both act on the same state.
    hud->toggle_bigmap();
    EXPECT_FALSE(hud->is_bigmap_open());
}

TEST_F(HudTest, PcSkillClickEmitsItsSlot) {
    make_hud();
    h.step();
    testing_support::SignalSpy<int> skills(hud->skill_pressed);
    testing_support::SignalSpy<int> potions(hud->potion_pressed);
    // Half of the 56 px button, so the click lands on its middle.
    h.click(skill_btn(3)->global_rect().position + Vector2(28, 28));
    h.click(potion_btn(2)->global_rect().position + Vector2(28, 28));
    h.step();
    ASSERT_EQ(skills.count(), 1u);
    EXPECT_EQ(std::get<0>(skills.calls[0]), 3);
    // A click on one kind of slot must not reach the other kind's signal, hence a single call on
    // each spy.
    ASSERT_EQ(potions.count(), 1u);
    EXPECT_EQ(std::get<0>(potions.calls[0]), 2);
}

// A held attack has to end when the layout goes, or it would go on with no finger left to stop it.
TEST_F(HudTest, LeavingTouchEndsTheHeldAttack) {
    set_mode("touch");
    make_hud();
    h.step();
    testing_support::SignalSpy<bool> held(hud->attack_held);
    auto* atk = hud->slot_button("ataque", 0);
    const Vector2 at = atk->global_rect().position + atk->size() / 2;
    h.tree().dispatch_input(engine::TouchEvent{3, engine::TouchEvent::Phase::Press, at});
    // A second finger holds the stick, so the switch must let go of both at once.
    h.tree().dispatch_input(
        engine::TouchEvent{4, engine::TouchEvent::Phase::Press, Vector2(500, 600)});
    ASSERT_EQ(held.count(), 1u);
    EXPECT_TRUE(std::get<0>(held.calls[0]));
    ASSERT_TRUE(hud->joystick->active);
    set_mode("pc");
    // The mode change itself sends the closing false, without any lift.
    ASSERT_EQ(held.count(), 2u);
    EXPECT_FALSE(std::get<0>(held.calls[1]));
    EXPECT_FALSE(hud->joystick->active);
    // The finger's later lift says nothing more.
    h.tree().dispatch_input(engine::TouchEvent{3, engine::TouchEvent::Phase::Release, at});
    // The finger was forgotten at the switch, so the count stays at one true and one false.
    EXPECT_EQ(held.count(), 2u);
}

TEST_F(HudTest, TouchLayoutMinimisesTheChatOnceWithoutSaving) {
    set_mode("touch");
    make_hud();
    EXPECT_TRUE(hud->chat->minimized());
    // Opens the chat again, as a player would. The later return to touch must respect that and not
    // minimise it a second time.
    hud->chat->set_minimized(false, false);
    set_mode("pc");
    set_mode("touch");
    EXPECT_FALSE(hud->chat->minimized());
    // The folder belongs to this test alone, so the file would exist only if one of these calls
    // had saved.
    EXPECT_FALSE(std::filesystem::exists(folder.dir() / "chat.cfg"));
}

TEST_F(HudTest, MapsWalkAndTheBigMapTakesTheAreaName) {
    make_hud();
    testing_support::SignalSpy<Vector2> walk(hud->map_walk);
    testing_support::SignalSpy<> cancel(hud->map_walk_cancel);
    // A map of 40 columns and 30 rows, walled, which the minimap has to take over.
    hud->set_minimap_map(hud_test::floor_rec(40, 30, hud_test::walled(40, 30)));
    EXPECT_EQ(hud->minimap()->cols(), 40);
    hud->update_minimap({12, 8}, {Vector2(14, 9)}, std::nullopt, "Vale dos Lobos");
    EXPECT_EQ(hud->minimap()->player_pos(), Vector2(12, 8));
    EXPECT_EQ(hud->area_name(), "Vale dos Lobos");
    // Called without an area name, which keeps the previous one instead of clearing it.
    hud->update_minimap({12, 9}, {}, std::nullopt);
    EXPECT_EQ(hud->area_name(), "Vale dos Lobos");
    // Walk requests from the minimap and cancels from the big map both come out of the HUD's own
    // signals, so a listener needs to connect just once.
    hud->minimap()->walk_to.emit(Vector2(3, 4));
    hud->bigmap->walk_cancel.emit();
    ASSERT_EQ(walk.count(), 1u);
    EXPECT_EQ(std::get<0>(walk.calls[0]), Vector2(3, 4));
    EXPECT_EQ(cancel.count(), 1u);

    hud->toggle_bigmap();
    EXPECT_TRUE(hud->is_bigmap_open());
    // The name was set while the big map was closed, and the title shows it once it is open.
    EXPECT_EQ(hud->bigmap->titulo(), "Mapa - Vale dos Lobos");
    // The big map asks to be closed by a signal, and the HUD does the closing.
    hud->bigmap->fechar.emit();
    EXPECT_FALSE(hud->is_bigmap_open());
}
