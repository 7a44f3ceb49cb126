#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

namespace ui {

// What the character screen asks of the global account service, which is made
// above it (autoload) and found by its name: choosing the class the account
// plays, hearing of every change of that choice (also when the server refuses
// one and the former class comes back), and which city the world map opens on.
class ServicoSelecao {
  public:
    static constexpr const char* NOME = "Chars";

    virtual ~ServicoSelecao() = default;

    // Nothing for an unknown class or the one already chosen.
    virtual void select(const std::string& cls) = 0;
    virtual engine::Signal<const std::string&>& sinal_selecao() = 0;
    // "" opens the world map on its world view.
    virtual void set_current_city(const std::string& city) = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static ServicoSelecao* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<ServicoSelecao*>(quem.tree()->root()->find_child(NOME));
    }

    // The city whose stages the world map shows ("" for the world view).
    virtual std::string cidade_atual() const = 0;
};

}  // namespace ui
