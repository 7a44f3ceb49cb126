#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace view {

// The bodies and blood of dead creatures on the ground, under the actors. The
// corpses of one tile make a pile, each new one a little bigger pool and a
// body shifted up and right; the oldest go once `MAX_TOTAL` are down. Each
// corpse keeps its layout on every redraw (its seed), and the layer is
// recorded again only when one is added.
class CorposLayer : public engine::CanvasItem {
  public:
    static constexpr int MAX_TOTAL = 250;
    static constexpr float ESCALA = 2.0f;
    static constexpr float TILE_PX = 64.0f;
    static constexpr int POOL_POINTS = 11;
    static constexpr int DROPS = 3;
    static constexpr float MAX_TILE = 1.0e6f;  // farther positions are not on any map

    struct Corpo {
        std::string tipo;
        uint64_t seed = 0;
    };
    struct Pilha {
        engine::Vector2i tile;
        std::vector<Corpo> corpos;  // oldest first
    };

    CorposLayer();

    // A corpse of `tipo` on the tile holding `pos` (tiles); ignored for a
    // position that is not a number or lies beyond any map.
    void adicionar(const std::string& tipo, engine::Vector2 pos);

    // Piles in the order they were made.
    const std::vector<Pilha>& pilhas() const { return pilhas_; }
    int total() const { return static_cast<int>(ordem_.size()); }
    // The seed of the corpse added to `tile` when its pile holds `n` already.
    static uint64_t seed_of(engine::Vector2i tile, int n);
    // The outline of the blood pool of the `i`-th corpse of a pile (0 the
    // oldest) about the tile's centre.
    static std::vector<engine::Vector2> pool(uint64_t seed, int i, engine::Vector2 centre);
    // Where the body of the `i`-th corpse of a pile puts its bottom-right
    // corner, from the tile's bottom-right corner.
    static engine::Vector2 body_offset(uint64_t seed, int i);

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    Pilha* pilha(engine::Vector2i tile);

    std::vector<Pilha> pilhas_;
    std::deque<engine::Vector2i> ordem_;  // one tile per corpse, in the order added
};

}  // namespace view
