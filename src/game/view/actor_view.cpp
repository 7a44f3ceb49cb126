/*
 * Shows one simulation entity on screen: a sheet sprite or an outfit, with its health bar, speech
 * balloon, ground shadow and target ring. `setup` comes first, since it picks the body and the
 * scale the rest relies on. Data then arrives at two rates: `tick_update` takes position, health
 * and slow state from the entity, and `frame_update` blends between the last two tick positions
 * and runs the timers. Both leave their results in shared fields such as the direction, the lift
 * and the bar line, which `update_frame`, `place_parts` and `redraw_bar` turn into the picture.
 * Death and sleep are flags that make the other methods hold back.
 */
#include "game/view/actor_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/ascii_text.hpp"
#include "engine/core/utf8.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/outline_material.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"
#include "game/sim/entity.hpp"
#include "game/view/actor_bar.hpp"
#include "game/view/sombra_layer.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/ui_kit.hpp"

namespace view {

using engine::Color;
using engine::Rect2;
using engine::Transform2D;
using engine::Vector2;

namespace {

constexpr float HIGH = 1.6f;                   // the diagonal band of a walk step
constexpr float SIDE = 0.3f;                   // a facing this far off an axis shows the side view
constexpr float LONG = 0.01f;                  // a facing or direction vector that counts
constexpr float STEP = 0.02f;                  // a move (tiles) that shows the walk
constexpr double HP_EPS = 0.01;                // a health change that redraws the bar
constexpr float DEFAULT_LINE = -48.0f * 0.5f;  // bar line without a sheet, per scale unit
constexpr float HEAD_GAP = 14.0f, BAR_GAP = 6.0f;
constexpr float BALAO_GAP = 8.0f;
constexpr float PLACEHOLDER_R = 14.0f, PLACEHOLDER_Y = -16.0f;

// The one outline every targeted creature shares.
const std::shared_ptr<const engine::OutlineMaterial>& target_outline() {
    static const std::shared_ptr<const engine::OutlineMaterial> m = [] {
        auto o = std::make_shared<engine::OutlineMaterial>();
        o->color = Color(1.0f, 0.15f, 0.1f, 1.0f);
        return o;
    }();
    return m;
}

// The ground shadow of a radius: three discs of one colour squashed into an
// ellipse, baked once into one picture (a copy costs far less than three
// filled fans per actor and frame). Alphas combine as the discs drawn one over
// another would; the rims get one pixel of feather. The picture is a white
// mask drawn in the shadow's colour, which copies take with the cheaper blend
// of masks (each alpha's result found once).
std::shared_ptr<engine::Texture> ground_shadow(float r) {
    static std::map<int, std::shared_ptr<engine::Texture>> baked;
    // Radii are told apart by quarter pixels: 17.5 and 17.6 both give key 70 and share the picture
    // baked first.
    const int key = static_cast<int>(std::lround(r * 4.0f));
    auto it = baked.find(key);
    if (it != baked.end()) return it->second;
    constexpr float RADII[3] = {1.25f, 0.95f, 0.62f};
    constexpr float ALPHAS[3] = {0.1f, 0.16f, 0.22f};
    const int w = static_cast<int>(std::ceil(2.0f * r * RADII[0])) + 2;
    const int h = static_cast<int>(std::ceil(2.0f * r * RADII[0] * ActorView::SHADOW_SQUASH)) + 2;
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(w) * 0.5f;
            // Dividing by the squash stretches the ellipse back into a circle, so one plain
            // distance serves all three discs.
            const float dy = (static_cast<float>(y) + 0.5f - static_cast<float>(h) * 0.5f) /
                             ActorView::SHADOW_SQUASH;
            const float d = std::sqrt(dx * dx + dy * dy);
            float clear = 1.0f;
            for (int i = 0; i < 3; ++i) {
                const float cover = std::clamp(r * RADII[i] - d + 0.5f, 0.0f, 1.0f);
                // What stays see-through is multiplied: in the middle 0.9 * 0.84 * 0.78 leaves
                // about 0.59, so the shadow's alpha there is about 0.41.
                clear *= 1.0f - ALPHAS[i] * cover;
            }
            if (clear < 1.0f) img.set_pixel(x, y, Color(1, 1, 1, 1.0f - clear));
        }
    return baked.emplace(key, engine::Texture::from_image(std::move(img))).first->second;
}

// At 6 frames a second and t = 1.3 the count is 7, which in a cycle of 4 gives frame 3. `n` must
// not be 0; the callers ask for more than one frame.
int cycle(double t, double fps, int n) {
    return static_cast<int>(static_cast<int64_t>(std::floor(t * fps)) % n);
}

// The text without its last `n` code points.
std::string drop_last(std::string s, int n) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they go first and its lead byte
    // last; no character is cut in half.
    for (int i = 0; i < n && !s.empty(); ++i) {
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
        if (!s.empty()) s.pop_back();
    }
    return s;
}

}  // namespace

std::optional<ui::CreatureDef> ActorView::creature(std::string_view type) {
    const ui::CreatureDef* d = ui::CreatureDef::find(type);
    if (!d) return std::nullopt;
    return *d;
}

std::shared_ptr<engine::Texture> ActorView::creature_tex(std::string_view type) {
    // Only a type of the table names a file, and only a plain name.
    if (!ui::CreatureDef::find(type) || !engine::is_base_name(type)) return nullptr;
    return engine::TextureCache::instance().get(std::string(SHEETS) + std::string(type) + ".png");
}

// Leans to the side views: (0.4, 1.0) shows east although it points mostly down, because 0.4 is
// above 0.3 of the longer part, while (0.2, 1.0) shows south. A zero vector would come out as
// north, so callers test the length first.
int ActorView::dir_of(Vector2 d) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    if (ax > 0.0f && std::min(ax, ay) > SIDE * std::max(ax, ay)) return d.x > 0.0f ? DIR_E : DIR_W;
    if (ax > ay) return d.x > 0.0f ? DIR_E : DIR_W;
    return d.y > 0.0f ? DIR_S : DIR_N;
}

// Near a diagonal the present direction stays as long as the step still goes its way, which stops
// the picture from flickering. A step of (1, 1.2) keeps an actor facing south or east as it is,
// but turns one facing north to the south.
int ActorView::dir_walk(Vector2 d, int current) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    if (ax < 0.0001f && ay < 0.0001f) return current;
    if (ay > HIGH * ax) return d.y > 0.0f ? DIR_S : DIR_N;
    if (ax > HIGH * ay) return d.x > 0.0f ? DIR_E : DIR_W;
    const bool agrees = (current == DIR_E && d.x > 0.0f) || (current == DIR_W && d.x < 0.0f) ||
                        (current == DIR_S && d.y > 0.0f) || (current == DIR_N && d.y < 0.0f);
    if (agrees) return current;
    if (ax >= ay) return d.x > 0.0f ? DIR_E : DIR_W;
    return d.y > 0.0f ? DIR_S : DIR_N;
}

Color ActorView::status_tint(const sim::Entity& e) {
    Color tint(1, 1, 1, 1);
    // Sleep outranks the rest. Otherwise the list order decides: a later entry replaces the colour
    // of an earlier one, except a slow, which mixes half of its own into what is there.
    if (e.sleep_tk > 0) return TINT_SLEEP;
    for (const engine::Dictionary& s : e.status) {
        const std::string t = s.get_string("t");
        if (t == "dot") {
            const std::string elem = s.get_string("elem");
            if (elem == "fogo")
                tint = Color(1.0f, 0.65f, 0.45f, 1.0f);
            else if (elem == "terra")
                tint = Color(0.65f, 1.0f, 0.6f, 1.0f);
            else if (elem == "fisico")
                tint = Color(1.0f, 0.55f, 0.55f, 1.0f);
            else
                tint = Color(0.85f, 0.7f, 1.0f, 1.0f);
        } else if (t == "freeze") {
            tint = Color(0.6f, 0.85f, 1.0f, 1.0f);
        } else if (t == "curse") {
            tint = Color(0.82f, 0.65f, 1.0f, 1.0f);
        } else if (t == "slow") {
            tint = tint.lerp(Color(0.7f, 0.85f, 1.0f, 1.0f), 0.5f);
        }
    }
    return tint;
}

ActorView::ActorView() : engine::CanvasItem("Actor") {
    body_ = make_child<engine::Sprite>("Corpo");
    bar_ = make_child<ActorBar>();
}

ActorView::~ActorView() = default;

// Can be called again on the same view: the texture is cleared first, so a type without a sheet
// does not keep the old picture, and an existing outfit child is reused. The shown name is the
// given one, else the table's, else the type itself.
ActorView& ActorView::setup(const sim::Entity& e, const std::string& name,
                            const engine::Dictionary& look) {
    ent_id = e.id;
    kind = e.kind;
    type = e.type;
    info = creature(type);
    k_ = kind == "boss" ? VIS * BOSS_MULT : VIS;
    display_name = !name.empty() ? name : (info && !info->name.empty() ? info->name : type);

    body_->set_scale(Vector2(k_, k_));
    body_->set_texture(nullptr);
    bar_line_ = DEFAULT_LINE * k_;
    if (info) {
        sheet_ = creature_tex(type);
        body_->set_texture(sheet_);
        // Puts the anchor of the sheet cell on the actor's origin, lowered by FOOT. The bar line
        // then follows the top of the used part of the cell, not the top of the cell.
        body_->set_offset(
            Vector2(static_cast<float>(-info->ax), static_cast<float>(-info->ay) + FOOT));
        bar_line_ =
            (static_cast<float>(-info->ay) + FOOT + static_cast<float>(info->used.position.y)) * k_;
    }
    if (kind == "player" && !look.empty()) {
        if (!roupa_) roupa_ = make_child<ui::OutfitView>("Roupa");
        roupa_->set_scale(Vector2(k_, k_));
        roupa_->apply_look(engine::Variant(look));
        body_->hide();
        outfit_bar_line();
    }
    head_y = bar_line_ - HEAD_GAP;
    dir = DIR_S;
    // No real cell equals this, so the `update_frame` inside `snap` sets the region for the new
    // sheet.
    cell_ = {-1, -1};
    smoothed_ = false;
    snap(e);
    queue_redraw();
    return *this;
}

void ActorView::outfit_bar_line() {
    bar_line_ = -(roupa_->height_px() - 4.0f) * k_ + FOOT * k_;
}

// Jumps to the entity's place. With `prev` equal to `cur` there is nothing to glide along, and
// with `last_pos_` moved too the next tick does not take the jump for a walk.
void ActorView::snap(const sim::Entity& e) {
    cur = prev = e.pos * TILE_PX;
    last_pos_ = e.pos;
    set_position(cur);
    hp = e.hp;
    hp_max = e.hp_max;
    if (e.facing.length() > LONG) dir = dir_of(e.facing);
    place_parts();
    redraw_bar();
    update_frame();
}

void ActorView::tick_update(const sim::Entity& e) {
    if (dying) return;
    prev = cur;
    cur = e.pos * TILE_PX;
    // Compared with the health last drawn, not that of the last tick, so tiny gains add up until
    // they show.
    if (std::fabs(e.hp - hp) > HP_EPS || e.hp_max != hp_max) {
        hp = e.hp;
        hp_max = e.hp_max;
        redraw_bar();
    }
    const bool was_slow = slow;
    slow = e.slow_tk > 0 || e.slow_pct > 0.0;
    // The status tint has a channel of its own, so the hit flash and slow colour set through
    // `set_modulate` do not overwrite it.
    if (!roupa_) body_->set_self_modulate(status_tint(e));
    if (slow != was_slow) redraw_bar();
    const Vector2 d = e.pos - last_pos_;
    last_pos_ = e.pos;
    // The hold time is refilled by a moving tick and drained in `frame_update`, which keeps the
    // walk going in the frames between ticks.
    if (d.length() > STEP) {
        move_t = MOVE_HOLD;
        dir = dir_walk(d, dir);
    }
    // A walking actor looks where it goes; its facing counts only while it stands or attacks.
    if (e.facing.length() > LONG && (attack_t > 0.0 || move_t <= 0.0)) dir = dir_of(e.facing);
}

// Returns false only when a death fade has finished; a living actor and a held corpse give true.
bool ActorView::frame_update(double alpha, double delta) {
    anim_t += delta;
    move_t = std::max(0.0, move_t - delta);
    attack_t = std::max(0.0, attack_t - delta);

    if (dying) {
        death_t += delta;
        update_frame();
        if (dead_hold) {
            set_modulate(HELD_DEAD);
            return true;
        }
        const double k = std::clamp(death_t / DEATH_TIME, 0.0, 1.0);
        set_modulate(Color(1, 1, 1, static_cast<float>(1.0 - k)));
        set_self_modulate(self_modulate().with_alpha(1.0f));
        return k < 1.0;
    }

    // Smoothing: the tick-to-tick line, plus a correction that absorbs jumps.
    const Vector2 target = prev + (cur - prev) * static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    if (!smoothed_ || delta <= 0.0) {
        smoothed_ = true;
        last_target_ = target;
        corr_ = Vector2();
        set_position(target);
    } else {
        // The path this frame should cover at 20 ticks a second: 9 pixels a tick over 1/60 s is 3.
        // If the target moved 11 instead, the surplus of 8 is taken off through `corr_`, so the
        // actor still advances about 3 and makes up the rest gradually.
        const Vector2 expected = (cur - prev) * static_cast<float>(delta * 20.0);
        const Vector2 r = (target - last_target_) - expected;
        const float rl = r.length();
        // A surplus this large counts as a real jump and is shown at once; a very small one is
        // ignored.
        if (rl > CORR_MAX_PX)
            corr_ = Vector2();
        else if (rl > CORR_MIN_PX)
            corr_ = corr_ - r;
        last_target_ = target;
        // Exponential decay depends on elapsed time alone, so two short frames shrink the
        // correction as much as one long frame.
        corr_ = corr_ * static_cast<float>(std::exp(-delta / CORR_TEMPO));
        if (corr_.length() < CORR_END_PX) corr_ = Vector2();
        set_position(target + corr_);
    }

    // Lift toward what the ground under the actor asks for.
    const float step = LIFT_SPEED * static_cast<float>(delta);
    const float lift =
        lift_ < elev_alvo ? std::min(elev_alvo, lift_ + step) : std::max(elev_alvo, lift_ - step);
    if (lift != lift_) {
        lift_ = lift;
        place_parts();
    }

    if (flash > 0.0) {
        flash = std::max(0.0, flash - delta);
        // The frame in which the timer runs out already restores the normal colour. The other
        // branch catches a slow that began or ended without a flash.
        set_multiplier(flash > 0.0 ? FLASH : base_multiplier());
    } else if (multiplier_ != base_multiplier()) {
        set_multiplier(base_multiplier());
    }
    update_frame();
    return true;
}

Color ActorView::base_multiplier() const {
    return slow ? SLOW : Color(1, 1, 1, 1);
}

void ActorView::set_multiplier(Color c) {
    multiplier_ = c;
    body_->set_modulate(c);
    if (roupa_) roupa_->set_modulate(c);
}

// Only the children rise with the lift. The shadow and ring are drawn by the actor itself and stay
// on the ground.
void ActorView::place_parts() {
    const float up = lift_ * k_;
    body_->set_position(Vector2(0.0f, -up));
    if (roupa_) roupa_->set_position(Vector2(0.0f, FOOT * k_ - up));
    bar_->set_position(Vector2(0.0f, bar_line_ - BAR_GAP - up));
}

void ActorView::update_frame() {
    const bool moving = move_t > 0.0 && !dying;
    if (roupa_) {
        roupa_->set_dir(dir);
        roupa_->set_walking(moving);
        return;
    }
    if (!info || !sheet_) return;
    // A column is a frame and a row a direction, with the walk rows four below the standing ones:
    // walk frame 3 of direction 2 is cell (3, 6). A sheet without a walk cycle keeps its idle
    // picture while moving.
    engine::Vector2i cell{0, dir};
    if (moving && info->walk > 1)
        cell = {cycle(anim_t, WALK_FPS, info->walk), 4 + dir};
    else if (info->idle > 1)
        cell = {cycle(anim_t, IDLE_FPS, info->idle), dir};
    if (cell == cell_) return;
    cell_ = cell;
    const float fw = static_cast<float>(info->fw), fh = static_cast<float>(info->fh);
    body_->set_region(
        Rect2{Vector2(static_cast<float>(cell.x) * fw, static_cast<float>(cell.y) * fh),
              Vector2(fw, fh)});
}

void ActorView::redraw_bar() {
    ActorBar::Look l;
    const bool boss = kind == "boss";
    l.width = boss ? 90.0f : (info && info->fw == 32 ? 30.0f : 34.0f) * k_;
    l.fill = hp_max > 0.0 ? static_cast<float>(std::clamp(hp / hp_max, 0.0, 1.0)) : 0.0f;
    l.fill_color =
        boss ? ui::rgb(0xe0a020)
             : (kind == "player" || kind == "ally" ? ui::rgb(0x3fae4a) : ui::rgb(0xc0392b));
    l.name = display_name;
    l.name_size = boss ? 20 : 16;
    l.name_color = boss ? ui::rgb(0xf0d488) : ui::rgb(0xf2e6c8);
    l.lento = slow && !boss;
    bar_->show_look(l);
    bar_->set_visible(hp_max > 0.0 && !dying);
    bar_->queue_redraw();
}

void ActorView::attack_pulse(Vector2 direction) {
    attack_t = ATTACK_HOLD;
    if (direction.length() > LONG) dir = dir_of(direction);
}

void ActorView::hit_flash() {
    flash = FLASH_TIME;
    redraw_bar();
}

// Ignored for an actor that `setup` gave no outfit. A new look can change the height, so the bar
// and head lines are worked out again before the parts are placed.
void ActorView::set_look(const engine::Dictionary& look) {
    if (!roupa_) return;
    roupa_->apply_look(engine::Variant(look));
    outfit_bar_line();
    head_y = bar_line_ - HEAD_GAP;
    place_parts();
    redraw_bar();
}

// Asked for through the node reference on each use, because the label frees itself when its fade
// ends.
engine::Label* ActorView::balao() const {
    return balao_.get_as<engine::Label>();
}

void ActorView::drop_balloon() {
    if (engine::Label* b = balao()) b->queue_free();  // its fade goes with it
    balao_ = engine::NodeRef();
}

// Blank text leaves the present balloon alone, as does any text while asleep or dying; other text
// replaces it and starts a new fade.
void ActorView::falar(std::string_view text) {
    const std::string said = engine::strip_ascii_space(text);
    if (said.empty() || dormindo || dying) return;
    drop_balloon();
    std::shared_ptr<engine::Font> font = engine::Font::load(ui::UIKit::FONTE_UI, BALAO_FONTE);
    if (!font) return;
    // Cut from the base text, so every round is shorter than the one before.
    std::string shown = said;
    std::vector<std::string> lines = font->wrap(shown, BALAO_W);
    std::string base = said;
    if (lines.size() > static_cast<size_t>(BALAO_LINHAS)) {
        // A base longer than what the first lines hold cannot fit: those
        // rounds need no measuring (long chat lines stay cheap).
        int held = 0;
        // The extra 1 per line allows for the space lost at a break. If the lines hold 63 and the
        // text has 100 characters, cutting two at a time first measures again at 62.
        for (size_t i = 0; i < static_cast<size_t>(BALAO_LINHAS); ++i)
            held += engine::utf8_length(lines[i]) + 1;
        while (lines.size() > static_cast<size_t>(BALAO_LINHAS) && engine::utf8_length(base) > 1) {
            base = engine::strip_ascii_space(drop_last(base, 2));
            shown = base + "...";
            if (engine::utf8_length(base) <= held) lines = font->wrap(shown, BALAO_W);
        }
    }
    // The cutting can stop at a single character with too many lines left, so the height is capped
    // as well.
    const size_t n = std::min(lines.size(), static_cast<size_t>(BALAO_LINHAS));
    const float h = static_cast<float>(n) * static_cast<float>(font->line_height() + 1) + 4.0f;

    auto* b = make_child<engine::Label>("Balao", shown);
    b->set_font(ui::UIKit::FONTE_UI);
    b->set_font_size(BALAO_FONTE);
    b->set_font_color(ui::UIKit::cor("fala"));
    b->set_outline_size(BALAO_OUTLINE);
    b->set_outline_color(ui::UIKit::cor("contorno"));
    b->set_autowrap(true);
    b->set_clip_text(true);
    b->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    b->set_vertical_alignment(engine::VerticalAlignment::Bottom);
    b->set_mouse_filter(engine::MouseFilter::Ignore);
    b->set_z_index(BALAO_Z);
    b->set_z_as_relative(false);
    b->set_size(Vector2(BALAO_W, h));
    // The bottom edge stays a fixed gap above the head, so more lines grow upward.
    b->set_position(Vector2(-BALAO_W * 0.5f, head_y - BALAO_GAP - h));
    balao_ = b->ref();

    auto fade = b->create_tween();
    fade->tween_interval(BALAO_TEMPO);
    fade->tween_method<float>([b](float a) { b->set_modulate(Color(1, 1, 1, a)); }, 1.0f, 0.0f,
                              BALAO_FADE);
    fade->tween_callback([b] { b->queue_free(); });
}

// The target mark is cleared before the early return, so a repeated call still removes it. The
// first call decides between holding and fading; later ones do not change that.
void ActorView::die(bool hold) {
    set_targeted(false);
    if (dying) return;
    drop_balloon();
    dying = true;
    dead_hold = hold;
    death_t = 0.0;
    set_z_index(-1);
    hp = 0.0;
    bar_->hide();
    move_t = 0.0;
}

// The flags must fall before `snap`, since `redraw_bar` hides the bar and `update_frame` stops the
// walk while `dying` is set.
void ActorView::revive(const sim::Entity& e) {
    dying = false;
    dead_hold = false;
    set_z_index(0);
    bar_->show();
    set_modulate(Color(1, 1, 1, 1));
    snap(e);
}

void ActorView::dormir() {
    if (dormindo) return;
    dormindo = true;
    drop_balloon();
    hide();
    if (roupa_) roupa_->pausar(true);
}

// The entity may have moved meanwhile, so the view jumps to it instead of gliding from the old
// place. Without a living entity it is only shown again.
void ActorView::acordar(const sim::Entity* e) {
    if (!dormindo) return;
    dormindo = false;
    show();
    if (roupa_) roupa_->pausar(false);
    if (e && e->alive && !dying) snap(*e);
}

void ActorView::set_targeted(bool on) {
    if (on == targeted) return;
    targeted = on;
    // The outline is set on the sheet sprite alone, which is hidden under an outfit; the ring from
    // `on_draw` marks both kinds.
    body_->set_outline(on ? target_outline() : nullptr);
    queue_redraw();
}

void ActorView::on_enter_tree() {
    if (SombraLayer* s = SombraLayer::de(*this)) s->rastrear(this);
}

std::vector<engine::Sprite*> ActorView::sombra_fontes() const {
    if (roupa_) return roupa_->sombra_fontes();
    if (body_->texture()) return {body_};
    return {};
}

Vector2 ActorView::sombra_pe() const {
    return global_transform().xform(Vector2(0.0f, FOOT * k_));
}

float ActorView::shadow_radius() const {
    return (info && info->fw == 32 ? 11.0f : 12.0f) * k_;
}

void ActorView::on_draw(engine::DrawList& list) {
    const float r = shadow_radius();
    const Vector2 centre(0.0f, (FOOT - 3.0f) * k_);
    if (std::shared_ptr<engine::Texture> shadow = ground_shadow(r))
        list.draw_texture_rect(shadow, Rect2{centre - shadow->size() * 0.5f, shadow->size()},
                               SHADOW);
    if (targeted) {
        // The ring in the same squashed ellipse.
        list.set_transform(Transform2D{{1, 0}, {0, SHADOW_SQUASH}, centre});
        // The wider arc below shows 1.5 on either side of the 4 wide ring, as a rim.
        list.draw_arc(Vector2(), r + 5.0f, 0.0f, 2.0f * 3.14159265f, 40, RING_UNDER, 7.0f, true);
        list.draw_arc(Vector2(), r + 5.0f, 0.0f, 2.0f * 3.14159265f, 40, RING, 4.0f, true);
        // Without the reset the placeholder circle would be squashed and shifted too.
        list.set_transform(Transform2D());
    }
    if (!info && !roupa_)
        list.draw_circle(Vector2(0.0f, PLACEHOLDER_Y), PLACEHOLDER_R, PLACEHOLDER);
}

}  // namespace view
