#pragma once

#include <string>
#include <vector>

#include "scenes/arvore/dialogo_arvore.hpp"

namespace scenes {

class ArvoreScreen;

// "GRIMORIO": every catalogue spell as a tile, the known ones (the account's
// grimoire plus what the working nodes unlock) in gold, the others hidden
// behind their tags.
class DialogoGrimorio : public DialogoArvore {
  public:
    static constexpr int COLUNAS = 4;
    static constexpr float ALTURA_TILE = 92.0f;

    explicit DialogoGrimorio(ArvoreScreen& tela);

    // The account grimoire's spells, then those the working nodes unlock.
    static std::vector<std::string> conhecidas(ArvoreScreen& tela);
};

}  // namespace scenes
