#include "engine/input/event_pump.hpp"

#include <SDL.h>

#include "engine/os/display.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

void EventPump::poll(Display& display, SceneTree& tree) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            OsServices::get().quit();
            continue;
        }
        if (display.handle_event(e)) continue;
        Vector2i size = display.window_size();
        translator_.set_viewport_size({static_cast<float>(size.x), static_cast<float>(size.y)});
        for (InputEvent& ev : translator_.translate(e)) tree.push_input(std::move(ev));
    }
}

}  // namespace engine
