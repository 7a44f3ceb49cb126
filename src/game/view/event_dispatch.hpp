#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/sim/sim_event.hpp"

namespace fx {
class FxLayer;
}
namespace sim {
class SimInterface;
}

namespace view {

class ActorView;
class CorposLayer;
class DamageNumbers;
class TelegraphView;

// What the event dispatch draws on and asks of the match view that owns it.
// The layers and the simulation must outlive the dispatch; every hook may be
// empty (it is then skipped).
struct EventDispatchCtx {
    fx::FxLayer* fx = nullptr;
    DamageNumbers* numbers = nullptr;
    TelegraphView* telegraphs = nullptr;
    CorposLayer* corpos = nullptr;
    // The view of an entity, or null when it has none.
    std::function<ActorView*(int64_t)> actor_view;
    // Camera shake: amplitude in pixels, seconds.
    std::function<void(float amp, float secs)> shake;
    sim::SimInterface* sim = nullptr;
    // The local player's id (-1 when none yet).
    std::function<int64_t()> local_id;
    // The event's sound; called for every event that is neither dropped nor a
    // confirmed cast, after the tint reset and before the visuals.
    std::function<void(const sim::SimEvent&)> sound;
    // "spawn": the entity is in the simulation; the view creates its actor
    // view when it is the local player's or near enough.
    std::function<void(int64_t)> spawned;
    // The local player hit this entity: it becomes the current target, renewed now.
    std::function<void(int64_t)> hit_by_local;
    // This entity died: the view drops it if it is the current target.
    std::function<void(int64_t)> died;
    // The local player came back: the camera jumps to this point (pixels).
    std::function<void(engine::Vector2)> snap_camera;
};

// Turns each event of a simulation tick into visuals: numbers and notices,
// effects, particles, slashes, rings, bolts, missiles, shakes, reactions of
// actor views, corpses and attack warnings. Events far from the screen are
// dropped before any work. Hits that travel (missiles, beams, waves, chains)
// show when the visual reaches the target, through a queue of delayed
// actions that holds ids and copies only, so entities may be gone by then.
// An event of an unknown kind, or whose fields have the wrong type, is
// skipped (logged once per kind).
class EventDispatch {
  public:
    static constexpr float TILE_PX = 64.0f;
    static constexpr int64_t PPROJ_BASE =
        1000000;                                  // keys of player missiles, apart from creatures'
    static constexpr double FAIL_TEXT_GAP = 0.5;  // one cast-failure text per this many seconds
    // Reaches and radii beyond this many tiles are cut to it: no area on any
    // screen is larger, and loops over cells must stay bounded.
    static constexpr double MAX_REACH = 48.0;
    // The kinds that a far event of is dropped.
    static constexpr std::array<std::string_view, 10> EVENTOS_VISUAIS = {
        "dano",  "cura",     "cast",   "fx",     "twist",
        "pulso", "corrente", "escudo", "invoca", "invoca_fim"};

    explicit EventDispatch(EventDispatchCtx ctx);
    // Queued actions refer to the dispatch that queued them.
    EventDispatch(const EventDispatch&) = delete;
    EventDispatch& operator=(const EventDispatch&) = delete;

    // Before a tick's events: the visible rectangle grown by 640 pixels. An
    // empty rectangle cuts nothing.
    void begin_tick(engine::Rect2 far_cut);
    // One event of the tick, in order. False when it was dropped (far away,
    // or skipped as malformed); the view re-emits it either way.
    bool handle(const sim::SimEvent& ev);
    // After a tick's events: the cast contexts end.
    void end_tick();
    // Once per frame after the frame's ticks: runs the due delayed actions
    // and counts the cast-failure text timer down.
    void frame(double dt);

    // --- read by tests ---
    // The cast context of a source in this tick, or null.
    const sim::SimEvent* cast_context(int64_t src) const;
    size_t pending() const { return delayed_.size(); }
    double fail_timer() const { return fail_timer_; }
    double first_hop() const { return first_hop_; }

    // A spell cast as drawn: its "kind" from its "forma", and the fx keys
    // that other visuals draw taken out.
    static sim::SimEvent map_form(const sim::SimEvent& cast);
    // The kind a spell's form is drawn as.
    static std::string_view form_kind(std::string_view forma);
    // Whether the event has the keys its kind needs with the right types;
    // unknown kinds fail. `why` gets the reason.
    static bool well_formed(const sim::SimEvent& ev, std::string* why = nullptr);

  private:
    using Action = std::function<void()>;
    struct Delayed {
        double left = 0.0;
        Action act;
        engine::Color tint;
    };

    bool far(const sim::SimEvent& ev, const std::string& t) const;
    void visual(const std::string& t, const sim::SimEvent& ev);

    // Common steps.
    engine::Vector2 head(int64_t id, engine::Vector2 fallback_tiles) const;
    static float tile_scale(int64_t effect, double m = 1.0);
    static engine::Color spell_colour(const sim::SimEvent& fx);
    void spell_tint(const sim::SimEvent& fx);
    void particles(const sim::SimEvent& fx, std::string_view key, engine::Vector2 pos, int n,
                   float scale = 1.0f);
    void delay(double secs, Action act);
    void fill_tiles(engine::Vector2 centre, double r, int64_t effect, float scale, double stagger);
    void shake(float amp, float secs);
    void effect(int64_t id, engine::Vector2 px, float scale);
    int64_t local() const;
    ActorView* view_of(int64_t id) const;
    sim::SimEvent context_fx(int64_t src) const;

    // Kinds.
    void damage(const sim::SimEvent& ev);
    void show_hit(const sim::SimEvent& ev, const sim::SimEvent& f);
    void cast(const sim::SimEvent& ev);
    void cast_effects(const sim::SimEvent& c);
    void cast_fail(const sim::SimEvent& ev);
    void fx_kind(const sim::SimEvent& ev);
    void death(const sim::SimEvent& ev);
    void pulse(const sim::SimEvent& ev);
    void drops(const sim::SimEvent& ev, bool freeze);
    void ground_zone(const sim::SimEvent& ev, const std::string& zona);
    void chain(const sim::SimEvent& ev);
    void twist(const sim::SimEvent& ev);
    void notices(const std::string& t, const sim::SimEvent& ev);
    void loot(const sim::SimEvent& ev);
    void respawn(const sim::SimEvent& ev);

    void skip(const std::string& t, const std::string& why);

    EventDispatchCtx ctx_;
    std::unordered_map<int64_t, sim::SimEvent> contexts_;
    std::vector<Delayed> delayed_;
    double first_hop_ = 0.0;
    engine::Rect2 far_cut_;
    double fail_timer_ = 0.0;
    std::set<std::string> logged_;  // kinds already reported as malformed
};

}  // namespace view
