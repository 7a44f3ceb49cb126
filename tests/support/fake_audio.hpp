#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/node.hpp"
#include "ui/servico_som.hpp"
#include "ui/servico_volumes.hpp"

namespace support {

// The sound service for tests: plays nothing and records every request. Put
// it under the tree's root and `ServicoSom::de` finds it. Its volumes start at
// the service's defaults and are only kept.
class FakeAudio : public engine::Node, public ui::ServicoSom, public ui::ServicoVolumes {
  public:
    struct Played {
        std::string name;
        float db = 0.0f;
        float pitch = 1.0f;
        float variacao = 0.0f;
        std::string bus;
        float distancia = -1.0f;  // -1: not a sound in the world
    };

    FakeAudio() : engine::Node(ui::ServicoSom::NOME) {}

    bool play(std::string_view name, float db, float pitch, float variacao,
              std::string_view bus) override {
        played.push_back({std::string(name), db, pitch, variacao, std::string(bus), -1.0f});
        return answer;
    }
    bool ui(std::string_view name, float db, float pitch) override {
        return play(name, db, pitch, 0.02f, "UI");
    }
    bool play_em(std::string_view name, float distancia, float db, float pitch,
                 float variacao) override {
        played.push_back({std::string(name), db, pitch, variacao, "SFX", distancia});
        return answer;
    }
    bool tem(std::string_view name) override {
        for (const std::string& n : missing)
            if (n == name) return false;
        return true;
    }

    std::optional<double> vol(std::string_view bus) const override {
        for (const auto& [b, v] : volumes)
            if (b == bus) return v;
        return std::nullopt;
    }
    bool mudo() const override { return muted; }
    void set_volume(std::string_view bus, double linear) override {
        for (auto& [b, v] : volumes)
            if (b == bus) v = linear < 0 ? 0 : (linear > 1 ? 1 : linear);
    }
    void set_mudo(bool m) override { muted = m; }
    void restaurar_padrao() override {
        volumes = PADRAO;
        muted = false;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Played& p : played) out.push_back(p.name);
        return out;
    }
    // What was played on one bus ("UI" for the interface sounds).
    std::vector<Played> on(std::string_view bus) const {
        std::vector<Played> out;
        for (const Played& p : played)
            if (p.bus == bus) out.push_back(p);
        return out;
    }
    std::vector<std::string> names_on(std::string_view bus) const {
        std::vector<std::string> out;
        for (const Played& p : on(bus)) out.push_back(p.name);
        return out;
    }

    std::vector<Played> played;
    std::vector<std::string> missing;  // names `tem` denies
    bool answer = true;                // what the play calls report
    static inline const std::vector<std::pair<std::string, double>> PADRAO = {
        {"Master", 1.0}, {"SFX", 0.9}, {"UI", 0.7}, {"Voz", 1.0}, {"Ambiente", 0.8}};
    std::vector<std::pair<std::string, double>> volumes = PADRAO;
    bool muted = false;
};

}  // namespace support
