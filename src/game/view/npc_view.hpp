#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {
class Label;
class PanelContainer;
class Sprite;
}  // namespace engine
namespace ui {
class OutfitView;
}

namespace view {

// An NPC of the city or a zone: its outfit with a foot shadow, a wooden name
// plate with its title, a bobbing "!" above and, for merchants, a drawn
// market stall around it. Its parts sort by their height among the actors.
class NpcView : public engine::CanvasItem {
  public:
    static constexpr float T = 64.0f;
    static constexpr float VIS = 2.0f;
    static constexpr float FOOT = 10.0f;
    static constexpr float LARG = 192.0f;
    static constexpr float PLACA_FUNDO = -80.0f, PLACA_FUNDO_BARRACA = -224.0f;
    static constexpr int Z_PLACA = 40, Z_EXCLAMACAO = 41;
    static constexpr float BOB_PX = 3.75f;  // half the bob's depth
    static constexpr const char* TOLDO_A = "#a33a2e";
    static constexpr const char* TOLDO_B = "#e8dcc4";

    NpcView();

    NpcView& setup(const engine::Dictionary& npc);

    std::vector<engine::Sprite*> sombra_fontes() const;
    engine::Vector2 sombra_pe() const;

    // --- read by tests ---
    bool tem_barraca() const { return barraca_; }
    const std::string& estilo() const { return estilo_; }
    engine::Color toldo(int i) const { return toldo_[i & 1]; }
    engine::PanelContainer* placa() const { return placa_; }
    engine::Label* nome() const { return nome_; }
    engine::Label* titulo() const { return titulo_; }
    engine::Label* exclamacao() const { return excl_; }
    ui::OutfitView* roupa() const { return roupa_; }
    // Where the "!" rests (its top), before the bob.
    float exclamacao_y() const { return excl_y_; }

  protected:
    void on_enter_tree() override;
    void on_process(double dt) override;

  private:
    class Fundo;
    class Balcao;
    class Sombra;

    ui::OutfitView* roupa_ = nullptr;
    engine::PanelContainer* placa_ = nullptr;
    engine::Label* nome_ = nullptr;
    engine::Label* titulo_ = nullptr;
    engine::Label* excl_ = nullptr;
    bool barraca_ = false;
    std::string estilo_ = "pocoes";
    engine::Color toldo_[2];
    float excl_y_ = 0.0f;
    double t_ = 0.0;
};

}  // namespace view
