#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {
struct Entity;
}
namespace ui {
class ServicoSom;
}

namespace view {

// The sound of each simulation event the match view shows: chosen from the
// event's kind, its source and target, the local player's class, the spell's
// element and form and the creature's own sounds. The local player's own
// sounds and those of the whole match play at their set volume; the others
// go through the sound service's distance rule. Names the service lacks
// stay silent; there is no sound player here.
class EventSounds {
  public:
    // What the view knows and the sounds need; read at each event.
    struct Contexto {
        // The sound service; null (or no function) is silence.
        std::function<ui::ServicoSom*()> audio;
        // The view's switch that silences every event.
        std::function<bool()> sem_som;
        // The local player, null before the view has one.
        std::function<const sim::Entity*()> local_player;
        // An entity of the simulation, null when it is gone.
        std::function<const sim::Entity*(int64_t)> entity;
        // The record of a source's latest cast in this tick (empty when none).
        std::function<engine::Dictionary(int64_t)> cast_context;
        // A creature's own sound for a moment ("atk", "hurt", "death"), "" for none.
        std::function<std::string(std::string_view type, std::string_view moment)> creature_sound;
        // The spell catalogue's entry of a spell id (empty when unknown).
        std::function<engine::Dictionary(std::string_view id)> spell;
        // A uniform draw in [0, 1), for the chance of a monster's hurt sound.
        std::function<float()> draw;
    };

    // The chance that a hit on a monster also plays its hurt sound.
    static constexpr float HURT_CHANCE = 0.4f;

    // The element of the local player's spell to its cast sound.
    static const std::map<std::string, std::string, std::less<>>& SOM_ELEM();

    // Missing creature sounds, spells and draws come from the creature table,
    // the spell catalogue and the process-wide generator.
    explicit EventSounds(Contexto ctx);

    void play(const sim::SimEvent& ev);

    // The local player's own skill or basic attack of `kind` for class `cls`.
    static std::string own_skill_sound(std::string_view kind, std::string_view cls);
    // The local player's own spell of element `elem` and form `forma`.
    static std::string spell_sound(std::string_view elem, std::string_view forma);

  private:
    void cast(const sim::SimEvent& ev, const sim::Entity& me, float dist);
    void damage(const sim::SimEvent& ev, const sim::Entity& me, float dist);
    void death(const sim::SimEvent& ev, float dist);
    void fx(const sim::SimEvent& ev, float dist);
    // The creature's own sound when the service has it, else `fallback`.
    std::string creature(std::string_view type, std::string_view moment,
                         std::string_view fallback) const;

    Contexto ctx_;
    ui::ServicoSom* audio_ = nullptr;  // the service of the event in hand
};

}  // namespace view
