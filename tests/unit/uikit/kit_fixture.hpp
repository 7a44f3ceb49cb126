#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "ui/som_ui.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace kit_test {

// The sound service as the kit sees it: records what it is asked to play.
class SomGravado : public engine::Node, public ui::SomUi {
  public:
    SomGravado() : engine::Node(ui::SomUi::NOME) {}
    bool ui(const std::string& name, double /*db*/, double /*pitch*/) override {
        tocados.push_back(name);
        return true;
    }
    std::vector<std::string> tocados;
};

}  // namespace kit_test
