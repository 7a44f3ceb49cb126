#pragma once

#include <string>
#include <string_view>

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

namespace ui {

// What screens, windows and the match view ask of the global sound service,
// which is made above them (autoload) and found by its name. Every caller
// tolerates its absence: no service, no sound.
class ServicoSom {
  public:
    static constexpr const char* NOME = "Audio";

    virtual ~ServicoSom() = default;

    // True when a sound started.
    virtual bool play(std::string_view name, float db = 0.0f, float pitch = 1.0f,
                      float variacao = 0.05f, std::string_view bus = "SFX") = 0;
    virtual bool ui(std::string_view name, float db = 0.0f, float pitch = 1.0f) = 0;
    // A sound in the world, `distancia` tiles from the listener.
    virtual bool play_em(std::string_view name, float distancia, float db = 0.0f,
                         float pitch = 1.0f, float variacao = 0.06f) = 0;
    virtual bool tem(std::string_view name) = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static ServicoSom* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<ServicoSom*>(quem.tree()->root()->find_child(NOME));
    }
};

}  // namespace ui
