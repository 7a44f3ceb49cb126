#pragma once

#include <SDL.h>

#include <map>

#include "engine/input/sdl_input_translator.hpp"

namespace engine {

class Display;
class SceneTree;

// Drains SDL's event queue once per frame: window and device events go to the
// display, the rest become input events queued for the tree's next input
// stage, and closing the window (or a termination signal) asks the program to
// quit through OsServices. Game controllers are opened as they are plugged
// in (those present at start are announced the same way) and closed when
// they go, so their buttons and axes arrive as events.
class EventPump {
  public:
    EventPump() = default;
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    void poll(Display& display, SceneTree& tree);

    int open_controllers() const { return static_cast<int>(pads_.size()); }

  private:
    void start_controllers();
    void controller_event(const SDL_Event& e);

    SdlInputTranslator translator_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool pads_started_ = false;
    bool owns_pad_subsystem_ = false;
};

}  // namespace engine
