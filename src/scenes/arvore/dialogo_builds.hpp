#pragma once

#include <vector>

#include "scenes/arvore/builds_sugeridas.hpp"
#include "scenes/arvore/dialogo_arvore.hpp"

namespace scenes {

class ArvoreScreen;

// "BUILDS SUGERIDAS": the suggested builds, those of the edited class first,
// each with "Ver" (highlight its nodes) and "Aplicar" (its class only).
class DialogoBuilds : public DialogoArvore {
  public:
    DialogoBuilds(ArvoreScreen& tela, std::vector<BuildRecord> builds);

    // The line of spells of a build: "Magias: ..." with the keystone.
    static std::string linha_magias(const BuildRecord& b);
};

}  // namespace scenes
