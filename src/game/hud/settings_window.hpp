#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "ui/med_window.hpp"

namespace engine {
class Button;
class HSlider;
class Label;
class Node;
}  // namespace engine

namespace ui {
class Luz;
}

namespace hud {

// The sound and graphics settings: five bus volumes, the mute switch and the
// four graphics options. Every change goes straight to the owning service
// (the sound service's volumes, the graphics settings), which applies and
// saves it; the window keeps no copy.
class SettingsWindow : public ui::MedWindow {
  public:
    static constexpr float LARGURA = 620.0f;
    static constexpr int CAMADA = 80;
    struct Linha {
        const char* bus;
        const char* nome;
        const char* detalhe;
    };
    static constexpr std::array<Linha, 5> LINHAS = {{
        {"Master", "Volume geral", "Tudo junto"},
        {"SFX", "Efeitos", "Combate, magias, itens, moedas"},
        {"UI", "Interface", "Botoes, janelas, loja"},
        {"Voz", "Voz do narrador", "A fala do rei na abertura"},
        {"Ambiente", "Ambiente", "Fundos sonoros da abertura"},
    }};

    // One graphics option: its values and labels, how to read it from the
    // settings and how to apply a value.
    struct Opcao {
        std::string nome;
        std::string detalhe;
        std::vector<std::pair<engine::Variant, std::string>> valores;
        std::function<engine::Variant(const ui::Luz&)> ler;
        std::function<void(ui::Luz&, const engine::Variant&)> aplicar;
    };
    static const std::vector<Opcao>& OPCOES();

    // `luz` null: the program's graphics settings.
    explicit SettingsWindow(ui::Luz* luz = nullptr);

    // Opens the window over everything on a layer of its own, with a dimmed
    // backdrop that takes every click; the layer goes when the window is
    // closed or when `host` leaves the tree. Null when `host` is in no tree.
    static SettingsWindow* abrir(engine::Node& host, ui::Luz* luz = nullptr);

    void fit_to(engine::Vector2 tela);

    // Sliders and labels from the sound service's volumes, without sounds.
    void atualizar_volumes();

    engine::HSlider* slider(const std::string& bus) const;
    engine::Label* valor(const std::string& bus) const;
    // The button of a graphics option, by its name ("Qualidade", ...).
    engine::Button* botao_opcao(const std::string& nome) const;
    engine::Button* botao_mudo() const { return mudo_; }
    engine::Button* botao_restaurar() const { return restaurar_; }
    engine::Button* botao_aplicar() const { return aplicar_; }

    // The option matching the settings' current value: 0 (the first) when
    // the value is none of the row's.
    static size_t indice_atual(const Opcao& op, const ui::Luz& luz);

  protected:
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    struct Volume {
        std::string bus;
        engine::HSlider* slider = nullptr;
        engine::Label* valor = nullptr;
    };
    void montar_volumes(engine::Node& col);
    void montar_opcoes(engine::Node& col);
    void montar_rodape(engine::Node& col);
    void ciclar(size_t i);
    void amostra(const std::string& bus) const;
    ui::Luz& luz() const;

    ui::Luz* luz_ = nullptr;
    std::vector<Volume> volumes_;
    std::vector<engine::Button*> opcoes_;
    engine::Button* mudo_ = nullptr;
    engine::Button* restaurar_ = nullptr;
    engine::Button* aplicar_ = nullptr;
};

}  // namespace hud
