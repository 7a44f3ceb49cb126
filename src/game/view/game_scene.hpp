#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/task.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"
#include "game/view/game_scene_opts.hpp"

namespace sim {
class SimInterface;
}
namespace fx {
class FxLayer;
}

namespace view {

class ActorView;
class AimView;
class CameraFollow;
class CorposLayer;
class DamageNumbers;
class EventDispatch;
class EventSounds;
class MapView;
class NuvensView;
class SombraLayer;
class TelegraphView;

// The match view: the picture of one running simulation, 64 pixels a tile.
// It owns the simulation's clock (fixed ticks out of frame time, at most
// `MAX_TICKS_PER_FRAME` a frame), asks the input provider for the local
// player's command once a tick, hands every event to the event visuals and
// sounds and then to its host, keeps actor views only near the camera,
// tracks the player's target, and turns light mode on by itself when the
// machine is slow. It never changes game state.
//
// The simulation is the host's; it must outlive the view's use of it (the
// view does not touch it once it is being destroyed).
class GameScene : public engine::CanvasItem {
  public:
    static constexpr float TILE_PX = 64.0f;
    static constexpr int MAX_TICKS_PER_FRAME = 5;
    static constexpr int64_t TARGET_HOLD_TICKS = 100;
    static constexpr int64_t PPROJ_BASE = 1000000;
    static constexpr float MARGEM_VISTA = 192.0f;
    static constexpr float MARGEM_CRIAR = 640.0f;
    static constexpr float MARGEM_APAGAR = 1024.0f;
    static constexpr double AUTO_ESPERA = 6.0;
    static constexpr double AUTO_JANELA = 3.0;
    static constexpr int64_t ORCAMENTO_US = 8000;

    // Gives the local player's command for the next tick; none gives the
    // empty command.
    using InputProvider = std::function<std::optional<sim::Cmd>()>;

    GameScene();
    ~GameScene() override;

    // Builds the map in slices of `orcamento_us` a frame, tall tiles into
    // "World"; the result is kept in `mapa_preparado`.
    engine::Task<bool> preparar_mapa(std::string map_name, int64_t orcamento_us = ORCAMENTO_US);
    // Binds the simulation and builds the picture. Once per view.
    void setup(sim::SimInterface& simulation, const GameSceneOpts& opts = {});
    void set_input_provider(InputProvider provider) { provider_ = std::move(provider); }

    // The aim preview at the local player; the mouse tile (0, 0) means none.
    void show_aim(const engine::Dictionary& def, engine::Vector2 dir,
                  engine::Vector2 mouse_tile = {});
    void update_aim(engine::Vector2 dir, engine::Vector2 mouse_tile = {});
    void hide_aim();

    // The target of the player's standing order (-1 none).
    void set_marked(int64_t id);
    // None for an entity without a view.
    ActorView* view_of(int64_t id) const;
    void set_leve(bool on, bool automatico = false);

    // The local player's entity, or none before `setup` (looked up each time:
    // a mirror may replace its entities).
    sim::Entity* player() const;
    int64_t player_id() const { return player_id_; }
    sim::SimInterface* sim() const { return sim_; }

    // The view's rectangle on screen, in view pixels, grown by `margem` on
    // every side: centred on where the camera ended the last frame.
    engine::Rect2 visible_rect(float margem = 0.0f) const;

    std::string player_name = "Knight";
    // Silences every event sound; the visuals stay.
    bool sem_som = false;
    bool mapa_preparado = false;
    // Views inside another screen (skill preview, showcase) leave the
    // graphics quality alone.
    bool embutida = false;
    std::map<int64_t, ActorView*> views;

    // The children that hosts use.
    MapView* map_view = nullptr;
    CorposLayer* corpos = nullptr;
    SombraLayer* sombras = nullptr;
    TelegraphView* telegraphs = nullptr;
    AimView* aim = nullptr;
    engine::CanvasItem* world = nullptr;
    NuvensView* nuvens = nullptr;  // only when the options ask for clouds
    fx::FxLayer* fx = nullptr;
    DamageNumbers* numbers = nullptr;
    CameraFollow* camera = nullptr;

    engine::Signal<const sim::Entity&> player_changed;
    engine::Signal<const sim::Entity*> target_changed;
    engine::Signal<const sim::SimEvent&> event;
    engine::Signal<bool, bool> qualidade_mudou;

    // --- state, read by tests ---
    double accumulator() const { return acc_; }
    double fraction() const { return fraction_; }
    int64_t ticks() const { return ticks_; }
    int64_t target_id() const { return target_id_; }
    int64_t marked_id() const { return marked_id_; }
    double auto_running() const { return auto_run_; }
    EventDispatch* dispatch() const { return dispatch_.get(); }

    // One frame: the ticks due, the frame update, the quality watch.
    void advance(double dt);

  protected:
    void on_process(double dt) override;

  private:
    void tick();
    void frame_update(double dt, double alpha);
    void watch_quality(double dt);
    void update_target();
    void mark_target(int64_t id);
    ActorView* create_view(const sim::Entity& e);
    void free_view(int64_t id);
    void feed_visible();
    // Inside an embedded view the camera's viewport is the view's surface.
    void adopt_surface();

    sim::SimInterface* sim_ = nullptr;
    std::unique_ptr<EventDispatch> dispatch_;
    std::unique_ptr<EventSounds> sounds_;
    InputProvider provider_;
    int64_t player_id_ = -1;
    double acc_ = 0.0;
    double fraction_ = 0.0;
    int64_t ticks_ = 0;
    int64_t target_id_ = -1;
    int64_t target_tick_ = 0;
    int64_t marked_id_ = -1;
    int64_t announced_id_ = -1;
    double auto_run_ = 0.0, auto_medido_ = 0.0;
    int64_t auto_quadros_ = 0;
};

}  // namespace view
