#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/hud/button_spec.hpp"

namespace engine {
class Container;
}

namespace hud {

// What item cards and comparisons share: a panel that reports its pressed
// button by `acao`, takes the pointer only when it has buttons, and, shown
// on its own above everything, keeps to its content's size.
class PainelItem : public engine::PanelContainer {
  public:
    explicit PainelItem(std::string name) : engine::PanelContainer(std::move(name)) {}

    engine::Signal<const std::string&> acao;

  protected:
    // A centred row of the kit's buttons, `sep` apart, at the end of `col`;
    // without buttons the whole panel lets the pointer through.
    void botoes(engine::Container* col, const std::vector<ButtonSpec>& buttons, float sep);
    void on_enter_tree() override;

  private:
    // `n` and everything in it let the pointer through: a tip under the
    // pointer must not take the hover from what it describes.
    static void deixar_passar(engine::Node* n);
    void seguir_conteudo();
    bool seguindo_ = false;
};

}  // namespace hud
