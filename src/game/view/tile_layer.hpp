#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace view {

class MapTileSet;

// One drawing layer of a map: a tile index per cell (-1 empty), drawn at 64
// screen pixels per cell. A multi-cell tile sits with its bottom-right cell on
// the cell that holds it. Only the cells of the visible area are drawn.
//
// A flat layer draws all its cells itself; cells marked baked are left to the
// baked picture under it. A high layer is y-sorted: one child per row that
// holds tiles, placed at the row's bottom edge, so each row sorts with the
// actors by where its tiles stand.
class TileLayer : public engine::CanvasItem {
  public:
    static constexpr float TILE_PX = 64.0f;

    TileLayer(std::string name, std::vector<int32_t> cells, int cols, int rows,
              std::shared_ptr<const MapTileSet> tiles, bool high);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // The tile index of cell (x, y), -1 when empty or outside.
    int32_t cell(int x, int y) const;
    const std::vector<int32_t>& cells() const { return cells_; }
    bool high() const { return high_; }
    // Cells drawn by the baked picture instead (flat layers only); empty: none.
    void set_baked(std::vector<uint8_t> baked);
    // The area to draw (world pixels) and the animation clock; redraws what changed.
    void show(engine::Rect2 visible, double t, bool animate);

    // Draws cells [x0, x1) x [y0, y1) of the layer at `origin` (the top-left of
    // cell (0, 0)); `skip` (may be null) marks cells left out.
    void draw_cells(engine::DrawList& list, int x0, int y0, int x1, int y1, engine::Vector2 origin,
                    double t, const std::vector<uint8_t>* skip) const;

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    class Row;
    // Cells reaching into `visible`: tiles up to the largest size reach up and left.
    engine::Rect2i range(engine::Rect2 visible) const;

    std::vector<int32_t> cells_;
    int cols_, rows_;
    std::shared_ptr<const MapTileSet> tiles_;
    bool high_;
    std::vector<uint8_t> baked_;
    std::vector<Row*> rows_nodes_;  // by row; null for an empty row
    engine::Rect2i shown_;
    double t_ = 0.0;
    int reach_ = 1;
};

}  // namespace view
