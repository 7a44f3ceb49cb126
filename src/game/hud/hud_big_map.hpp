#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "game/hud/ally_marker.hpp"
#include "ui/med_window.hpp"

namespace engine {
class Button;
class Control;
class HBoxContainer;
class Label;
class Texture;
}  // namespace engine

namespace hud {

class HudMinimap;

// The window with the whole floor: the minimap's picture scaled up, which the
// player pans by dragging, the same markers plus party names, a legend,
// "Centralizar", click-to-walk and, on maps with several floors, a look at the
// other floors already seen. It reads the minimap for the picture, the player
// and the markers, so it never touches the simulation itself.
class HudBigMap : public ui::MedWindow {
  public:
    static constexpr float VIEW_MIN_W = 640.0f;
    static constexpr float VIEW_MIN_H = 380.0f;
    static constexpr float PX_MIN = 10.0f;
    static constexpr float CLICK_SLOP = 6.0f;
    static constexpr const char* LEGENDA =
        "Voce (dourado)   Aliados (azul)   Monstros (vermelho)   Chefe (grande)";

    using FonteAndar = std::function<engine::Dictionary(int64_t)>;

    explicit HudBigMap(HudMinimap* minimap, std::string name = "BigMap");
    ~HudBigMap() override;

    HudMinimap* minimap = nullptr;
    std::string area_name;

    void open_at(engine::Vector2 screen);
    void fit_to(engine::Vector2 screen);
    void set_allies(std::vector<AllyMarker> allies);
    const std::vector<AllyMarker>& allies() const { return allies_; }
    void configurar_andares(std::vector<int64_t> vistos, int64_t atual, FonteAndar fonte);
    // Moves the shown floor one step down the sorted list (-1) or up (+1).
    void espiar(int passo);
    void centralizar();

    const std::vector<int64_t>& andares_vistos() const { return vistos_; }
    int64_t andar_atual() const { return atual_; }
    int64_t espiar_z() const { return espiar_z_; }

    // Pixels per tile of the view for the current map.
    float px_per_tile() const;
    engine::Vector2 pan() const { return pan_; }
    void set_pan(engine::Vector2 p);
    engine::Control* view() const { return view_; }
    engine::HBoxContainer* floor_row() const { return floor_row_; }
    engine::Label* floor_label() const { return floor_label_; }
    engine::Button* prev_button() const { return prev_; }
    engine::Button* next_button() const { return next_; }
    engine::Button* centre_button() const { return centre_; }

    engine::Signal<engine::Vector2> walk_to;
    engine::Signal<> walk_cancel;

  private:
    class Vista;
    friend class Vista;

    // The picture the view shows: another floor's while peeking, when there is one.
    std::shared_ptr<engine::Texture> textura_mostrada();
    void clamp_pan();
    void atualizar_andares();
    bool on_view_input(const engine::InputEvent& ev);
    void draw_view(engine::DrawList& list);

    engine::Control* view_ = nullptr;
    engine::HBoxContainer* floor_row_ = nullptr;
    engine::Label* floor_label_ = nullptr;
    engine::Button* prev_ = nullptr;
    engine::Button* next_ = nullptr;
    engine::Button* centre_ = nullptr;

    std::vector<AllyMarker> allies_;
    std::vector<int64_t> vistos_;
    int64_t atual_ = 7;
    int64_t espiar_z_ = -1;
    FonteAndar fonte_;
    std::map<int64_t, std::shared_ptr<engine::Texture>> cache_;

    engine::Vector2 pan_;
    bool dragging_ = false;
    engine::Vector2 drag_start_;
    engine::Vector2 drag_last_;
};

}  // namespace hud
