#pragma once

#include "engine/scene/node.hpp"
#include "ui/servico_sessao.hpp"

namespace support {

// The sign-in service as the match screen sees it: whether a developer is
// signed in, as the test sets it.
class SessaoFalsa : public engine::Node, public ui::ServicoSessao {
  public:
    SessaoFalsa() : engine::Node(ui::ServicoSessao::NOME) {}
    bool dev_ativo() const override { return dev; }
    bool dev = false;
};

}  // namespace support
