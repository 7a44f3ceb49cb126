#pragma once

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

namespace ui {

// What the match screen asks of the global sign-in service, which is made
// above it (autoload) and found by its name.
class ServicoSessao {
  public:
    static constexpr const char* NOME = "Session";

    virtual ~ServicoSessao() = default;

    // Signed in as a developer, with no web API.
    virtual bool dev_ativo() const = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static const ServicoSessao* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<const ServicoSessao*>(quem.tree()->root()->find_child(NOME));
    }
};

}  // namespace ui
