#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/user_data.hpp"
#include "engine/input/input_dispatcher.hpp"
#include "engine/input/input_event.hpp"
#include "engine/os/os_services.hpp"
#include "game/input/input2.hpp"
#include "support/scene_harness.hpp"

namespace input_test {

// A user data folder of the test's own, in memory where the system has a
// memory file system: every save syncs the disk, which is slow on a busy one.
class UserFolder {
  public:
    UserFolder() {
        before_ = engine::UserData::root();
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        dir_ = base / ("input2_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::UserData::set_root(dir_);
    }
    ~UserFolder() {
        engine::UserData::set_root(before_);
        std::filesystem::remove_all(dir_);
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path before_;
    std::filesystem::path dir_;
};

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

    UserFolder folder;
    testing_support::SceneHarness h;
    input::Input2* in = nullptr;
};

}  // namespace input_test
