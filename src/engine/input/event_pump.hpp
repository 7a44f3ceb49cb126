#pragma once

#include "engine/input/sdl_input_translator.hpp"

namespace engine {

class Display;
class SceneTree;

// Drains SDL's event queue once per frame: window and device events go to the
// display, the rest become input events queued for the tree's next input
// stage, and closing the window (or a termination signal) asks the program to
// quit through OsServices.
class EventPump {
  public:
    void poll(Display& display, SceneTree& tree);

  private:
    SdlInputTranslator translator_;
};

}  // namespace engine
