#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node.hpp"
#include "ui/servico_som.hpp"

namespace testing_support {

// The sound service as its callers see it: records what it is asked to play.
// `tem` answers from `existentes`.
class SomGravado : public engine::Node, public ui::ServicoSom {
  public:
    struct Tocado {
        std::string nome;
        float db = 0.0f;
    };

    SomGravado() : engine::Node(ui::ServicoSom::NOME) {}
    bool play(std::string_view name, float db, float, float, std::string_view) override {
        tocados_play.push_back({std::string(name), db});
        return true;
    }
    bool ui(std::string_view name, float db, float /*pitch*/) override {
        tocados.emplace_back(name);
        db_ui.push_back(db);
        return true;
    }
    bool play_em(std::string_view, float, float, float, float) override { return false; }
    bool tem(std::string_view name) override { return existentes.count(std::string(name)) > 0; }

    std::vector<std::string> tocados;  // on the interface bus
    std::vector<float> db_ui;
    std::vector<Tocado> tocados_play;
    std::set<std::string> existentes;
};

}  // namespace testing_support
