#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/control.hpp"
#include "game/hud/ally_marker.hpp"

namespace engine {
class Label;
class Texture;
}  // namespace engine

namespace hud {

// The round map in the HUD's corner: 30 tiles across around the player, drawn
// from a picture of the floor with one pixel per tile that is made once per
// floor (never from the tiles each frame), with markers for monsters, the
// boss, party members and the player. A left press inside the disc asks to
// walk to that tile, a right press to stop.
class HudMinimap : public engine::Control {
  public:
    static constexpr int VIEW_TILES = 30;
    static constexpr float MIN_SIDE = 120.0f;
    static constexpr int DISC_SIDES = 48;
    static constexpr float BAND = 2.0f;  // pixels

    explicit HudMinimap(std::string name = "Minimapa");
    ~HudMinimap() override;

    // One pixel per tile of a floor's map record: classes of tile ids, blocked
    // cells, protection zones, floor changes and portals.
    static engine::Image imagem_de(const engine::Dictionary& rec);

    // A new floor: the picture and the floor label are made again.
    void set_map(int cols, int rows, const engine::Variant& solid, const engine::Dictionary& rec);
    void update_dots(engine::Vector2 player_pos, std::vector<engine::Vector2> monsters,
                     std::optional<engine::Vector2> boss);
    void set_allies(std::vector<AllyMarker> allies);
    // Another floor's picture, made the same way; the current one is kept.
    std::shared_ptr<engine::Texture> textura_de(const engine::Dictionary& rec) const;
    // Null before the first `set_map`.
    const std::shared_ptr<engine::Texture>& get_map_texture() const { return texture_; }
    // The tile under a point of the minimap (local coordinates).
    engine::Vector2 tile_at(engine::Vector2 local) const;
    // A tile position kept on the map's tile centres: 0.5 to size - 0.5.
    engine::Vector2 clamp_tile(engine::Vector2 t) const;
    // A marker: a disc of radius `r` over one of radius `under` in the outline colour.
    static void draw_dot(engine::DrawList& list, engine::Vector2 at, float r, float under,
                         engine::Color c);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    engine::Vector2 player_pos() const { return player_pos_; }
    const std::vector<engine::Vector2>& monsters() const { return monsters_; }
    const std::optional<engine::Vector2>& boss() const { return boss_; }
    const std::vector<AllyMarker>& allies() const { return allies_; }
    // The floor's name along the bottom edge; hidden on single-floor maps.
    engine::Label* floor_label() const { return floor_label_; }

    engine::Signal<engine::Vector2> walk_to;
    engine::Signal<> walk_cancel;

  protected:
    engine::Vector2 get_minimum_size() const override { return {MIN_SIDE, MIN_SIDE}; }
    void on_draw(engine::DrawList& list) override;
    bool on_gui_input(const engine::InputEvent& ev) override;
    void on_resized() override;

  private:
    float side() const { return std::min(size().x, size().y); }
    engine::Vector2 centre() const { return size() * 0.5f; }
    void draw_map(engine::DrawList& list, engine::Vector2 c, float radius) const;
    void draw_markers(engine::DrawList& list, engine::Vector2 c, float s) const;
    static void draw_rim(engine::DrawList& list, engine::Vector2 c, float radius);

    int cols_ = 0;
    int rows_ = 0;
    engine::Vector2 player_pos_;
    std::vector<engine::Vector2> monsters_;
    std::optional<engine::Vector2> boss_;
    std::vector<AllyMarker> allies_;
    std::shared_ptr<engine::Texture> texture_;
    engine::Label* floor_label_ = nullptr;
};

}  // namespace hud
