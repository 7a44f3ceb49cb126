/*
 * Draws a grid of tiles, limited to the cells that can touch the visible area. show turns that
 * area into a cell range and asks for a redraw only when the range changed or tiles animate. A
 * flat layer then draws the range in its own on_draw, while a high layer passes the columns to its
 * Row children and draws nothing itself. Both end in draw_cells, which relies on the range having
 * been clamped to the map.
 */
#include "game/view/tile_layer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "game/view/map_tile_set.hpp"

namespace view {

// The cells of one row of a high layer, placed at the row's bottom edge.
class TileLayer::Row : public engine::CanvasItem {
  public:
    Row(const TileLayer& layer, int y)
        : engine::CanvasItem("Linha_" + std::to_string(y)), layer_(layer), y_(y) {
        // Row 2 stands at y = 192 and on_draw shifts its cells by -192, so this moves the sorting
        // position without moving the tiles on screen.
        set_position(engine::Vector2(0, float(y + 1) * TILE_PX));
    }
    // Equal bounds draw nothing until show gives the row its columns.
    int x0 = 0, x1 = 0;

  protected:
    void on_draw(engine::DrawList& list) override {
        layer_.draw_cells(list, x0, y_, x1, y_ + 1, engine::Vector2(0, -float(y_ + 1) * TILE_PX),
                          layer_.t_, nullptr);
    }

  private:
    const TileLayer& layer_;
    int y_;
};

TileLayer::TileLayer(std::string name, std::vector<int32_t> cells, int cols, int rows,
                     std::shared_ptr<const MapTileSet> tiles, bool high)
    : engine::CanvasItem(std::move(name)),
      cells_(std::move(cells)),
      cols_(std::max(0, cols)),
      rows_(std::max(0, rows)),
      tiles_(std::move(tiles)),
      high_(high) {
    // Short data reads as empty cells.
    cells_.resize(size_t(cols_) * size_t(rows_), -1);
    // Indices unknown to the tile set become -1 here, so a value of 0 or more means a drawable
    // tile in the row test below.
    for (int32_t& c : cells_)
        if (!tiles_->at(c)) c = -1;
    // The longest side of any tile in use, for both axes: a 2 x 3 tile makes it 3.
    for (int32_t c : cells_)
        if (const MapTileSet::Tile* t = tiles_->at(c)) reach_ = std::max({reach_, t->s.x, t->s.y});
    if (!high_) return;
    set_y_sort_enabled(true);
    rows_nodes_.assign(size_t(rows_), nullptr);
    for (int y = 0; y < rows_; ++y) {
        const auto* row = &cells_[size_t(y) * size_t(cols_)];
        if (std::any_of(row, row + cols_, [](int32_t c) { return c >= 0; }))
            rows_nodes_[size_t(y)] = make_child<Row>(*this, y);
    }
}

int32_t TileLayer::cell(int x, int y) const {
    // Without the column check, x == cols_ would read the first cell of the next row.
    if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return -1;
    return cells_[size_t(y) * size_t(cols_) + size_t(x)];
}

// Must be empty or hold one entry per cell in row order, since draw_cells indexes it like cells_.
void TileLayer::set_baked(std::vector<uint8_t> baked) {
    baked_ = std::move(baked);
    queue_redraw();
}

engine::Rect2i TileLayer::range(engine::Rect2 visible) const {
    // With x from 100 to 300 and a reach of 3, x0 is 1 and x1 is 5 + 2 = 7: tiles held by columns
    // 5 and 6 can extend left into view. The near side needs no such margin because tiles never
    // extend right or down.
    const int x0 = std::max(0, int(std::floor(visible.position.x / TILE_PX)));
    const int y0 = std::max(0, int(std::floor(visible.position.y / TILE_PX)));
    const int x1 = std::min(cols_, int(std::ceil(visible.end().x / TILE_PX)) + reach_ - 1);
    const int y1 = std::min(rows_, int(std::ceil(visible.end().y / TILE_PX)) + reach_ - 1);
    return {{x0, y0}, {std::max(0, x1 - x0), std::max(0, y1 - y0)}};
}

void TileLayer::show(engine::Rect2 visible, double t, bool animate) {
    const engine::Rect2i r = range(visible);
    const bool moved = r.position != shown_.position || r.size != shown_.size;
    shown_ = r;
    t_ = t;
    if (!moved && !animate) return;
    if (!high_) {
        queue_redraw();
        return;
    }
    for (int y = 0; y < rows_; ++y) {
        Row* row = rows_nodes_[size_t(y)];
        if (!row) continue;
        const bool in = y >= r.position.y && y < r.position.y + r.size.y;
        row->set_visible(in);
        if (!in) continue;
        row->x0 = r.position.x;
        row->x1 = r.position.x + r.size.x;
        row->queue_redraw();
    }
}

void TileLayer::draw_cells(engine::DrawList& list, int x0, int y0, int x1, int y1,
                           engine::Vector2 origin, double t,
                           const std::vector<uint8_t>* skip) const {
    if (skip && skip->empty()) skip = nullptr;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = size_t(y) * size_t(cols_) + size_t(x);
            const MapTileSet::Tile* tile = tiles_->at(cells_[i]);
            if (!tile || (skip && (*skip)[i])) continue;
            // A 2 x 3 tile held by cell (5, 4) starts at column 4, row 2, and so ends on its own
            // cell.
            const engine::Vector2 at = origin + engine::Vector2(float(x + 1 - tile->s.x) * TILE_PX,
                                                                float(y + 1 - tile->s.y) * TILE_PX);
            const engine::Vector2 size(float(tile->s.x) * TILE_PX, float(tile->s.y) * TILE_PX);
            list.draw_texture_rect_region(tiles_->page(tile->page), engine::Rect2{at, size},
                                          tile->region(t));
        }
}

void TileLayer::on_draw(engine::DrawList& list) {
    if (high_) return;
    draw_cells(list, shown_.position.x, shown_.position.y, shown_.position.x + shown_.size.x,
               shown_.position.y + shown_.size.y, engine::Vector2(), t_, &baked_);
}

}  // namespace view
