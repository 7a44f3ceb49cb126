#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "ui/servico_som.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace kit_test {

// The sound service as the kit sees it: records what it is asked to play.
class SomGravado : public engine::Node, public ui::ServicoSom {
  public:
    SomGravado() : engine::Node(ui::ServicoSom::NOME) {}
    bool play(std::string_view, float, float, float, std::string_view) override { return false; }
    bool ui(std::string_view name, float /*db*/, float /*pitch*/) override {
        tocados.emplace_back(name);
        return true;
    }
    bool play_em(std::string_view, float, float, float, float) override { return false; }
    bool tem(std::string_view) override { return false; }
    std::vector<std::string> tocados;
};

}  // namespace kit_test
