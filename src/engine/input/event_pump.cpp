/*
 * Moves pending SDL events into the engine once per poll() call, giving each event to the first
 * taker: quit, controller plug or unplug, the display, then the translator, whose results are
 * queued on the scene tree. The controller subsystem is started by the first poll(), and the table
 * of open pads is kept in step by the plug and unplug events.
 */
#include "engine/input/event_pump.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/os/display.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

EventPump::~EventPump() {
    // Pads are closed before their subsystem is shut down, because quitting it would leave these
    // handles invalid.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (owns_pad_subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void EventPump::start_controllers() {
    // Set before anything can fail, so a failed start is logged once and not retried on each poll.
    pads_started_ = true;
    // Already running means someone else started it; ownership stays false and the destructor
    // leaves it running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // Keyboard, mouse and touch still work.
        log_warning("Input", "controles de jogo indisponiveis: {}", SDL_GetError());
        return;
    }
    owns_pad_subsystem_ = true;
}

void EventPump::controller_event(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) {
            log_warning("Input", "controle {} nao abriu: {}", e.cdevice.which, SDL_GetError());
            return;
        }
        // SDL's added event carries a device index, but the removed event carries an instance id,
        // so pads are keyed by the latter.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
            SDL_GameControllerClose(pad);  // announced twice: already open
            return;
        }
        pads_[id] = pad;
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        auto it = pads_.find(e.cdevice.which);
        if (it == pads_.end()) return;
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
    }
}

void EventPump::poll(Display& display, SceneTree& tree) {
    if (!pads_started_) start_controllers();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            OsServices::get().quit();
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
            controller_event(e);
            continue;
        }
        if (display.handle_event(e)) continue;
        // Read again for each event, so a window size changed earlier in this same drain already
        // applies.
        Vector2i size = display.window_size();
        translator_.set_viewport_size({static_cast<float>(size.x), static_cast<float>(size.y)});
        for (InputEvent& ev : translator_.translate(e)) tree.push_input(std::move(ev));
    }
}

}  // namespace engine
