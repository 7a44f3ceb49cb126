#pragma once

#include <array>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace scenes {

// The tree editor's first-use help: a parchment box near the bottom centre
// with three lines and "Aceitar". Only the box takes the pointer.
class TutorialArvore : public engine::Control {
  public:
    static constexpr std::array<const char*, 3> LINHAS = {
        "1) Clique nos nos que PULSAM em dourado para gastar 1 ponto de talento.",
        "2) Magias liberadas aparecem na PREVIA: equipe com Q W E R (ou D F / auras).",
        "3) Runas (losangos verdes) mudam como a magia funciona. Botao direito remove.",
    };

    TutorialArvore();

    engine::Signal<> aceito;
};

}  // namespace scenes
