/*
 * Tests the small menu that a right click on a HUD slot opens for changing or clearing its key.
 * Clicks and key taps go in as input events, and the checks read the menu's text and captions, the
 * key labels of the input service and the recorded banners. Choosing "Mudar tecla" makes the input
 * service wait for a key; a key that another action holds leads to a question first, and the menu
 * closes on a choice or a cancel.
 */
#include "game/hud/hud_key_menu.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/key_codes.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "slots_fixture.hpp"
#include "support/shots.hpp"

using engine::InputPass;
using engine::Vector2;
using Strings = std::vector<std::string>;
namespace keys = engine::keys;

namespace {

// Works in the PC layout, since the menu does not open in the touch layout. The helpers find
// buttons by caption, so a test reads like the clicks of a player.
class KeyMenu : public hud_test::SlotsTest {
  protected:
    void SetUp() override {
        SlotsTest::SetUp();
        fingers->touch_layout = false;
    }
    void right_click(ui::RoundSkillButton* b) {
        send(input_test::mouse(3, true, centre(b)));
        send(input_test::mouse(3, false, centre(b)));
        h.step();
    }
    // Keeps the menu's own order, so comparisons check the order of the buttons as well as their
    // text.
    Strings captions() const {
        Strings out;
        for (engine::Button* b : menu->buttons()) out.push_back(b->text());
        return out;
    }
    // Null when no button has the caption; the buttons change with the menu's state.
    engine::Button* find(const std::string& caption) const {
        for (engine::Button* b : menu->buttons())
            if (b->text() == caption) return b;
        return nullptr;
    }
    void click(const std::string& caption) {
        engine::Button* b = find(caption);
        // A failed assertion leaves just this helper, and the calling test runs on, so the caption
        // is printed to tell which click was missed.
        ASSERT_NE(b, nullptr) << caption;
        const Vector2 at = b->global_rect().position + b->size() / 2;
        send(input_test::mouse(1, true, at));
        send(input_test::mouse(1, false, at));
        h.step();
    }
};

}  // namespace

TEST_F(KeyMenu, RightClickOpensItOnlyInThePcLayoutAndNotForTheAttack) {
    right_click(attack);
    EXPECT_FALSE(menu->is_visible());

    // Nothing was opened by the attack click, so the menu is still closed here and the layout flag
    // alone decides.
    fingers->touch_layout = true;
    right_click(aimed);
    EXPECT_FALSE(menu->is_visible());

    fingers->touch_layout = false;
    right_click(aimed);
    ASSERT_TRUE(menu->is_visible());
    EXPECT_EQ(menu->action(), "skill_1");
    EXPECT_EQ(menu->status()->text(),
              "Golpe (habilidade 1)\nTecla atual: " + in->key_label("skill_1"));
    EXPECT_EQ(captions(), (Strings{"Mudar tecla", "Limpar", "Fechar"}));
    // Centred over the button, its bottom 50 px above the centre.
    const engine::Rect2 r = menu->global_rect();
    EXPECT_NEAR(r.position.x + r.size.x / 2, centre(aimed).x, 0.5f);
    EXPECT_NEAR(r.end().y, centre(aimed).y - 50, 0.5f);
    click("Fechar");
    EXPECT_FALSE(menu->is_visible());

    // The potion's slot maps to a named action, not to a numbered one like the skills.
    right_click(potion);
    EXPECT_EQ(menu->action(), "pocao_vida");
    EXPECT_EQ(menu->status()->text(), "Pocao de vida\nTecla atual: " + in->key_label("pocao_vida"));
}

TEST_F(KeyMenu, OpeningForAnotherSlotEndsTheWaitForAKey) {
    // Read before anything is changed, to compare with at the end.
    const std::string old = in->key_label("skill_1");
    right_click(aimed);
    click("Mudar tecla");
    right_click(plain);
    EXPECT_TRUE(menu->is_visible());
    EXPECT_EQ(menu->action(), "skill_2");
    EXPECT_EQ(captions(), (Strings{"Mudar tecla", "Limpar", "Fechar"}));
    EXPECT_EQ(in->listening_action(), "");
    // With the wait still running, this tap would start a rebind of skill_1 to E.
    tap(keys::E);
    EXPECT_EQ(in->key_label("skill_1"), old);
}

TEST_F(KeyMenu, ActionNamesAndAnEmptyKey) {
    EXPECT_EQ(menu->action_name("skill_2"), "Cura (habilidade 2)");  // "nome" when no "name"
    EXPECT_EQ(menu->action_name("skill_5"), "Habilidade extra D");   // no definition
    EXPECT_EQ(menu->action_name("pocao_mana"), "Pocao de mana");
    EXPECT_EQ(menu->action_name("outra"), "outra");
    // Leaves the action without a key, so that the status line has to fall back to "nenhuma".
    in->clear_key("skill_2", false);
    menu->open("skill_2", {640, 400});
    EXPECT_EQ(menu->status()->text(), "Cura (habilidade 2)\nTecla atual: nenhuma");
}

TEST_F(KeyMenu, ConflictQuestionThenSwap) {
    right_click(aimed);
    click("Mudar tecla");
    EXPECT_EQ(menu->status()->text(),
              "Pressione a nova tecla para\nGolpe (habilidade 1)  (Esc cancela)");
    EXPECT_EQ(captions(), (Strings{"Cancelar"}));
    EXPECT_EQ(in->listening_action(), "skill_1");

    tap(keys::E);  // held by skill_3
    h.step();
    EXPECT_EQ(menu->status()->text(),
              "A tecla E ja e usada por\nChuva (habilidade 3).\nTrocar mesmo assim?");
    EXPECT_EQ(captions(), (Strings{"Trocar", "Nao"}));
    click("Trocar");
    EXPECT_FALSE(menu->is_visible());
    // The key moves over and is not exchanged: skill_1 takes E, and skill_3 does not get the old
    // key of skill_1 in return.
    EXPECT_EQ(in->key_label("skill_1"), "E");
    EXPECT_EQ(in->key_label("skill_3"), "");  // only its pad button is left
    EXPECT_EQ(take(),
              (Strings{"banner Golpe (habilidade 1): tecla " + in->action_label("skill_1")}));
}

TEST_F(KeyMenu, NoAndEscapeAndCancelLeaveTheKeysAlone) {
    const std::string q = in->key_label("skill_1"), e = in->key_label("skill_3");
    // Shared by the three ways out. It also checks that neither a pending conflict nor a wait for
    // a key is left behind, as either could catch the next input.
    auto unchanged = [&](const char* what) {
        EXPECT_FALSE(menu->is_visible()) << what;
        EXPECT_EQ(in->key_label("skill_1"), q) << what;
        EXPECT_EQ(in->key_label("skill_3"), e) << what;
        EXPECT_FALSE(in->has_pending_rebind()) << what;
        EXPECT_EQ(in->listening_action(), "") << what;
        EXPECT_TRUE(take().empty()) << what;
    };
    right_click(aimed);
    click("Mudar tecla");
    tap(keys::E);
    h.step();
    click("Nao");
    unchanged("Nao");

    right_click(aimed);
    click("Mudar tecla");
    // Consumed by the wait for a key, so Escape cancels here instead of becoming the new binding.
    EXPECT_EQ(send(input_test::key(keys::ESCAPE)), InputPass::Early);
    h.step();
    unchanged("Esc");

    // A click on "Cancelar" is no new mouse binding.
    right_click(aimed);
    click("Mudar tecla");
    click("Cancelar");
    unchanged("Cancelar");
}

TEST_F(KeyMenu, ClearRemovesTheKeySavesAndSaysSo) {
    right_click(plain);
    click("Limpar");
    EXPECT_FALSE(menu->is_visible());
    EXPECT_EQ(in->key_label("skill_2"), "");
    EXPECT_EQ(take(), (Strings{"banner Tecla removida: Cura (habilidade 2)"}));
    // Saved: a fresh load of the file has no key for it either.
    in->reset_defaults();
    EXPECT_NE(in->key_label("skill_2"), "");
    in->load_config();
    EXPECT_EQ(in->key_label("skill_2"), "");
}

TEST_F(KeyMenu, KeptInsideTheHudAndReplacedAroundItsCentre) {
    // Centred over (10, 10) with its bottom 50 px higher, the menu would leave the screen at the
    // left and the top, so both coordinates stop at the 6 px margin.
    menu->open("skill_1", {10, 10});
    EXPECT_EQ(menu->position(), Vector2(6, 6));
    // Here the right edge alone is held back, at W - 6. The bottom lands at H - 52, which needs no
    // correction.
    menu->open("skill_1", {W - 2, H - 2});
    EXPECT_EQ(menu->position().x + menu->size().x, W - 6);
    EXPECT_EQ(menu->position().y + menu->size().y, H - 2 - 50);

    menu->open("skill_1", {640, 500});
    // The centre is remembered because the waiting state has other text and buttons, and so may
    // have another size.
    const Vector2 mid = menu->position() + menu->size() / 2;
    menu->press("mudar");
    EXPECT_NEAR((menu->position() + menu->size() / 2).x, mid.x, 0.5f);
    EXPECT_NEAR((menu->position() + menu->size() / 2).y, mid.y, 0.5f);
    // Pressing "mudar" started a wait for a key, which is ended here.
    in->cancel_rebind();
}

TEST_F(KeyMenu, ShotOfTheMenuOpen) {
    right_click(aimed);
    click("Mudar tecla");
    // E belongs to skill_3, so the picture shows the conflict question.
    tap(keys::E);
    h.step(1.0 / 60, 2);
    // Drawn by the software renderer, so the pixels can be read back and tested.
    auto r = engine::Renderer::create_software(int(W), int(H));
    r->clear(engine::Color(0.16f, 0.2f, 0.14f, 1));
    h.tree().draw(*r);
    engine::Image img = r->read_pixels();
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "hud_key_menu.png").string()));
    // The panel's dark stone behind the text, inside its gold border.
    const engine::Rect2 m = menu->global_rect();
    const engine::Color inside =
        img.get_pixel(int(m.position.x + 8), int(m.position.y + m.size.y / 2));
    EXPECT_LT(inside.r, 0.25f);
    // One pixel in from the left edge, at half height. The background's red is 0.16, so a value
    // above 0.6 must come from something drawn over it.
    const engine::Color border =
        img.get_pixel(int(m.position.x + 1), int(m.position.y + m.size.y / 2));
    EXPECT_GT(border.r, 0.6f);
}
