#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/input/input_dispatcher.hpp"
#include "engine/input/input_event.hpp"
#include "engine/os/os_services.hpp"
#include "game/input/input2.hpp"
#include "support/scene_harness.hpp"
#include "unit/autoload/pasta_usuario.hpp"

namespace input_test {

// A tuning table in which the knight's attack reaches `range` tiles.
inline engine::Dictionary knight_reach(double range) {
    engine::Dictionary attack;
    attack.set("range", range);
    engine::Dictionary knight;
    knight.set("attack", attack);
    engine::Dictionary classes;
    classes.set("knight", knight);
    engine::Dictionary table;
    table.set("classes", classes);
    return table;
}

inline engine::KeyEvent key(int physical, bool pressed = true, bool ctrl = false,
                            bool repeat = false) {
    engine::KeyEvent k;
    k.physical = physical;
    k.pressed = pressed;
    k.repeat = repeat;
    k.mods.ctrl = ctrl;
    return k;
}

inline engine::MouseButtonEvent mouse(int button, bool pressed, engine::Vector2 at = {}) {
    engine::MouseButtonEvent m;
    m.button = button;
    m.pressed = pressed;
    m.position = at;
    return m;
}

inline engine::MouseMotionEvent motion(engine::Vector2 at) {
    engine::MouseMotionEvent m;
    m.position = at;
    return m;
}

inline engine::TouchEvent touch(int index, engine::TouchEvent::Phase phase, engine::Vector2 at) {
    return engine::TouchEvent{index, phase, at};
}

// The input service in a tree of its own, on a hand-driven clock, with a user
// data folder of its own. Events go through the tree's three passes at once.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { in = h.root()->add(std::make_unique<input::Input2>()); }
    void TearDown() override { engine::OsServices::get().restore_defaults(); }

    engine::InputPass send(const engine::InputEvent& ev) { return h.tree().input().dispatch(ev); }
    void tap(int physical, bool ctrl = false) {
        send(key(physical, true, ctrl));
        send(key(physical, false, ctrl));
    }

    autoload_teste::PastaUsuario folder{"input2"};
    testing_support::SceneHarness h;
    input::Input2* in = nullptr;
};

}  // namespace input_test
