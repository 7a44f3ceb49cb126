/*
 * Shows the talent tree on a canvas that pans and zooms, with its input, hit test and stacked
 * drawing layers. `setup` makes the layers once and loads nodes, edges and a grid of cells; from
 * then on nodes are handled by index. A pan moves the recorded graph and overlay, which are
 * recorded anew when the zoom changes or the view leaves the recorded window. The id sets given by
 * the caller are folded into one byte of flags per node, read by the drawing code. Each frame
 * advances the animations and redraws the pulsing marks while there are some.
 */
#include "scenes/arvore/tree_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "engine/core/ascii_text.hpp"
#include "engine/core/clock.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/canvas_item.hpp"
#include "game/sim/spells.hpp"
#include "scenes/arvore/star_field.hpp"
#include "scenes/arvore/stats_text.hpp"
#include "scenes/arvore/tree_lod.hpp"
#include "scenes/arvore/tree_textures.hpp"
#include "ui/components/spell_icons.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

// A drawing layer of the canvas: records what the canvas draws for it.
class TreeCanvas::Layer : public engine::CanvasItem {
  public:
    // `draw` reads the canvas's state at the time of recording. The callbacks made in `setup` hold
    // a raw pointer to the canvas, so a layer must not outlive it.
    Layer(std::string name, std::function<void(engine::DrawList&)> draw)
        : engine::CanvasItem(std::move(name)), draw_(std::move(draw)) {}

  protected:
    void on_draw(engine::DrawList& list) override { draw_(list); }

  private:
    std::function<void(engine::DrawList&)> draw_;
};

namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

Color alpha(Color c, float a) {
    c.a = a;
    return c;
}

Color pal(std::string_view key) {
    return ui::UIKit::cor(key);
}

Rect2 square(Vector2 centre, float half) {
    return Rect2{centre - Vector2(half, half), Vector2(2 * half, 2 * half)};
}

// A long thin triangle costs a software renderer its whole bounding box, so
// an edge goes as a chain of short pieces.
void edge(engine::DrawList& l, Vector2 from, Vector2 to, Color col, float width) {
    constexpr float PIECE = 24.0f;
    // An edge of 100 pixels gives ceil(100 / 24) = 5 pieces of 20. The minimum of 1 covers two
    // ends at the same point.
    int pieces = std::max(1, static_cast<int>(std::ceil(from.distance_to(to) / PIECE)));
    if (pieces == 1) {
        l.draw_line(from, to, col, width, true);
        return;
    }
    std::vector<Vector2> pts;
    pts.reserve(pieces + 1);
    for (int i = 0; i <= pieces; ++i)
        pts.push_back(from + (to - from) * (static_cast<float>(i) / pieces));
    l.draw_polyline(pts, col, width, true);
}

void ring(engine::DrawList& l, Vector2 c, float r, int segments, Color col, float width) {
    // A closed circle of n segments needs n + 1 points, since the last falls on the first.
    l.draw_arc(c, r, 0.0f, TAU, segments + 1, col, width, true);
}

// A faint ring about the origin, 96 segments 1.5 pixels wide, drawn only
// where a segment comes near `area`: close up most of a ring lies far off
// screen, and each segment costs a software renderer its whole bounding box.
void guide_ring(engine::DrawList& l, float r, Rect2 area, Color col) {
    constexpr int SEGMENTS = 96;
    constexpr float WIDTH = 1.5f;
    // A segment's chord lies inside its arc by at most this much.
    const float bulge = r * (1.0f - std::cos(TAU / SEGMENTS / 2)) + WIDTH;
    // The area grows by the bulge, so testing the straight chords below cannot miss an arc that
    // swells into view.
    const Vector2 lo = area.position - Vector2(bulge, bulge),
                  hi = area.end() + Vector2(bulge, bulge);
    // The whole ring fits inside, so one arc does and no segment needs testing.
    if (lo.x <= -r && lo.y <= -r && hi.x >= r && hi.y >= r) {
        l.draw_arc(Vector2(0, 0), r, 0.0f, TAU, SEGMENTS + 1, col, WIDTH);
        return;
    }
    auto at = [&](int k) {
        float a = TAU * static_cast<float>(k) / SEGMENTS;
        return Vector2(std::cos(a), std::sin(a)) * r;
    };
    int from = -1;  // first segment of the run being gathered
    // Draws the gathered run, which ends before segment `to`, as one arc, and starts afresh. With
    // segments 10 to 14 near, flush(15) draws 15 - 10 + 1 = 6 points.
    auto flush = [&](int to) {
        if (from >= 0)
            l.draw_arc(Vector2(0, 0), r, TAU * static_cast<float>(from) / SEGMENTS,
                       TAU * static_cast<float>(to) / SEGMENTS, to - from + 1, col, WIDTH);
        from = -1;
    };
    for (int k = 0; k < SEGMENTS; ++k) {
        Vector2 a = at(k), b = at(k + 1);
        // Compares bounding boxes: a segment that just passes a corner may be kept, but one that
        // shows is not dropped.
        bool near = std::max(a.x, b.x) >= lo.x && std::min(a.x, b.x) <= hi.x &&
                    std::max(a.y, b.y) >= lo.y && std::min(a.y, b.y) <= hi.y;
        if (near && from < 0) from = k;
        if (!near) flush(k);
    }
    // Closes a run that reaches the last segment. A run crossing angle zero is therefore drawn as
    // two arcs.
    flush(SEGMENTS);
}

// A textured square from the chain that suits its size on screen.
void sprite(engine::DrawList& l, const std::shared_ptr<engine::Texture>& tex, Vector2 c, float half,
            Color modulate) {
    // A picture that is not there is skipped without a mark in its place.
    if (tex) l.draw_texture_rect(tex, square(c, half), modulate);
}

}  // namespace

TreeCanvas::TreeCanvas() : engine::Control("TreeCanvas") {
    set_clip_contents(true);
    set_mouse_filter(engine::MouseFilter::Stop);
    set_focus_mode(engine::FocusMode::None);
    // Pictures come from chains of halved copies made for their size on screen,
    // so nearest sampling stays smooth and keeps the software renderer on its
    // fast copy path.
    set_texture_filter(engine::TextureFilter::NEAREST);
}

TreeCanvas::~TreeCanvas() = default;

float TreeCanvas::raio(std::string_view tipo) {
    float r = TreeLod::raio(tipo);
    return r == 9 ? 10 : r;  // the far layer draws unknown types a little smaller
}

engine::CanvasItem* TreeCanvas::graph() const {
    return graph_;
}

engine::CanvasItem* TreeCanvas::overlay() const {
    return overlay_;
}

engine::CanvasItem* TreeCanvas::pulse() const {
    return pulse_;
}

engine::CanvasItem* TreeCanvas::chrome() const {
    return chrome_;
}

void TreeCanvas::on_ready() {
    set_process(true);
    // Needed for the magnify gesture, which arrives as unhandled input and not through
    // `on_gui_input`.
    set_process_unhandled_input(true);
}

// A trackpad's magnify goes to no control: the canvas takes it over its own
// rectangle. Two fingers on the canvas pinch through their own touches, so
// the platform's magnify of the same motion is left alone then.
bool TreeCanvas::on_unhandled_input(const engine::InputEvent& ev) {
    auto* m = std::get_if<engine::MagnifyEvent>(&ev);
    if (!m || !is_visible_in_tree() || m->factor <= 0) return false;
    if (!global_rect().has_point(m->position)) return false;
    // With two touches down the event is still taken, but without zooming, or the same motion
    // would count twice.
    if (touches_.size() < 2) zoom_at(to_local(m->position), m->factor);
    return true;
}

// Column in the high half, row in the low half; the unsigned cast keeps a negative row out of the
// column's bits.
int64_t TreeCanvas::cell_key(int cx, int cy) {
    return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cy);
}

engine::Vector2i TreeCanvas::cell_of(Vector2 w) {
    return engine::Vector2i(static_cast<int>(std::floor(w.x / GRID)),
                            static_cast<int>(std::floor(w.y / GRID)));
}

// Gives -1 for an unknown or empty id that has no node; callers test for it before indexing.
int TreeCanvas::index_of(std::string_view id) const {
    auto it = index_.find(std::string(id));
    return it == index_.end() ? -1 : it->second;
}

// May be called again with another tree: the layers stay and the data is replaced. The id sets are
// kept and matched against the new nodes by `states_changed`.
void TreeCanvas::setup(const engine::Dictionary& tree) {
    if (!stars_) {
        // The layers stack in this order: stars at the back, then graph, far layer, overlay,
        // pulse, and the legend with the frame on top.
        stars_ = static_cast<StarField*>(add_child(std::make_unique<StarField>()));
        move_child(stars_, 0);
        stars_->canvas = this;
        graph_ = make_child<Layer>("Graph", [this](engine::DrawList& l) { draw_graph(l); });
        lod_ = make_child<TreeLod>();
        lod_->hide();
        overlay_ = make_child<Layer>("Overlay", [this](engine::DrawList& l) { draw_overlay(l); });
        overlay_->hide();
        pulse_ = make_child<Layer>("Pulse", [this](engine::DrawList& l) { draw_pulse(l); });
        chrome_ = make_child<Layer>("Chrome", [this](engine::DrawList& l) { draw_chrome(l); });
        // Touches the graph, far layer and overlay, so it has to follow their creation.
        set_pictures(true);
    }
    nodes_.clear();
    index_.clear();
    grid_.clear();
    spell_nodes_.clear();
    edges_.clear();
    for (const auto& [k, v] : tree.get_dict("nos")) {
        if (!v.is_dict()) continue;
        engine::Dictionary d = v.as_dict();
        Node n;
        // A node without a readable position is dropped, and its edges fall away below because its
        // id has no index.
        if (!RegiaoArvore::point_of(d.get("pos"), n.pos)) continue;
        n.id = k.as_string();
        n.nome = d.get_string("nome");
        n.tipo = d.get_string("tipo");
        n.raio = raio(n.tipo);
        n.icone = StatsText::icone_of(d);
        n.tema = StatsText::cor_of(d);
        if (n.tipo == "magia") {
            n.magia = true;
            const engine::Variant* spell = sim::Spells::magias().find(d.get_string("magia"));
            if (spell && spell->is_dict()) n.spell_icon = ui::SpellIcons::of(spell->as_dict());
        }
        // The index the node will have once pushed. The id and flags are used before the node is
        // moved into the list, which empties its strings.
        int i = static_cast<int>(nodes_.size());
        index_.emplace(n.id, i);
        if (n.magia) spell_nodes_.push_back(i);
        engine::Vector2i c = cell_of(n.pos);
        grid_[cell_key(c.x, c.y)].push_back(i);
        nodes_.push_back(std::move(n));
    }
    // Sized after the last node is in, so that each index has a list, even a node without edges.
    adj_.assign(nodes_.size(), {});
    for (const engine::Variant& e : tree.get_array("arestas")) {
        if (!e.is_array() || e.as_array().size() < 2) continue;
        int a = index_of(e.as_array()[0].as_string());
        int b = index_of(e.as_array()[1].as_string());
        if (a < 0 || b < 0) continue;
        edges_.emplace_back(a, b);
        // Stored from both ends, so neighbours are found from either node; `draw_edges` takes care
        // not to draw the pair twice.
        adj_[a].push_back(b);
        adj_[b].push_back(a);
    }
    regioes_ = RegiaoArvore::list_of(tree.get("regioes"));

    // Same order as `nodes_`: the edges and state bytes passed to the far layer use these indices.
    std::vector<TreeLod::Node> far;
    far.reserve(nodes_.size());
    for (const Node& n : nodes_) far.push_back({n.pos, n.tipo, n.tema});
    lod_->setup(std::move(far), edges_);

    // Flashes and hover hold indices into the old list, and the animation aims at an old position,
    // so they go before anything is drawn.
    flashes_.clear();
    anim_.reset();
    hover_.clear();
    hover_i_ = -1;
    // Comes before the fit, because a view change hands `bits_` to the far layer and it must
    // already have one byte per new node.
    states_changed();
    fit_all();
}

void TreeCanvas::set_emblem(std::string_view cls) {
    emblem_.reset();
    // The name becomes part of a file path, so one that is not a base name leaves the emblem
    // empty.
    if (engine::is_base_name(cls))
        emblem_ =
            engine::TextureCache::instance().get("assets/classes/" + std::string(cls) + ".png");
    redraw();
}

// ---- view -------------------------------------------------------------------

Vector2 TreeCanvas::to_screen(Vector2 w) const {
    // `offset_` is the world point shown at the middle of the canvas. On a canvas 800 wide with
    // offset 100 and zoom 0.5, world x 300 lands at (300 - 100) * 0.5 + 400 = 500.
    return (w - offset_) * zoom_ + size() * 0.5;
}

Vector2 TreeCanvas::to_world(Vector2 s) const {
    // The exact inverse of `to_screen`. It divides by the zoom, which the clamps to MIN_ZOOM keep
    // in range.
    return (s - size() * 0.5) / zoom_ + offset_;
}

void TreeCanvas::set_view(Vector2 offset, float zoom) {
    float before = zoom_;
    offset_ = offset;
    zoom_ = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
    // Compared after the clamp, so asking for more than the limit while already there counts as a
    // plain pan and keeps the pictures.
    view_changed(zoom_ != before);
}

void TreeCanvas::zoom_at(Vector2 screen, float factor) {
    // The world point under the pointer is noted before the zoom changes, and the offset then
    // takes up the difference, so that point stays in place. At a zoom limit the two agree and
    // nothing moves.
    Vector2 before = to_world(screen);
    float old = zoom_;
    zoom_ = std::clamp(zoom_ * factor, MIN_ZOOM, MAX_ZOOM);
    offset_ += before - to_world(screen);
    view_changed(zoom_ != old);
}

void TreeCanvas::pan_by(Vector2 motion) {
    // Pixels become world units: dragging 30 pixels at zoom 0.5 shifts the offset by 60. The minus
    // makes the tree follow the pointer.
    offset_ -= motion / zoom_;
    view_changed(false);
}

void TreeCanvas::fit_all() {
    if (nodes_.empty()) return;
    Vector2 lo = nodes_[0].pos, hi = nodes_[0].pos;
    for (const Node& n : nodes_) {
        lo = Vector2(std::min(lo.x, n.pos.x), std::min(lo.y, n.pos.y));
        hi = Vector2(std::max(hi.x, n.pos.x), std::max(hi.y, n.pos.y));
    }
    Vector2 s = size();
    // The added 300 world units leave a margin and keep the divisor above zero for a single node.
    // The floor of 100 pixels gives a usable zoom while the canvas has no size yet.
    float z = std::min(std::max(s.x, 100.0f) / (hi.x - lo.x + 300.0f),
                       std::max(s.y, 100.0f) / (hi.y - lo.y + 300.0f));
    set_view((lo + hi) * 0.5, z);
}

void TreeCanvas::center_on(std::string_view id, float zoom) {
    int i = index_of(id);
    if (i < 0) return;
    // Starts from the present view and replaces a running animation, so a new target takes over
    // without a jump. The movement itself happens in `on_process`.
    anim_ = CenterAnim{offset_, nodes_[i].pos, zoom_, std::clamp(zoom, MIN_ZOOM, MAX_ZOOM), 0};
    view_changed(true);
}

Vector2 TreeCanvas::anchor() const {
    return to_screen(Vector2(0, 0));
}

bool TreeCanvas::window_covers_view() const {
    // The corners of the canvas in world units, held against the window noted at the last
    // `redraw`.
    Vector2 lo = to_world(Vector2(0, 0)), hi = to_world(size());
    return lo.x >= window_lo_.x && lo.y >= window_lo_.y && hi.x <= window_hi_.x &&
           hi.y <= window_hi_.y;
}

void TreeCanvas::set_pictures(bool on) {
    // Does nothing when the mode is unchanged, so it may be called on each zoom step.
    if (pictures_ == on) return;
    pictures_ = on;
    graph_->set_draw_as_picture(on, WINDOW_MARGIN);
    lod_->set_draw_as_picture(on, WINDOW_MARGIN);
    overlay_->set_draw_as_picture(on, WINDOW_MARGIN);
}

// The graph and the overlay are drawn around the world origin, so a pan only
// moves them; they are drawn again when the view leaves what they hold. While
// the zoom changes they are drawn directly, and kept as pictures once it rests.
void TreeCanvas::view_changed(bool zoomed) {
    // Before `setup` there are no layers; the offset and zoom are already stored and will be used
    // once these exist.
    if (!graph_) return;
    lod_->set_visible(far_mode());
    overlay_->set_visible(far_mode());
    // Both layers draw relative to the world origin, so they are placed where it falls on screen.
    Vector2 a = anchor();
    graph_->set_position(a);
    overlay_->set_position(a);
    lod_->sync(offset_, zoom_, size(), bits_, version_);
    if (zoomed) {
        set_pictures(false);
        // Each zoom step restarts the wait, so the pictures come back only after the zoom has
        // rested for SETTLE_S.
        settle_ = SETTLE_S;
    }
    // Inside the window a pan redraws just the pulse layer, whose points are in canvas coordinates
    // and do not move with the graph.
    if (zoomed || !window_covers_view())
        redraw();
    else
        pulse_->queue_redraw();
}

void TreeCanvas::redraw() {
    if (!graph_) return;
    graph_->queue_redraw();
    pulse_->queue_redraw();
    if (far_mode()) overlay_->queue_redraw();
    // The recorded window reaches past the canvas by a share of its size plus 60 pixels, so that
    // short pans stay inside. It is kept in world units, which stay valid as the view moves.
    Vector2 m = size() * WINDOW_MARGIN + Vector2(60, 60);
    window_lo_ = to_world(-m);
    window_hi_ = to_world(size() + m);
}

void TreeCanvas::on_resized() {
    // A resize can come before `setup`, when there is no such layer. Legend and frame depend on
    // the size, not on the view, so this is where they are drawn again.
    if (chrome_) chrome_->queue_redraw();
    redraw();
}

// ---- state ------------------------------------------------------------------

void TreeCanvas::set_bits(const IdSet& ids, uint8_t bit) {
    // Ids with no node in this tree are passed over. The flag is added to the others, since a node
    // may be in several sets.
    for (const std::string& id : ids)
        if (int i = index_of(id); i >= 0) bits_[i] |= bit;
}

void TreeCanvas::states_changed() {
    // Rebuilt from zero, so that ids taken out of a set lose their flag.
    bits_.assign(nodes_.size(), 0);
    set_bits(alloc_, ALLOC);
    set_bits(reach_, REACH);
    set_bits(preview_, PREVIEW);
    set_bits(highlight_, HIGHLIGHT);
    selected_i_ = index_of(selected_);
    // Handed to the far layer along with the bits; it goes up here and stays the same through view
    // changes.
    ++version_;
    if (lod_) lod_->sync(offset_, zoom_, size(), bits_, version_);
    redraw();
}

void TreeCanvas::set_alloc(IdSet ids) {
    alloc_ = std::move(ids);
    states_changed();
}

void TreeCanvas::set_reach(IdSet ids) {
    reach_ = std::move(ids);
    states_changed();
}

void TreeCanvas::set_path_preview(IdSet ids) {
    preview_ = std::move(ids);
    states_changed();
}

void TreeCanvas::set_highlight(IdSet ids) {
    highlight_ = std::move(ids);
    states_changed();
}

void TreeCanvas::set_selected(std::string id) {
    selected_ = std::move(id);
    // The selection is not among the flags, so looking up its index is enough and the bits need no
    // rebuild.
    selected_i_ = index_of(selected_);
    redraw();
}

bool TreeCanvas::animating() const {
    // What `draw_pulse` animates; while these are empty, no steady redraw is needed.
    return !flashes_.empty() || !reach_.empty() || !preview_.empty() || !highlight_.empty();
}

void TreeCanvas::flash(std::string_view id) {
    int i = index_of(id);
    // A flash keeps the index and not the id, which is why `setup` clears the list.
    if (i < 0) return;
    flashes_.push_back({i, 0.0});
    redraw();
}

// ---- frames -----------------------------------------------------------------

void TreeCanvas::on_process(double dt) {
    if (!is_visible_in_tree()) return;
    t_ += dt;
    // Counts down only while positive, so the pictures are switched on once, on the frame the wait
    // runs out.
    if (settle_ > 0 && (settle_ -= dt) <= 0) set_pictures(true);
    size_t before = flashes_.size();
    for (Flash& f : flashes_) f.age += dt;
    std::erase_if(flashes_, [](const Flash& f) { return f.age >= FLASH_S; });
    // Remembered so that one more redraw wipes the last ring after its flash has ended.
    bool changed = flashes_.size() != before;
    if (anim_) {
        anim_->t += dt;
        double u = std::min(1.0, anim_->t / CENTER_S);
        // Fast start and soft landing: halfway through the time, 1 - 0.5^3 = 0.875 of the way is
        // done.
        float k = static_cast<float>(1.0 - std::pow(1.0 - u, 3.0));
        offset_ = anim_->from_offset + (anim_->to_offset - anim_->from_offset) * k;
        zoom_ = std::clamp(anim_->from_zoom + (anim_->to_zoom - anim_->from_zoom) * k, MIN_ZOOM,
                           MAX_ZOOM);
        if (u >= 1.0) anim_.reset();
        view_changed(true);
        // The view change has already queued the pulse layer, so the rest of the frame has nothing
        // to add.
        return;
    }
    if (animating()) {
        // In far mode the marks pulse at a slower pace, one redraw for each FAR_REDRAW_S gathered.
        if (!far_mode()) {
            pulse_->queue_redraw();
        } else if ((far_wait_ += dt) >= FAR_REDRAW_S) {
            far_wait_ = 0;
            pulse_->queue_redraw();
        }
    } else if (changed) {
        pulse_->queue_redraw();
    }
}

// ---- input ------------------------------------------------------------------

void TreeCanvas::press(Vector2 at) {
    // Nothing is reported yet: whether this is a tap or a drag is settled by the motion and the
    // release.
    pressed_ = true;
    dragging_ = false;
    press_at_ = at;
}

void TreeCanvas::motion(Vector2 at, Vector2 rel, float threshold) {
    // The distance counts from the press, and once passed the drag stays on, so coming back near
    // the start does not turn it into a tap.
    if (!dragging_ && at.distance_to(press_at_) > threshold) dragging_ = true;
    if (dragging_) pan_by(rel);
}

void TreeCanvas::hover_at(Vector2 at) {
    std::string id = node_at(at);
    // Works on changes alone, so moving within one node costs no redraw. Leaving a node emits an
    // empty id.
    if (id == hover_) return;
    hover_ = id;
    hover_i_ = index_of(hover_);
    redraw();
    node_hovered.emit(id);
}

void TreeCanvas::tap(Vector2 at, int button) {
    std::string id = node_at(at);
    if (id.empty()) {
        // A main-button tap on empty ground is reported with an empty id; other buttons report
        // nothing there.
        if (button == 1) node_clicked.emit(std::string(), 1);
        return;
    }
    uint64_t now = engine::Clock::ticks_msec();
    // The first tap of a pair has already emitted `node_clicked`, so listeners get a click and
    // then a double. Two taps on different nodes do not pair.
    if (button == 1 && id == last_tap_ && last_tap_ms_ && now - *last_tap_ms_ < DOUBLE_MS) {
        // Forgotten after a pair, so a third quick tap starts a new one instead of a second
        // double.
        last_tap_ms_.reset();
        node_double.emit(id);
        return;
    }
    last_tap_ = id;
    last_tap_ms_ = now;
    node_clicked.emit(id, button);
}

void TreeCanvas::on_capture_lost() {
    // The release may now go elsewhere, so a press or touch left standing would make later motion
    // pan.
    pressed_ = false;
    dragging_ = false;
    touches_.clear();
}

bool TreeCanvas::on_gui_input(const engine::InputEvent& ev) {
    // The touch screen's emulated mouse would repeat every touch as a click.
    if (auto* mb = std::get_if<engine::MouseButtonEvent>(&ev)) {
        if (mb->from_touch) return true;
        if (mb->button < 1 || mb->button > 3) return false;
        if (mb->pressed) {
            press(mb->position);
            press_button_ = mb->button;
        } else if (pressed_ && mb->button == press_button_) {
            // Button 2 can pan but never taps, and button 3 is passed on as 2. A release of
            // another button than the one pressed falls outside this branch and changes nothing.
            bool was_tap = !dragging_ && mb->button != 2;
            pressed_ = false;
            dragging_ = false;
            if (was_tap) tap(mb->position, mb->button == 1 ? 1 : 2);
        }
        return true;
    }
    if (auto* mm = std::get_if<engine::MouseMotionEvent>(&ev)) {
        if (mm->from_touch) return true;
        // Hover is followed only with no button down, so it does not flicker while the tree moves
        // under the pointer.
        if (pressed_ && touches_.empty())
            motion(mm->position, mm->relative, DRAG_PX);
        else if (!pressed_)
            hover_at(mm->position);
        return true;
    }
    if (auto* w = std::get_if<engine::MouseWheelEvent>(&ev)) {
        if (w->delta.y > 0) zoom_at(w->position, WHEEL_FACTOR);
        if (w->delta.y < 0) zoom_at(w->position, 1.0f / WHEEL_FACTOR);
        return true;
    }
    if (auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        if (t->phase == engine::TouchEvent::Phase::Press) {
            touches_[t->index] = Touch{t->position};
            if (touches_.size() == 1) {
                press(t->position);
                press_button_ = 1;
            } else if (touches_.size() == 2) {
                // The second finger ends the press, so lifting it later cannot count as a tap.
                pressed_ = false;
                dragging_ = false;
                auto it = touches_.begin();
                Vector2 a = it->second.pos, b = std::next(it)->second.pos;
                // Distance and zoom at the start of the pinch; every later drag is measured
                // against these.
                pinch_dist_ = a.distance_to(b);
                pinch_zoom_ = zoom_;
            }
        } else {
            // Only a lone finger that did not drag can tap, and only on a real release. The test
            // must come before the touch is erased.
            bool only = touches_.size() == 1 && touches_.count(t->index);
            if (only && pressed_ && !dragging_ && t->phase == engine::TouchEvent::Phase::Release)
                tap(t->position, 1);
            touches_.erase(t->index);
            // After a pinch the finger still down does nothing until it is lifted and pressed
            // again.
            pressed_ = false;
            dragging_ = false;
        }
        return true;
    }
    if (auto* d = std::get_if<engine::TouchDragEvent>(&ev)) {
        auto found = touches_.find(d->index);
        // A drag without a known press, as after a lost capture, is taken and ignored.
        if (found == touches_.end()) return true;
        found->second.pos = d->position;
        if (touches_.size() >= 2) {
            auto it = touches_.begin();
            Vector2 a = it->second.pos, b = std::next(it)->second.pos;
            // Fingers that began almost on one spot would make the ratio explode.
            if (pinch_dist_ > 1.0f) {
                float target =
                    std::clamp(pinch_zoom_ * a.distance_to(b) / pinch_dist_, MIN_ZOOM, MAX_ZOOM);
                // `zoom_at` wants a factor, so the target is divided by the present zoom. Starting
                // 100 pixels apart at zoom 0.5, a spread to 200 aims at 1.0 before the clamp;
                // working from the start keeps rounding from piling up.
                zoom_at((a + b) * 0.5, target / zoom_);
            }
        } else if (pressed_) {
            motion(d->position, d->relative, TOUCH_DRAG_PX);
        }
        return true;
    }
    return false;
}

// ---- hit test ---------------------------------------------------------------

std::string TreeCanvas::node_at(Vector2 p) const {
    // Looks in the cell under the point and its eight neighbours, since a node's disc can reach
    // over a cell border.
    engine::Vector2i c = cell_of(to_world(p));
    int best = -1;
    float best_d = std::numeric_limits<float>::max();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            auto it = grid_.find(cell_key(c.x + dx, c.y + dy));
            if (it == grid_.end()) continue;
            for (int i : it->second) {
                const Node& n = nodes_[i];
                float d = to_screen(n.pos).distance_to(p);
                // At least 12 pixels, so that small nodes stay easy to hit; a radius of 20 at zoom
                // 0.5 gives 10 + 3 = 13.
                float reach = std::max(n.raio * zoom_, 9.0f) + 3.0f;
                // Where reaches overlap, the node whose centre is nearest wins.
                if (d <= reach && d < best_d) {
                    best = i;
                    best_d = d;
                }
            }
        }
    }
    return best < 0 ? std::string() : nodes_[best].id;
}

std::vector<int> TreeCanvas::visible_nodes() const {
    std::vector<int> out;
    // Works on whole cells of the recorded window and not the bare canvas, so some nodes lie a
    // little outside it. A small pan then finds them already drawn.
    engine::Vector2i a = cell_of(window_lo_);
    engine::Vector2i b = cell_of(window_hi_);
    for (int cy = a.y; cy <= b.y; ++cy) {
        for (int cx = a.x; cx <= b.x; ++cx) {
            auto it = grid_.find(cell_key(cx, cy));
            if (it != grid_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    }
    return out;
}

// ---- drawing ----------------------------------------------------------------

void TreeCanvas::draw_text_centred(engine::DrawList& l, Vector2 at, std::string_view text, int size,
                                   Color color, int outline, float outline_alpha) const {
    auto font = ui::UIKit::fonte_titulo(size);
    if (!font || text.empty()) return;
    engine::TextStyle style;
    style.outline_size = outline;
    style.outline_color = Color(0, 0, 0, outline_alpha);
    float w = font->string_width(text);
    // Centred across, with `at.y` as the baseline; whole pixels keep the glyphs sharp.
    l.draw_string(*font, Vector2(std::round(at.x - w / 2), std::round(at.y)), text, color, style);
}

void TreeCanvas::draw_graph(engine::DrawList& l) {
    draw_common(l);
    // In far mode the nodes come from the far layer and the overlay, and this layer holds just the
    // rings and the emblem.
    if (!far_mode()) draw_detail(l);
}

void TreeCanvas::draw_chrome(engine::DrawList& l) const {
    draw_legend(l);
    draw_frame(l);
}

void TreeCanvas::draw_common(engine::DrawList& l) const {
    Vector2 c(0, 0);  // the graph layer sits on the world origin
    Color guide = alpha(pal("pedra_clara"), 0.16f);
    // Only the parts of the rings over what this picture holds.
    const Rect2 held{to_screen(window_lo_) - anchor(),
                     to_screen(window_hi_) - to_screen(window_lo_)};
    for (float r : GUIDE_RINGS) guide_ring(l, r * zoom_, held, guide);
    if (emblem_) {
        // Past its own size a picture only grows blocky, and close up the
        // nodes around the centre matter more.
        float half = std::min(EMBLEM_HALF * zoom_, EMBLEM_MAX_HALF);
        // In the detail view it steps back behind the nodes drawn over it.
        float fade = std::clamp(1.0f - (zoom_ - LOD_ZOOM), 0.5f, 1.0f);
        // The fade falls from 1 at LOD_ZOOM to 0.5 half a zoom unit later, which makes the opacity
        // 0.95 and then 0.475.
        l.draw_texture_rect(TreeTextures::scaled(emblem_, 2 * half), square(c, half),
                            Color(1, 1, 1, 0.95f * fade));
    }
}

void TreeCanvas::draw_detail(engine::DrawList& l) {
    // Closer in, the region names give way to those of the nodes.
    if (zoom_ < 0.6f) {
        for (const RegiaoArvore& r : regioes_) {
            Vector2 p = r.centro * zoom_;
            if (r.central()) {
                int sz = static_cast<int>(std::clamp(300.0f * zoom_, 9.0f, 30.0f));
                const char* lines[2] = {"CORACAO", "DO DESTINO"};
                for (int i = 0; i < 2; ++i)
                    draw_text_centred(l, p + Vector2(0, (i - 0.3f) * sz * 1.1f), lines[i], sz,
                                      alpha(pal("ouro"), 0.55f), 0, 0);
            } else {
                // The text grows with the zoom, but slower than the tree: zoom 0.5 gives 30 * 0.5
                // + 10 = 25.
                int sz = static_cast<int>(std::clamp(30.0f * zoom_ + 10.0f, 14.0f, 30.0f));
                draw_text_centred(l, p, r.nome, sz, alpha(pal("ouro"), 0.5f), 0, 0);
            }
        }
    }
    std::vector<int> visible = visible_nodes();
    // Edges go first so that the nodes cover their ends, and names last. Previewed edges are left
    // to the pulse layer, which asks for them with `pulsing` set and the anchor as origin.
    draw_edges(l, visible, false, Vector2(0, 0));
    for (int i : visible) draw_node(l, i);
    draw_names(l, visible);
}

void TreeCanvas::draw_edges(engine::DrawList& l, const std::vector<int>& visible, bool pulsing,
                            Vector2 origin) const {
    // Lets the loop tell whether the other end is being drawn too; if it is not, this end draws
    // the edge whatever the order of ids.
    std::vector<uint8_t> shown(nodes_.size(), 0);
    for (int i : visible) shown[i] = 1;
    const float t = static_cast<float>(t_);
    const Color ouro = pal("ouro");
    const Color brilho = alpha(pal("ouro_brilho"), 0.55f + 0.35f * std::sin(6 * t));
    const Color ferro = alpha(pal("ferro"), 0.7f);
    const Color velho = alpha(pal("metal_velho"), 0.42f);
    const float thin = std::max(1.2f, 2 * zoom_);
    for (int a : visible) {
        for (int b : adj_[a]) {
            if (shown[b] && nodes_[b].id < nodes_[a].id) continue;  // drawn from the other end
            uint8_t sa = bits_[a], sb = bits_[b];
            bool aa = sa & ALLOC, ab = sb & ALLOC, pa = sa & PREVIEW, pb = sb & PREVIEW;
            Vector2 from = nodes_[a].pos * zoom_ + origin, to = nodes_[b].pos * zoom_ + origin;
            // On the path when both ends are previewed, or when one is and the other is already
            // allocated, which joins the path to the tree.
            bool previewed = (pa && pb) || (pa && ab) || (pb && aa);
            // Splits the edges between the two passes: each is drawn in exactly one, and an edge
            // between two allocated nodes stays in the still picture.
            if (pulsing != (previewed && !(aa && ab))) continue;
            if (aa && ab) {
                edge(l, from, to, ouro, std::clamp(5 * zoom_, 2.0f, 6.0f));
            } else if (previewed) {
                // Drawn above the nodes, so it stops at their rims.
                float ra = std::max(nodes_[a].raio * zoom_, 2.6f),
                      rb = std::max(nodes_[b].raio * zoom_, 2.6f);
                float len = from.distance_to(to);
                // The rims touch or overlap, so no line would show; this also keeps the division
                // below away from zero.
                if (len <= ra + rb) continue;
                Vector2 dir = (to - from) / len;
                edge(l, from + dir * ra, to - dir * rb, brilho, std::clamp(4 * zoom_, 2.0f, 5.0f));
            } else if (aa || ab)
                edge(l, from, to, ferro, thin);
            else
                edge(l, from, to, velho, thin);
        }
    }
}

void TreeCanvas::draw_node(engine::DrawList& l, int i) const {
    const Node& n = nodes_[i];
    const uint8_t s = bits_[i];
    const bool alloc = s & ALLOC, reach = s & REACH;
    const Vector2 p = n.pos * zoom_;
    // Nodes never shrink below 2.6 pixels; edges and pulse rings use the same floor so that they
    // meet the rim.
    const float r = std::max(n.raio * zoom_, 2.6f);
    // A spell without a picture falls to the general spell icon below.
    if (n.magia && n.spell_icon) {
        sprite(l, TreeTextures::disc(2 * r), p, r, pal("madeira_escura"));
        sprite(l, TreeTextures::scaled(n.spell_icon, 1.84f * r), p, 0.92f * r,
               Color(1, 1, 1, alloc || reach ? 1.0f : 0.7f));
        sprite(l, TreeTextures::ring(2 * r), p, r, pal("ouro"));
    } else {
        // Brightness alone tells the states apart: full when allocated, slightly dim when in
        // reach, dimmest otherwise.
        Color tint = alloc   ? Color(1, 1, 1, 1)
                     : reach ? Color(0.82f, 0.82f, 0.82f, 1)
                             : Color(0.72f, 0.72f, 0.74f, 0.95f);
        sprite(l, TreeTextures::icon(n.magia ? 90 : n.icone, 2 * r), p, r, tint);
    }
    if (alloc) {
        sprite(l, TreeTextures::ring(2 * r + 5), p, r + 2.5f, alpha(pal("ouro_brilho"), 0.95f));
    } else if (n.tipo == "notavel" || n.tipo == "keystone") {
        sprite(l, TreeTextures::ring(2 * r + 4), p, r + 2,
               alpha(pal("ouro"), reach ? 0.55f : 0.35f));
    }
    // The reach and search rings pulse: they are drawn over this picture each frame.
    if (s & PREVIEW) ring(l, p, r + 5, 32, alpha(pal("ouro_brilho"), 0.9f), 2.5f);
    if (i == hover_i_) ring(l, p, r + 5, 32, Color(1, 1, 1, 0.85f), 2);
    // Drawn last and a pixel wider, so the selection stays visible on a node that is also hovered.
    if (i == selected_i_) ring(l, p, r + 6, 32, pal("ouro_brilho"), 3);
}

bool TreeCanvas::named(const Node& n) const {
    if (n.nome.empty()) return false;
    // Spells are named at any zoom of the detail view; the other important types wait for 0.85,
    // and the rest are never named here.
    return n.tipo == "magia" || (zoom_ >= 0.85f && (n.tipo == "notavel" || n.tipo == "keystone" ||
                                                    n.tipo == "evolucao" || n.tipo == "runa"));
}

// Names go over every node, each below its node or else above it, and never
// over another name: the nodes that matter most place theirs first, and a name
// with no free place is left out (the hover tooltip and the panel still give it).
void TreeCanvas::draw_names(engine::DrawList& l, const std::vector<int>& visible) {
    auto font = ui::UIKit::fonte_titulo(NAME_SIZE);
    if (!font) return;
    auto rank = [&](int i) {
        // The first rule that fits decides, so a selected keystone ranks 0 and not 3. Lower ranks
        // place their names earlier.
        if (i == selected_i_) return 0;
        if (i == hover_i_) return 1;
        if (bits_[i] & ALLOC) return 2;
        if (nodes_[i].tipo == "keystone") return 3;
        if (bits_[i] & REACH) return 4;
        return 5;
    };
    std::vector<std::pair<int, int>> order;  // rank, node
    for (int i : visible)
        if (named(nodes_[i])) order.emplace_back(rank(i), i);
    // A stable sort keeps nodes of equal rank in their visible order, so the outcome does not vary
    // between equal redraws.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Places are worked out afresh on each recording, since they depend on zoom, hover and
    // selection.
    names_.clear();
    // A place on screen that leaves the other nodes uncovered is taken first.
    bodies_.clear();
    if (!order.empty())
        for (int i : visible)
            bodies_.add(square(nodes_[i].pos * zoom_, std::max(nodes_[i].raio * zoom_, 2.6f) + 2));
    const float top = static_cast<float>(font->ascent());
    const float tall = static_cast<float>(font->height());
    // This layer sits at the anchor, so in its coordinates the canvas begins at minus the anchor.
    const Rect2 shown{-anchor(), size()};  // the canvas, where this layer draws
    for (auto [k, i] : order) {
        const Node& n = nodes_[i];
        const Vector2 p = n.pos * zoom_;
        const float r = std::max(n.raio * zoom_, 2.6f);
        const float w = std::ceil(font->string_width(n.nome));
        const float x = std::round(p.x - w / 2);
        // Below the node, or above it clear of its widest ring.
        std::array<Rect2, 2> places;
        // With p.y 100, r 10, height 15 and ascent 12, the lower baseline is 126. The upper is 100
        // - 10 - 8 - 3 = 79, which puts the text's bottom at 82, clear of the rim at 90.
        const std::array<float, 2> baselines = {std::round(p.y + r + 16),
                                                std::round(p.y - r - 8 - (tall - top))};
        for (size_t c = 0; c < places.size(); ++c)
            places[c] = Rect2{Vector2(x - NAME_GAP, baselines[c] - top - NAME_GAP),
                              Vector2(w + 2 * NAME_GAP, tall + 2 * NAME_GAP)};
        auto on_screen = [&](const Rect2& b) {
            return b.position.x >= shown.position.x && b.position.y >= shown.position.y &&
                   b.end().x <= shown.end().x && b.end().y <= shown.end().y;
        };
        // Two rounds, each trying below before above. The first wants a place on screen that
        // covers no node or name; the second gives up all but the rule that names do not overlap.
        int chosen = -1;
        for (int c = 0; c < 2 && chosen < 0; ++c)
            if (on_screen(places[c]) && !bodies_.overlaps(places[c]) && !names_.overlaps(places[c]))
                chosen = c;
        for (int c = 0; c < 2 && chosen < 0; ++c)
            if (!names_.overlaps(places[c])) chosen = c;
        if (chosen < 0) continue;
        // Added without another test, since both rounds have already checked it against `names_`.
        names_.add(places[chosen]);
        bool lit = bits_[i] & (ALLOC | REACH);
        draw_text_centred(l, Vector2(p.x, baselines[chosen]), n.nome, NAME_SIZE,
                          alpha(pal("texto"), lit ? 1.0f : 0.5f), 4, 0.9f);
    }
}

void TreeCanvas::draw_legend(engine::DrawList& l) const {
    auto temas = StatsText::temas_legenda();
    const float rows = static_cast<float>(temas.size());
    // Grows upwards from the bottom edge: eight themes on a canvas 600 high start at 600 - 12 -
    // 112 = 476.
    const float y = size().y - 12 - 14 * rows;
    l.draw_rect(Rect2{Vector2(6, y - 6), Vector2(112, 14 * rows + 10)}, Color(0, 0, 0, 0.55f));
    auto font = ui::UIKit::fonte_titulo(11);
    for (size_t i = 0; i < temas.size(); ++i) {
        float fy = y + 14.0f * static_cast<float>(i);
        Vector2 dot(17, fy + 5);
        // The ring picture's band is an eighth of its side: 1 pixel here.
        sprite(l, TreeTextures::disc(8), dot, 4, ui::UIKit::darkened(temas[i]->cor, 0.2f));
        sprite(l, TreeTextures::ring(8), dot, 4, ui::UIKit::lightened(temas[i]->cor, 0.3f));
        // Without a font the coloured dots are still drawn.
        if (font)
            l.draw_string(*font, Vector2(27, fy + 9), temas[i]->nome, alpha(pal("texto"), 0.9f));
    }
}

void TreeCanvas::draw_frame(engine::DrawList& l) const {
    l.draw_rect(Rect2{Vector2(0, 0), size()}, pal("ouro_escuro"), false, 3);
}

void TreeCanvas::draw_overlay(engine::DrawList& l) const {
    // Screen bounds of what this picture holds.
    const Vector2 lo = to_screen(window_lo_), hi = to_screen(window_hi_);
    const Vector2 a = anchor();
    int sz = static_cast<int>(std::clamp(30.0f * zoom_ + 10.0f, 14.0f, 30.0f));
    for (const RegiaoArvore& r : regioes_) {
        // The central region gets its two fixed lines in the detail view and is not named here.
        if (r.central()) continue;
        Vector2 p = to_screen(r.centro);
        // The margins allow for text that starts outside the held area but reaches into it, so
        // they are wider across than down.
        if (p.x < lo.x - 200 || p.x > hi.x + 200 || p.y < lo.y - 60 || p.y > hi.y + 60) continue;
        draw_text_centred(l, p - a, r.nome, sz, alpha(pal("ouro_brilho"), 0.75f), 4, 0.7f);
    }
    // Spell discs keep a readable size when far out: zoom 0.3 would give 6 and is raised to 9.
    const float rr = std::clamp(20 * zoom_, 9.0f, 15.0f);
    for (int i : spell_nodes_) {
        const Node& n = nodes_[i];
        Vector2 p = to_screen(n.pos);
        if (p.x < lo.x - 30 || p.x > hi.x + 30 || p.y < lo.y - 30 || p.y > hi.y + 30) continue;
        // From canvas to layer coordinates, after the bounds test that needed the former.
        p = p - a;
        bool alloc = bits_[i] & ALLOC;
        // The shared disc picture: a copy costs far less than a tessellated circle.
        sprite(l, TreeTextures::disc(2 * rr + 8), p, rr + 4, Color(0, 0, 0, 0.55f));
        sprite(l, TreeTextures::disc(2 * rr), p, rr, pal("madeira_escura"));
        if (n.spell_icon)
            sprite(l, TreeTextures::scaled(n.spell_icon, 1.84f * rr), p, 0.92f * rr,
                   Color(1, 1, 1, alloc ? 1.0f : 0.9f));
        sprite(l, TreeTextures::ring(2 * rr), p, rr, alloc ? pal("ouro_brilho") : pal("ouro"));
        // Further out the names would crowd each other, so the icons stand alone.
        if (zoom_ >= 0.26f)
            draw_text_centred(l, p + Vector2(0, rr + 13), n.nome, 11,
                              alpha(pal("ouro_brilho"), 0.95f), 4, 0.9f);
    }
    if (selected_i_ >= 0) ring(l, nodes_[selected_i_].pos * zoom_, 8, 32, pal("ouro_brilho"), 2);
}

// What pulses, drawn every frame over the pictures of the rest.
void TreeCanvas::draw_pulse(engine::DrawList& l) const {
    const float t = static_cast<float>(t_);
    const Vector2 s = size();
    const Color hit(1, 1, 1, 0.9f);
    if (far_mode()) {
        auto inside = [&](Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x <= s.x && p.y <= s.y; };
        const Color mark = alpha(pal("talento"), 0.5f + 0.4f * std::sin(4 * t));
        // Walks the id set itself, because in far mode the window may hold most of the tree.
        for (const std::string& id : reach_) {
            int i = index_of(id);
            // An allocated node may still be in the reach set, but it gets no mark.
            if (i < 0 || (bits_[i] & ALLOC)) continue;
            Vector2 p = to_screen(nodes_[i].pos);
            // The ring picture's band is an eighth of its side: radius 6, 1.6 wide.
            if (inside(p)) sprite(l, TreeTextures::ring(13.6f), p, 6.8f, mark);
        }
        for (const std::string& id : highlight_)
            if (int i = index_of(id); i >= 0)
                ring(l, to_screen(nodes_[i].pos), 8 + 2 * std::sin(5 * t), 32, hit, 2);
        // Path previews and flashes are drawn in the detail view only.
        return;
    }
    // Returning with nothing drawn leaves the layer empty, which clears the last marks.
    if (reach_.empty() && preview_.empty() && highlight_.empty() && flashes_.empty()) return;
    std::vector<int> visible = visible_nodes();
    // Comes before the rings so that they lie over the bright edges. This layer does not move with
    // the graph, hence the anchor as origin.
    if (!preview_.empty()) draw_edges(l, visible, true, anchor());
    for (int i : visible) {
        uint8_t b = bits_[i];
        if (!(b & (REACH | HIGHLIGHT))) continue;
        Vector2 p = to_screen(nodes_[i].pos);
        float r = std::max(nodes_[i].raio * zoom_, 2.6f);
        // True for nodes in reach but not allocated: the mask keeps both flags and only REACH may
        // be set. The term in p.x shifts the phase, so the pulse runs across the screen as a wave.
        if ((b & (REACH | ALLOC)) == REACH)
            ring(l, p, r + 4, 32,
                 alpha(pal("talento"), 0.45f + 0.4f * std::sin(4 * t + 0.01f * p.x)), 2.5f);
        if (b & HIGHLIGHT) ring(l, p, r + 8 + 2 * std::sin(5 * t), 32, hit, 2.5f);
    }
    for (const Flash& f : flashes_) {
        // From 0 to 1 over the flash: the ring grows from 20 to 90 pixels, times the zoom but at
        // least 0.5, and fades out.
        float k = static_cast<float>(f.age / FLASH_S);
        ring(l, to_screen(nodes_[f.node].pos), (20 + 70 * k) * std::max(zoom_, 0.5f), 40,
             alpha(pal("ouro_brilho"), 1 - k), 4);
    }
}

}  // namespace scenes
