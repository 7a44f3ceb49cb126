#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/visibility_notifier.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node_ref.hpp"
#include "game/view/portal_ctx.hpp"

namespace engine {
class Label;
class PanelContainer;
}  // namespace engine
namespace fx {
class FxLayer;
}

namespace view {

// An exit stepped on: a pulsing glow over its area, a label, a tooltip naming
// the destination when the mouse is over it, and sparkles. It turns grey with
// the reason while the player does not meet its requirement.
class PortalView : public engine::CanvasItem {
  public:
    static constexpr double EFEITO_S = 1.5;
    static constexpr double EFEITO_LEVE_S = 4.0;
    static constexpr double PULSO_S = 1.2;
    static constexpr float MARGEM_PX = 192.0f;
    static constexpr float T = 64.0f;
    static constexpr int64_t FX_AZUL[2] = {11, 13};
    static constexpr int64_t FX_DOURADO[2] = {8, 14};
    static constexpr int Z_ROTULO = 50, Z_DICA = 60;

    // Where the mouse is in world coordinates (none: off the view), and the
    // world rectangle on screen: given by the match view for every portal.
    static void usar_mouse(std::function<std::optional<engine::Vector2>()> f);
    static void usar_tela(std::function<std::optional<engine::Rect2>()> f);

    PortalView();

    // Before `setup`: a phone or tablet shows no tooltip and no pulse.
    bool celular;

    // `fx` plays the sparkles (may be null: none).
    PortalView& setup(const engine::Dictionary& sd, const PortalCtx& ctx, fx::FxLayer* fx,
                      bool leve);
    void atualizar_estado(const PortalCtx& ctx);
    void dormir();
    void acordar();

    std::string placa_texto() const;
    std::string destino_nome() const;
    std::string dica_texto() const;
    std::string requisito_faltando(const PortalCtx& ctx) const;

    engine::Dictionary sd;
    bool leve = false;

    // --- state, read by tests ---
    bool ativo() const { return ativo_; }
    const std::string& motivo() const { return motivo_; }
    bool dormindo() const { return dormindo_; }
    engine::Color cor_brilho() const;
    engine::CanvasItem* brilho() const { return brilho_; }
    engine::Label* rotulo() const { return rotulo_; }
    engine::PanelContainer* dica() const { return dica_; }
    engine::Label* dica_label() const { return dica_lbl_; }
    int faiscas() const { return faiscas_; }
    double intervalo() const { return leve ? EFEITO_LEVE_S : EFEITO_S; }
    // Seconds to the next sparkle; < 0 while the timer is stopped.
    double espera() const { return espera_; }
    engine::Rect2 area_px() const { return area_; }
    void semente(uint64_t s) { rng_.seed(s); }

  protected:
    void on_enter_tree() override;
    void on_process(double dt) override;

  private:
    void faisca();
    void iniciar_timer(bool primeira);
    bool quadro_ativo() const;

    engine::Rect2 area_;  // local pixels, centred on the marker
    engine::NodeRef fx_;
    engine::Color base_;
    engine::CanvasItem* brilho_ = nullptr;
    engine::Vector2 brilho_escala_{1, 1};
    engine::Label* rotulo_ = nullptr;
    engine::PanelContainer* dica_ = nullptr;
    engine::Label* dica_lbl_ = nullptr;
    engine::VisibilityNotifier tela_;
    engine::SeededRandom rng_;
    bool ativo_ = true;
    std::string motivo_;
    bool dormindo_ = false;
    bool tela_vista_ = false;  // the screen rectangle was seen once
    double t_ = 0.0;
    double espera_ = -1.0;
    int faiscas_ = 0;
    int proxima_ = 0;
};

}  // namespace view
