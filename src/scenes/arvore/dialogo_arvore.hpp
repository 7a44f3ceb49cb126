#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

namespace ui {
class MedPanel;
}

namespace scenes {

// A dialog of the tree editor: a black veil over the whole screen that takes
// every pointer event, and a framed box holding a column, either centred or
// inset from the screen's edges.
class DialogoArvore : public engine::Control {
  public:
    DialogoArvore(std::string name, float veu_alfa);

    // The box centred, at least `largura` wide.
    void centrada(float largura);
    // The box inset `lado` pixels at the sides and `topo` at top and bottom.
    void recuada(float lado, float topo);
    engine::VBoxContainer* caixa() const { return caixa_; }
    // A title row: the title at the left and "Fechar" at the right.
    engine::Label* cabecalho(const std::string& titulo, engine::Button** fechar);

  private:
    ui::MedPanel* painel_ = nullptr;
    engine::VBoxContainer* caixa_ = nullptr;
};

}  // namespace scenes
