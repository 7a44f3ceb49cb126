#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace scenes {

// The far view of the talent tree: every node a small flat disc, every edge a
// thin line, recorded in world units once and then only moved and scaled with
// the view; the shapes are made again only when the zoom moves by more than
// `REBUILD_ZOOM` or the canvas's node states change. The discs are copies of
// one round picture, tinted per node, which a software renderer copies far
// faster than it fills the same number of small triangles.
class TreeLod : public engine::CanvasItem {
  public:
    static constexpr float REBUILD_ZOOM = 0.004f;

    // Bits of a node's state, as the canvas keeps them.
    enum : uint8_t { ALLOC = 1, REACH = 2, PREVIEW = 4 };

    struct Node {
        engine::Vector2 pos;
        std::string tipo;
        engine::Color tema;  // alpha 0: no theme
    };

    TreeLod();

    void setup(std::vector<Node> nodes, std::vector<std::pair<int, int>> edges);
    // Places the layer so that world points land where the canvas draws them.
    // `states` holds one bit set per node; `version` changes whenever they do.
    void sync(engine::Vector2 offset, float zoom, engine::Vector2 size,
              const std::vector<uint8_t>& states, uint64_t version);

    int rebuilds() const { return rebuilds_; }
    // Base radius of a node type in this view.
    static float raio(std::string_view tipo);

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    void rebuild(float zoom, const std::vector<uint8_t>& states);

    std::vector<Node> nodes_;
    std::vector<std::pair<int, int>> edges_;
    struct Disc {
        engine::Rect2 rect;  // world units
        engine::Color color;
    };
    std::vector<Disc> discs_;
    std::vector<engine::Vector2> all_lines_;
    std::vector<engine::Vector2> gold_lines_;  // both ends allocated
    std::vector<engine::Vector2> iron_lines_;  // one end allocated or previewed
    float built_zoom_ = -1.0f;
    uint64_t built_version_ = 0;
    bool built_ = false;
    float width_ = 1.0f;
    int rebuilds_ = 0;
};

}  // namespace scenes
