#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"

namespace engine {
class Texture;
}

namespace view {

// The tiles a map's layers place: for each tile record, the picture of its
// atlas region (every frame of it when animated) on its atlas page.
class MapTileSet {
  public:
    static constexpr int TILE = 32;  // atlas pixels per cell

    struct Tile {
        int64_t id = 0;
        int page = 0;
        engine::Vector2i a;             // first atlas cell
        engine::Vector2i s{1, 1};       // size in cells
        int per_row = 0;                // animation frames per atlas row; 0 = still
        std::vector<double> durations;  // seconds per frame
        double period = 0.0;
        bool has_parede = false, parede = false;
        bool has_cob = false;
        double cob = 0.0;

        bool animated() const { return per_row > 0 && durations.size() > 1 && period > 0.0; }
        // Atlas pixels of the frame shown at `t` seconds.
        engine::Rect2 region(double t) const;
    };

    // One entry per tile record of the map, in order; records that start on an
    // atlas cell an earlier record already took share that record's tile.
    MapTileSet(const engine::Array& records, std::vector<std::shared_ptr<engine::Texture>> pages);

    int size() const { return static_cast<int>(index_.size()); }
    // The tile of record `i`, or null for an index outside the records.
    const Tile* at(int64_t i) const {
        return i >= 0 && i < size() ? &tiles_[size_t(index_[size_t(i)])] : nullptr;
    }
    const std::shared_ptr<engine::Texture>& page(int p) const { return pages_[size_t(p)]; }
    int page_count() const { return static_cast<int>(pages_.size()); }
    bool any_animated() const { return any_animated_; }

  private:
    std::vector<Tile> tiles_;
    std::vector<int> index_;  // record -> tile
    std::vector<std::shared_ptr<engine::Texture>> pages_;
    bool any_animated_ = false;
};

}  // namespace view
