#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/scene/canvas_item.hpp"
#include "game/world/look_record.hpp"
#include "ui/components/mount_def.hpp"
#include "ui/components/outfit_def.hpp"

namespace engine {
class Sprite;
class OutfitRecolor;
}  // namespace engine

namespace ui {

// A player character or NPC drawn from its look: the body sheet and up to two
// add-on layers, recoloured in head, body, legs and feet from the outfit
// palette, optionally on a mount, facing one of four ways, standing or walking.
// Its position is the actor's foot point.
//
// Sheets (assets/outfits/<id>_<m|f>.png): column 0 standing, then the walking
// frames; row layer * 4 + facing; the mounted pose, when the outfit has one, is
// a second block below. Each sheet has a mask of the same size
// (<id>_<m|f>_mask.png) whose pure colours mark the four recoloured parts.
//
// The catalogue, the sheets and the recoloured sheets (one per sheet and four
// colour indices, in a bounded cache) are shared by every view.
class OutfitView : public engine::CanvasItem {
  public:
    static constexpr std::array<std::string_view, 4> DIRS = {"south", "north", "east", "west"};
    // Half a tile of the sheets' 32-pixel grid: the anchor stands this far above
    // the view's origin.
    static constexpr int HALF_TILE = 16;
    static constexpr const char* CATALOGO_PATH = "data/outfits.json";

    explicit OutfitView(std::string name = "OutfitView");
    ~OutfitView() override;

    // Hides the rider while riding (the mount picker shows the mount alone).
    bool mount_only = false;
    // Seconds per step of the walk: the frame times follow from it.
    double step_time = 0.28;

    // Normalises the look against the catalogue, then draws it. Nothing from a
    // look names a file before that.
    void apply_look(const engine::Variant& look);
    // The look as it was applied (normalised); empty before any.
    const world::LookRecord& look() const { return look_; }

    // Facing 0 south, 1 north, 2 east, 3 west; other numbers wrap into 0..3,
    // names other than those four count as south.
    void set_dir(int dir);
    void set_dir(std::string_view name);
    int dir() const { return dir_; }
    // On a change the walk starts over.
    void set_walking(bool walking);
    bool is_walking() const { return walking_; }
    // Stops or resumes the walking animation.
    void pausar(bool paused);

    // Height in pixels of the frame in use; 40 before any look.
    float height_px() const;
    // What casts a shadow: the mount while riding, then every visible layer.
    std::vector<engine::Sprite*> sombra_fontes() const;
    bool is_riding() const { return riding_; }
    // The frame shown (0 standing); -1 before any look.
    int frame() const { return frame_; }

    // Seconds each of `n` walking frames lasts.
    double _foot(int n) const;

    // The class's look in the account when the account service is there, else
    // the class's default look.
    static world::LookRecord look_of_class(const engine::Node& from, std::string_view cls);
    // Mount ids of the catalogue, sorted.
    static std::vector<std::string> mounts();
    // "war-horse" -> "War Horse": parts cut at "-", blanks and "_", each capitalised.
    static std::string mount_name(std::string_view id);
    // {"outfits": {id: {"m", "f"}}, "mounts": {id: ...}}, read once.
    static const engine::Dictionary& catalogo();
    // Forgets the catalogue and the recoloured sheets (the game data changed).
    static void reset_caches();
    static engine::OutfitRecolor& recolor_cache();

  protected:
    void on_process(double dt) override;

  private:
    void rebuild();
    void redraw();
    void update_processing();

    engine::Sprite* mount_ = nullptr;
    std::array<engine::Sprite*, 3> layers_{};
    world::LookRecord look_;
    std::string material_key_ = "0,0,0,0";
    OutfitDef outfit_;
    MountDef mount_def_;
    bool has_look_ = false;
    bool riding_ = false;
    bool walking_ = false;
    bool paused_ = false;
    int dir_ = 0;
    int frame_ = -1;
    double walk_time_ = 0.0;
};

}  // namespace ui
