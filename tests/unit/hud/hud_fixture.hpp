#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/gui.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/hud_big_map.hpp"
#include "game/hud/hud_fingers.hpp"
#include "game/hud/hud_minimap.hpp"
#include "game/input/input2.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_const.hpp"
#include "support/scene_harness.hpp"
#include "ui/round_skill_button.hpp"
#include "unit/autoload/pasta_usuario.hpp"

namespace hud_test {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

// A skill entry of the tuning table.
inline Dictionary skill(const char* kind, int mana, double cooldown, const char* name = "Golpe") {
    return Dictionary{{"kind", kind}, {"mana", mana}, {"cooldown", cooldown}, {"name", name}};
}

// Two classes: the knight with four skills of its own (slot 3 heals) and the
// sorcerer, which takes the top-level skills.
inline Dictionary tuning(bool use_mana = true) {
    Dictionary knight_skills{{"1", skill("single", 10, 2.0)},
                             {"2", skill("wave", 20, 4.0)},
                             {"3", skill("heal", 30, 6.0)},
                             {"4", skill("rain", 40, 8.0)}};
    Dictionary classes{{"knight", Dictionary{{"nome", "Cavaleiro"}, {"skills", knight_skills}}},
                       {"sorcerer", Dictionary{{"nome", "Feiticeiro"}}}};
    Dictionary top{{"1", skill("single", 5, 1.5)},
                   {"2", skill("single", 6, 1.5)},
                   {"3", skill("single", 7, 1.5)},
                   {"4", skill("single", 8, 1.5)}};
    return Dictionary{{"classes", classes},
                      {"skills", top},
                      {"use_mana", use_mana},
                      {"potions", Dictionary{{"cooldown", 1.5}}}};
}

inline sim::Entity player(int64_t id = 7, const char* cls = "knight") {
    sim::Entity e;
    e.kind = sim::EntityKind("player");
    e.id = id;
    e.type = cls;
    e.hp = 80;
    e.hp_max = 120;
    e.mana = 25;
    e.mana_max = 60;
    e.level = 4;
    return e;
}

// The HUD over the input service, in a tree of its own at a given size, on
// a hand-driven clock and with a user data folder of its own.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::set_balance(tuning());
        engine::Gui::of(h.tree()).set_viewport_size({1280, 720});
        in = h.root()->add(std::make_unique<input::Input2>());
    }
    void TearDown() override {
        sim::set_balance({});
        engine::OsServices::get().restore_defaults();
    }
    // Made on first use, so a test may change the tuning or the mode first.
    hud::Hud* make_hud() {
        hud = h.root()->add(std::make_unique<hud::Hud>());
        return hud;
    }
    void resize(float w, float hgt) { engine::Gui::of(h.tree()).set_viewport_size({w, hgt}); }
    void set_mode(const std::string& mode) {
        in->mode = mode;
        in->input_mode_changed.emit(mode);
    }
    engine::Control* ctl(const std::string& name) const {
        return dynamic_cast<engine::Control*>(hud->find_child(name, true));
    }
    ui::RoundSkillButton* skill_btn(int i) const { return hud->slot_button("skill", i); }
    ui::RoundSkillButton* potion_btn(int i) const { return hud->slot_button("pocao", i); }

    autoload_teste::PastaUsuario folder{"hud"};
    testing_support::SceneHarness h;
    input::Input2* in = nullptr;
    hud::Hud* hud = nullptr;
};

}  // namespace hud_test
