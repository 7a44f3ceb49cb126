/*
 * Sets up a 1280 x 720 HUD in which touches reach a stick, four slot buttons and a key menu
 * through one `HudFingers`. Tests send touches with finger() and drag(), and the signals that
 * follow are turned into lines in `log`, which take() hands over in order. The menu and the finger
 * handler both read their skills from def(), so they agree on what each number is.
 */
#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/hud_fingers.hpp"
#include "game/hud/hud_key_menu.hpp"
#include "game/input/touch_stick.hpp"
#include "input_fixture.hpp"
#include "map_fixture.hpp"
#include "ui/round_skill_button.hpp"
#include "ui/ui_kit.hpp"

namespace hud_test {

// A HUD-sized host with the input service, a few slot buttons where the
// touch layout would have them, the aim hint, the stick and the key menu,
// all worked by one `HudFingers`. Every signal it sends is written down as a
// line of text.
class SlotsTest : public input_test::InputTest {
  protected:
    static constexpr float W = 1280, H = 720;

    static void SetUpTestSuite() { use_game_data(); }

    void SetUp() override {
        InputTest::SetUp();
        // The viewport and the host share size and origin, so a touch position can be read
        // directly as a host position.
        engine::Gui::of(h.tree()).set_viewport_size({W, H});
        host = h.root()->make_child<engine::Control>("Hud");
        host->set_rect({{0, 0}, {W, H}});
        // The host spans the whole viewport, so it ignores the pointer and leaves it to the
        // controls inside.
        host->set_mouse_filter(engine::MouseFilter::Ignore);
        stick = host->make_child<input::TouchStick>();
        // The stick covers x from 0 to 537.6 and y from 302.4 to 720, well clear of the buttons,
        // which begin at x = 700.
        stick->set_rect({{0, 0.42f * H}, {0.42f * W, 0.58f * H}});
        potion = button("pocao_1", {{900, 100}, {96, 96}});
        aimed = button("skill_1", {{900, 450}, {100, 100}});
        plain = button("skill_2", {{700, 450}, {100, 100}});
        attack = button("BotaoAtaque", {{1104, 544}, {160, 160}});
        hint = host->add(ui::UIKit::lbl("", 22));
        hint->set_rect({{190, H - 70}, {900, 32}});
        hint->hide();
        menu = host->make_child<hud::HudKeyMenu>();
        menu->skill_def = [this](int i) { return def(i); };
        fingers = host->make_child<hud::HudFingers>();
        fingers->skill_def = [this](int i) { return def(i); };
        fingers->stick = stick;
        fingers->aim_hint = hint;
        fingers->key_menu = menu;
        fingers->touch_layout = true;
        // Each entry ties a button to a kind and a number; that number is the one given to def()
        // and written in the log.
        fingers->set_slots({{potion, "pocao", 1},
                            {aimed, "skill", 1},
                            {plain, "skill", 2},
                            {attack, "ataque", 0}});
        // Connected before the first step, so signals sent during that step are logged too.
        record();
        menu->message.connect(
            [this](const std::string& t, engine::Color) { log.push_back("banner " + t); });
        h.step();
    }

    // Skill 2 has its name under "nome" and the others under "name", so readers of the name meet
    // both keys. Skill 3 is defined but has no button, and other numbers give an empty dictionary.
    engine::Dictionary def(int i) const {
        if (i == 1) return engine::Dictionary{{"kind", "single"}, {"name", "Golpe"}};
        if (i == 2) return engine::Dictionary{{"kind", "heal"}, {"nome", "Cura"}};
        if (i == 3) return engine::Dictionary{{"kind", "rain"}, {"name", "Chuva"}};
        return {};
    }

    ui::RoundSkillButton* button(const std::string& name, engine::Rect2 r) {
        auto* b = host->make_child<ui::RoundSkillButton>(name);
        b->set_rect(r);
        return b;
    }

    void record() {
        // Gives lines such as "aim 1 (1.00, 0.00) 0.50 cancel". Two decimals hide float noise, but
        // a tiny negative value prints as -0.00. The slots below capture this lambda by copy, as
        // it is gone once record() returns.
        auto aim = [](const char* what, int i, engine::Vector2 d, float s, bool c) {
            return fmt::format("{} {} ({:.2f}, {:.2f}) {:.2f}{}", what, i, d.x, d.y, s,
                               c ? " cancel" : "");
        };
        fingers->skill_pressed.connect(
            [this](int i) { log.push_back(fmt::format("skill {}", i)); });
        fingers->potion_pressed.connect(
            [this](int i) { log.push_back(fmt::format("potion {}", i)); });
        fingers->attack_held.connect(
            [this](bool on) { log.push_back(on ? "attack on" : "attack off"); });
        fingers->skill_aim_changed.connect([this, aim](int i, engine::Vector2 d, float s, bool c) {
            log.push_back(aim("aim", i, d, s, c));
        });
        fingers->skill_aim_released.connect([this, aim](int i, engine::Vector2 d, float s, bool c) {
            log.push_back(aim("release", i, d, s, c));
        });
    }

    // For `attack` this is (1104 + 80, 544 + 80) = (1184, 624).
    static engine::Vector2 centre(const ui::RoundSkillButton* b) {
        return b->global_rect().position + b->size() / 2;
    }
    engine::InputPass finger(int i, engine::TouchEvent::Phase p, engine::Vector2 at) {
        return send(input_test::touch(i, p, at));
    }
    engine::InputPass drag(int i, engine::Vector2 at) {
        // The last field stays at its default, so the movement shows only in the position.
        return send(engine::TouchDragEvent{i, at, {}});
    }
    // Swapping empties the log, so each call returns just the lines written since the previous
    // one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Plain pointers filled by SetUp(); the fixture deletes none of them.
    engine::Control* host = nullptr;
    input::TouchStick* stick = nullptr;
    ui::RoundSkillButton* potion = nullptr;
    ui::RoundSkillButton* aimed = nullptr;
    ui::RoundSkillButton* plain = nullptr;
    ui::RoundSkillButton* attack = nullptr;
    engine::Label* hint = nullptr;
    hud::HudKeyMenu* menu = nullptr;
    hud::HudFingers* fingers = nullptr;
    std::vector<std::string> log;
};

}  // namespace hud_test
