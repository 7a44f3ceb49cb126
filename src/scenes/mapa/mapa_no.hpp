#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Label;
class Tween;
}  // namespace engine

namespace ui {
class CreatureSprite;
class StarRow;
}  // namespace ui

namespace scenes {

// One circular node of the world map, a city or a stage: a medallion whose
// colours tell locked, done (a star or more) or open, with the city's
// emblem, a lock or the stage number inside, the star row and the name under
// it, and while selected a pulsing ring and a bobbing arrow. The fields are
// read when the node enters the screen. A press within `R` + 6 pixels of the
// centre emits `escolhido`.
class MapaNo : public engine::Control {
  public:
    static constexpr float R = 46.0f;
    static constexpr float RAIO_TOQUE = R + 6.0f;
    static constexpr float LARGURA_NOME = 190.0f;
    static constexpr float ESTRELA_PX = 26.0f;
    static constexpr float LEVANTA = 3.0f;

    explicit MapaNo(std::string name = "MapaNo");
    ~MapaNo() override;

    std::string id;
    std::string titulo;
    int numero = 0;
    std::string emblema;
    bool locked = true;
    int stars = 0;
    bool com_estrelas = true;
    std::string subtitulo;

    bool selected() const { return selected_; }
    // Starts or stops the ring and arrow, which animate every frame.
    void set_selected(bool on);
    // Puts the node's centre at `c` (screen pixels), keeping a shake's offset.
    void colocar(engine::Vector2 c);
    engine::Vector2 centro() const { return centro_; }
    // The refusal of a locked node: a short sideways shake.
    void tremer();
    bool levantado() const { return levantado_; }

    engine::Label* nome_label() const { return nome_; }
    ui::StarRow* estrelas() const { return estrelas_; }
    ui::CreatureSprite* emblema_sprite() const { return sprite_; }

    engine::Signal<MapaNo*> escolhido;

    bool has_point(engine::Vector2 local) const override;

  protected:
    void on_enter_tree() override;
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;
    bool on_gui_input(const engine::InputEvent& ev) override;
    void on_hover_changed(bool hovered) override;

  private:
    class Cadeado;

    void montar();
    void levantar(bool on);
    void set_desvio(float dx);

    bool montado_ = false;
    bool selected_ = false;
    bool levantado_ = false;
    double time_ = 0.0;
    float desvio_ = 0.0f;
    engine::Vector2 centro_;
    std::shared_ptr<engine::Tween> tremor_;
    ui::CreatureSprite* sprite_ = nullptr;
    engine::Label* numero_ = nullptr;
    Cadeado* cadeado_ = nullptr;
    ui::StarRow* estrelas_ = nullptr;
    engine::Label* nome_ = nullptr;
};

}  // namespace scenes
