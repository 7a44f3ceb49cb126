#pragma once

#include <cstdint>
#include <string>

#include "engine/core/signal.hpp"
#include "ui/med_window.hpp"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace ui {
class StarRow;
}

namespace scenes {

// The end of a stage: the stars earned, the time against the three-star time,
// deaths and gold, and the ways on (the world map, the same stage again, the
// next stage). Where each way leads is the match screen's business.
class ResultWindow : public ui::MedWindow {
  public:
    static constexpr float LARGURA_MIN = 560;
    static constexpr float ESTRELA_PX = 80;
    static constexpr int TEXTO_PX = 24;
    static constexpr float SEPARACAO_BOTOES = 14;
    // The share of the screen it may cover at most.
    static constexpr engine::Vector2 FRACAO_TELA{0.94f, 0.92f};

    ResultWindow();

    void show_result(int64_t stars, double seconds, double par, int64_t deaths, int64_t gold,
                     bool has_next, bool new_best);
    // Shows it at its natural size, scaled down only where the screen is
    // smaller, centred.
    void mostrar(engine::Vector2 tela);

    // Whole minutes, then the remaining whole seconds with two digits.
    static std::string tempo(double seconds);
    static std::string texto(double seconds, double par, int64_t deaths, int64_t gold,
                             bool new_best);

    ui::StarRow* estrelas() const { return estrelas_; }
    engine::Label* resumo() const { return resumo_; }
    engine::Button* botao_mapa() const { return mapa_btn_; }
    engine::Button* botao_repetir() const { return repetir_btn_; }
    engine::Button* botao_proxima() const { return proxima_btn_; }

    // "Mapa" or the window's "X".
    engine::Signal<> mapa;
    engine::Signal<> repetir;
    engine::Signal<> proxima;

  private:
    ui::StarRow* estrelas_ = nullptr;
    engine::Label* resumo_ = nullptr;
    engine::Button* mapa_btn_ = nullptr;
    engine::Button* repetir_btn_ = nullptr;
    engine::Button* proxima_btn_ = nullptr;
};

}  // namespace scenes
