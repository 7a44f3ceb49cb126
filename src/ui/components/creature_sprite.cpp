/*
 * Plays a creature's sheet by turning elapsed time into a frame cell. `set_creature` copies the
 * record and fetches the image, `on_process` advances the clock and asks for a redraw when the
 * cell changes, and `on_draw` notes the cell it shows. That noted cell is what the next step
 * compares against, so changes to `dir` and `walking` show up without a setter.
 */
#include "ui/components/creature_sprite.hpp"

#include <cmath>
#include <cstdint>

#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"

namespace ui {

using engine::Vector2;
using engine::Vector2i;

namespace {
int cycle(double clock, double fps, int n) {
    // At 11 frames a second and n = 4, a clock of 0.5 gives floor(5.5) = 5, and 5 % 4 is frame 1.
    // `n` must not be 0.
    return static_cast<int>(static_cast<int64_t>(std::floor(clock * fps)) % n);
}
}  // namespace

CreatureSprite::CreatureSprite(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::NEAREST);
}

CreatureSprite::~CreatureSprite() = default;

std::vector<std::string> CreatureSprite::creature_ids() {
    std::vector<std::string> ids;
    for (const auto& [k, v] : CreatureDef::table()) ids.push_back(k);
    return ids;  // the table is ordered by type
}

void CreatureSprite::set_creature(const std::string& type) {
    const CreatureDef* def = CreatureDef::find(type);
    def_ = def ? *def : CreatureDef();
    // Only table types name a file.
    sheet_ =
        def ? engine::TextureCache::instance().get("assets/creatures/" + type + ".png") : nullptr;
    // No frame has this cell, so the next step sees a change whatever the new sheet shows.
    cell_ = {-1, -1};
    update_minimum_size();
    queue_redraw();
}

Vector2i CreatureSprite::frame_cell(const CreatureDef& def, int dir, bool walking, double clock) {
    // The remainder keeps the sign of `dir` in C++, hence the added 4: -1 becomes 3.
    dir = ((dir % 4) + 4) % 4;
    // With 8 walking frames, facing 2 and a clock of 1.0, this is column 11 % 8 = 3, row 6.
    if (walking && def.walk > 1) return {cycle(clock, WALK_FPS, def.walk), 4 + dir};
    if (def.idle > 1) return {cycle(clock, IDLE_FPS, def.idle), dir};
    return {0, dir};
}

Vector2 CreatureSprite::get_minimum_size() const {
    return Vector2(static_cast<float>(def_.fw) * zoom, static_cast<float>(def_.fh) * zoom);
}

void CreatureSprite::on_ready() {
    // Takes `creature_id` as it stands now; a later change of type goes through `set_creature`.
    set_creature(creature_id);
    set_process(true);
}

void CreatureSprite::on_process(double dt) {
    clock_ += dt;
    if (frame_cell(def_, dir, walking, clock_) != cell_) queue_redraw();
}

void CreatureSprite::on_draw(engine::DrawList& list) {
    // Noted even without a sheet, or `on_process` would ask for a redraw in every frame.
    cell_ = frame_cell(def_, dir, walking, clock_);
    if (!sheet_) return;
    const float fw = static_cast<float>(def_.fw), fh = static_cast<float>(def_.fh);
    list.draw_texture_rect_region(
        sheet_, engine::Rect2{Vector2(), Vector2(fw * zoom, fh * zoom)},
        engine::Rect2{Vector2(static_cast<float>(cell_.x) * fw, static_cast<float>(cell_.y) * fh),
                      Vector2(fw, fh)});
}

}  // namespace ui
