/*
 * Keeps a mount sprite and three layer sprites in step with a look, a facing and a walk clock.
 * apply_look normalises the look, then rebuild takes sheets, offsets and visibility from it, and
 * redraw moves the texture regions to the current cell. redraw returns early while the frame
 * number is unchanged, so whatever changes the row, pose or sheet sets frame_ to -1 first.
 * Processing runs only while walking and not paused; each tick advances the clock and calls
 * redraw. The catalogue and the recolour cache are function statics shared by the views.
 */
#include "ui/components/outfit_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/render/outfit_recolor.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/sprite.hpp"
#include "game/world/ler_objeto_json.hpp"
#include "game/world/outfit_looks.hpp"
#include "ui/outfit_palette.hpp"
#include "ui/servico_chars.hpp"

namespace ui {

using engine::Dictionary;
using engine::Rect2;
using engine::Vector2;

namespace {

// Empty until catalogo() first fills it, and again after reset_caches().
std::optional<Dictionary>& catalogo_lido() {
    static std::optional<Dictionary> c;
    return c;
}

Rect2 pixels(int x, int y, int w, int h) {
    return Rect2{Vector2(static_cast<float>(x), static_cast<float>(y)),
                 Vector2(static_cast<float>(w), static_cast<float>(h))};
}

// The walking frame after `t` seconds of `n` frames of `each` seconds.
int walk_frame(double t, double each, int n) {
    // Column 0 is the standing pose, so the result runs from 1 to n, and n must be above 0. Eight
    // frames of 0.052 s at t = 0.5: floor(9.6) = 9, 9 % 8 = 1, frame 2.
    return 1 + static_cast<int>(static_cast<int64_t>(std::floor(t / each)) % n);
}

}  // namespace

OutfitView::OutfitView(std::string name) : engine::CanvasItem(std::move(name)) {
    set_texture_filter(engine::TextureFilter::NEAREST);
    mount_ = make_child<engine::Sprite>("Mount");
    for (size_t i = 0; i < layers_.size(); ++i)
        layers_[i] = make_child<engine::Sprite>("Layer" + std::to_string(i));
    mount_->hide();
    for (auto* l : layers_) l->hide();
}

OutfitView::~OutfitView() = default;

const Dictionary& OutfitView::catalogo() {
    auto& c = catalogo_lido();
    if (!c) {
        Dictionary d = world::ler_objeto_json(CATALOGO_PATH);
        c = Dictionary{{"outfits", d.get_dict("outfits")}, {"mounts", d.get_dict("mounts")}};
    }
    // The reference holds until reset_caches() empties the optional; don't keep it across that
    // call.
    return *c;
}

engine::OutfitRecolor& OutfitView::recolor_cache() {
    static engine::OutfitRecolor cache;
    return cache;
}

// Views keep the outfit and mount records they copied, and read the new catalogue at their next
// apply_look.
void OutfitView::reset_caches() {
    catalogo_lido().reset();
    recolor_cache().clear();
}

world::LookRecord OutfitView::look_of_class(const engine::Node& from, std::string_view cls) {
    if (const ServicoChars* chars = ServicoChars::de(from)) return chars->look_of(std::string(cls));
    return world::OutfitLooks::default_look(cls);
}

std::vector<std::string> OutfitView::mounts() {
    std::vector<std::string> ids;
    for (const auto& [k, v] : catalogo().get_dict("mounts")) ids.push_back(k.as_string());
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string OutfitView::mount_name(std::string_view id) {
    std::string out;
    bool start = true;
    for (char ch : id) {
        if (ch == '-' || ch == '_' || ch == ' ') {
            // A separator only raises the flag, so runs of them, or one at either end, add no
            // stray blank: "--war_HORSE" gives "War Horse".
            start = true;
            continue;
        }
        if (start && !out.empty()) out += ' ';
        const bool lower = ch >= 'a' && ch <= 'z', upper = ch >= 'A' && ch <= 'Z';
        if (start && lower) ch = static_cast<char>(ch - 'a' + 'A');
        if (!start && upper) ch = static_cast<char>(ch - 'A' + 'a');
        out += ch;
        start = false;
    }
    return out;
}

// Whole milliseconds, clamped, then turned into seconds. Up to two frames share one step; with
// more, the full cycle lasts 1.5 steps before rounding and clamping. At the default step of 280
// ms, n = 2 gives 140 ms and n = 8 gives trunc(280 / 5.33) = 52 ms. The max() keeps n = 0 from
// dividing by zero.
double OutfitView::_foot(int n) const {
    const double step_ms = step_time * 1000.0;
    double ms;
    if (n <= 2)
        ms = std::clamp(std::trunc(step_ms / std::max(n, 1)), 20.0, 205.0);
    else
        ms = std::clamp(std::trunc(step_ms / (n / 1.5)), 30.0, 80.0);
    return ms / 1000.0;
}

void OutfitView::apply_look(const engine::Variant& look) {
    look_ = world::OutfitLooks::normalizar(look, catalogo());
    has_look_ = true;
    rebuild();
}

void OutfitView::rebuild() {
    const Dictionary& cat = catalogo();
    const std::string id = look_.get_string("o");
    const std::string sex = look_.get_int("s") == 0 ? "m" : "f";
    outfit_ = OutfitDef::from(cat.get_dict("outfits").get_dict(id).get_dict(sex));

    // One recoloured sheet per sheet and clamped colour indices.
    const engine::Array c = look_.get_array("c");
    std::array<engine::Color, 4> colors;
    material_key_.clear();
    for (size_t i = 0; i < colors.size(); ++i) {
        const int idx = static_cast<int>(world::OutfitLooks::indice_cor(c[i].as_int(0)));
        colors[i] = OutfitPalette::palette_color(idx);
        // The commas keep different indices apart: without them 1,12 and 11,2 would make the same
        // key.
        material_key_ += (i ? "," : "") + std::to_string(idx);
    }
    auto& textures = engine::TextureCache::instance();
    const std::string stem = "assets/outfits/" + id + "_" + sex;
    auto sheet = recolor_cache().get(textures.get(stem + ".png"), textures.get(stem + "_mask.png"),
                                     material_key_, colors);

    const std::string mount = look_.get_string("m");
    std::shared_ptr<engine::Texture> mount_sheet;
    if (!mount.empty()) mount_sheet = textures.get("assets/mounts/" + mount + ".png");
    // A mount whose image does not load counts as no mount: its record stays at zeros and the
    // rider is drawn on foot.
    mount_def_ = mount_sheet ? MountDef::from(cat.get_dict("mounts").get_dict(mount)) : MountDef();
    riding_ = mount_sheet && look_.get_int("r") == 1;

    const bool posed = riding_ && outfit_.mounted;
    Vector2 anchor(static_cast<float>(posed ? outfit_.max : outfit_.ax),
                   static_cast<float>(posed ? outfit_.may : outfit_.ay));
    // The on-foot pose has to be lifted onto the mount: ay = 30 with rdy = 8 makes the anchor 38,
    // which draws the rider 8 pixels higher.
    if (riding_ && !posed) anchor.y += static_cast<float>(mount_def_.rdy);
    const int64_t addons = look_.get_int("a");
    for (size_t i = 0; i < layers_.size(); ++i) {
        engine::Sprite* layer = layers_[i];
        layer->set_texture(sheet);
        layer->set_offset(Vector2(-anchor.x, -anchor.y - HALF_TILE));
        // Layer 0 is the body. For the add-ons the layer number is also its bit in "a": 1 shows
        // layer 1, 2 shows layer 2, 3 shows both.
        bool shown = i == 0 || (outfit_.L == 3 && (addons & static_cast<int64_t>(i)) != 0);
        if (riding_ && mount_only) shown = false;
        layer->set_visible(shown && sheet);
    }
    mount_->set_texture(riding_ ? mount_sheet : nullptr);
    mount_->set_offset(Vector2(static_cast<float>(-mount_def_.ax),
                               static_cast<float>(-mount_def_.ay - HALF_TILE)));
    mount_->set_visible(riding_);

    // The new look may land on the same frame number with another sheet or size, so the early
    // return in redraw must not fire.
    frame_ = -1;
    redraw();
}

void OutfitView::redraw() {
    if (!has_look_) return;
    const bool posed = riding_ && outfit_.mounted;
    const int w = posed ? outfit_.mw : outfit_.w;
    const int h = posed ? outfit_.mh : outfit_.h;
    const int n = posed ? outfit_.mwf : outfit_.wf;
    const int frame = walking_ && n > 0 ? walk_frame(walk_time_, _foot(n), n) : 0;
    if (frame == frame_) return;
    frame_ = frame;

    // The mounted block starts below the on-foot rows, four facings for each layer: L = 3 and h =
    // 64 put it at y = 768.
    const int y0 = posed ? 4 * outfit_.L * outfit_.h : 0;
    for (size_t i = 0; i < layers_.size(); ++i) {
        // Layer 2 facing west (3) is row 11.
        const int row = static_cast<int>(i) * 4 + dir_;
        layers_[i]->set_region(pixels(frame * w, y0 + row * h, w, h));
        // A frame of no size would show the whole sheet.
        if (w <= 0 || h <= 0) layers_[i]->hide();
    }
    if (riding_) {
        const MountDef& m = mount_def_;
        // A mount without walking frames stands.
        const int mf = walking_ && m.wf > 0 ? walk_frame(walk_time_, _foot(m.wf), m.wf) : 0;
        // Mount sheets have no layers, so the facing alone is the row.
        mount_->set_region(pixels(mf * m.w, dir_ * m.h, m.w, m.h));
        if (m.w <= 0 || m.h <= 0) mount_->hide();
    }
}

void OutfitView::set_dir(int dir) {
    // In C++ the remainder keeps the sign: -1 % 4 is -1, and adding 4 before the second remainder
    // gives 3.
    dir = ((dir % 4) + 4) % 4;
    if (dir == dir_) return;
    dir_ = dir;
    frame_ = -1;
    redraw();
}

void OutfitView::set_dir(std::string_view name) {
    const auto it = std::find(DIRS.begin(), DIRS.end(), name);
    set_dir(it == DIRS.end() ? 0 : static_cast<int>(it - DIRS.begin()));
}

void OutfitView::set_walking(bool walking) {
    if (walking == walking_) return;
    walking_ = walking;
    walk_time_ = 0.0;
    frame_ = -1;
    redraw();
    update_processing();
}

// Pausing leaves walk_time_ and the frame as they are, so the walk resumes where it stopped.
void OutfitView::pausar(bool paused) {
    paused_ = paused;
    update_processing();
}

void OutfitView::update_processing() {
    set_process(walking_ && !paused_);
}

void OutfitView::on_process(double dt) {
    walk_time_ += dt;
    redraw();
}

float OutfitView::height_px() const {
    if (!has_look_) return 40.0f;
    // The rider's frame alone; the mount's height is not added.
    return static_cast<float>(riding_ && outfit_.mounted ? outfit_.mh : outfit_.h);
}

// With mount_only set, a riding view returns the mount alone, since rebuild hid the layers.
std::vector<engine::Sprite*> OutfitView::sombra_fontes() const {
    std::vector<engine::Sprite*> out;
    if (riding_ && mount_->is_visible()) out.push_back(mount_);
    for (auto* l : layers_)
        if (l->is_visible()) out.push_back(l);
    return out;
}

}  // namespace ui
