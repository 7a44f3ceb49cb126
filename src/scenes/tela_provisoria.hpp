#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace scenes {

// Stands in for a screen that is not built yet: a dark full-screen panel that
// names the screen it replaces, so a run shows where it is.
class TelaProvisoria : public engine::Control {
  public:
    explicit TelaProvisoria(std::string caminho);

    const std::string& caminho() const { return caminho_; }
    // The text it shows.
    std::string texto() const;

  protected:
    void on_enter_tree() override;

  private:
    std::string caminho_;
};

}  // namespace scenes
