#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/ui/control.hpp"
#include "ui/operacao.hpp"

namespace engine {
class Button;
class ColorRect;
class Label;
class Tween;
class VBoxContainer;
}  // namespace engine

namespace ui {

// The black full-screen cover shown while a map or zone is prepared: a text
// with animated dots, a notice when loading takes long, an optional progress
// bar and, when loading fails, an error text with a retry and a back button.
// A short form, black only, covers a quick change of floor. One overlay serves
// the whole run; while shown it stops every pointer event to the screens
// below, while fading or hidden it lets them through.
class TelaCarregando : public engine::Control {
  public:
    static constexpr const char* NOME = "TelaCarregando";
    static constexpr double FADE_S = 0.2;
    static constexpr double FADE_CURTO_S = 0.12;
    static constexpr double AVISO_LENTO_S = 15.0;
    static constexpr const char* TEXTO_PADRAO = "Carregando o mapa...";
    static constexpr const char* TEXTO_LENTO = "Demorando mais que o normal...";
    // Each of the three dot forms stays this long.
    static constexpr double PASSO_PONTOS_S = 0.35;
    static constexpr float LARGURA_BARRA = 420.0f;

    // What the error buttons run (see `Operacao`: the overlay outlives screens).
    using Operacao = ui::Operacao;

    // Makes the control shown behind the text from the zone record.
    using FundoProvider =
        std::function<std::unique_ptr<engine::Control>(const engine::Dictionary&)>;

    TelaCarregando();

    // Shows the overlay at full opacity at once. An empty text shows
    // `TEXTO_PADRAO`; `opcoes` may hold "curto" (bool) for the short form.
    void mostrar(std::string texto = TEXTO_PADRAO, engine::Dictionary p_info = {},
                 engine::Dictionary opcoes = {});
    // Nothing when not shown; otherwise lets the pointer through at once and
    // fades out (or hides at once with `imediato` or outside the tree).
    void esconder(bool imediato = false);
    // Shows the progress bar at the fraction `f` (clamped to 0..1).
    void progresso(double f);
    // Shows the error text with the two buttons, also when the overlay was
    // hidden or fading out. Each button acts once: after a press both stay
    // disabled until the next `mostrar` or `erro`.
    void erro(std::string msg, Operacao ao_tentar = {}, Operacao ao_voltar = {});
    // Whether the error box is shown since the last `mostrar`.
    bool tem_erro() const { return erro_; }
    // The error box's buttons ("Tentar", "Voltar"); empty without an error.
    std::vector<engine::Button*> botoes_erro() const;
    // Seconds since the last `mostrar`.
    double segundos() const;

    // Counts as shown (false during the fade-out).
    bool visivel() const { return visivel_; }
    bool curto() const { return curto_; }
    // The text being shown, without the dots.
    const std::string& texto_base() const { return texto_base_; }
    const engine::Dictionary& info() const { return info_; }
    uint64_t desde_ms() const { return desde_ms_; }
    // The light graphics mode as it was when last shown: the text stays still.
    bool modo_leve() const { return modo_leve_; }
    // Optional; called by `mostrar` with the zone record.
    FundoProvider fundo_provider;

  protected:
    void on_process(double dt) override;

  private:
    void parar_fade();
    void cobrir();
    void acionar(const Operacao& op);
    void pontos_para(uint64_t agora_us);

    bool visivel_ = false;
    bool curto_ = false;
    bool erro_ = false;
    std::string texto_base_ = TEXTO_PADRAO;
    std::string base_pontos_;
    engine::Dictionary info_;
    uint64_t desde_ms_ = 0;
    bool modo_leve_ = false;
    bool pontos_ = false;
    uint64_t pontos_desde_us_ = 0;

    engine::Control* fundo_ = nullptr;
    engine::NodeRef fundo_custom_;
    engine::Label* texto_ = nullptr;
    engine::Label* lento_ = nullptr;
    engine::VBoxContainer* caixa_erro_ = nullptr;
    engine::Label* texto_erro_ = nullptr;
    engine::ColorRect* barra_fundo_ = nullptr;
    engine::ColorRect* barra_ = nullptr;
    engine::NodeRef fila_;
    Operacao ao_tentar_;
    Operacao ao_voltar_;
    std::shared_ptr<engine::Tween> fade_;
};

}  // namespace ui
