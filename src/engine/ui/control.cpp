/*
 * Works out where a control sits and how large it is, and links it to the Gui for hover and focus.
 * A control is placed either by a parent that places its children or by its own anchors and
 * offsets; both ways end in set_rect_raw, which lays out the children in turn when the size
 * changes. Changes of minimum size travel upwards through update_minimum_size and
 * child_layout_changed, while new sizes travel downwards through layout_children.
 */
#include "engine/ui/control.hpp"

#include <algorithm>

#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

namespace {

// Null when there is no parent or when it is not a Control.
Control* parent_control(const Node* n) {
    return dynamic_cast<Control*>(n->parent());
}

struct PresetAnchors {
    float l, t, r, b;
};

// Anchors are fractions of the parent area, in the order left, top, right, bottom. Equal anchors
// on an axis pin the control to a point; different ones stretch it.
PresetAnchors anchors_of(LayoutPreset p) {
    switch (p) {
        case LayoutPreset::TopLeft:
            return {0, 0, 0, 0};
        case LayoutPreset::TopRight:
            return {1, 0, 1, 0};
        case LayoutPreset::BottomLeft:
            return {0, 1, 0, 1};
        case LayoutPreset::BottomRight:
            return {1, 1, 1, 1};
        case LayoutPreset::CenterTop:
            return {0.5f, 0, 0.5f, 0};
        case LayoutPreset::CenterBottom:
            return {0.5f, 1, 0.5f, 1};
        case LayoutPreset::CenterLeft:
            return {0, 0.5f, 0, 0.5f};
        case LayoutPreset::CenterRight:
            return {1, 0.5f, 1, 0.5f};
        case LayoutPreset::Center:
            return {0.5f, 0.5f, 0.5f, 0.5f};
        case LayoutPreset::TopWide:
            return {0, 0, 1, 0};
        case LayoutPreset::BottomWide:
            return {0, 1, 1, 1};
        case LayoutPreset::LeftWide:
            return {0, 0, 0, 1};
        case LayoutPreset::RightWide:
            return {1, 0, 1, 1};
        case LayoutPreset::FullRect:
            return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}

void copy_anchors(const PresetAnchors& a, float (&anchors)[4]) {
    anchors[0] = a.l;
    anchors[1] = a.t;
    anchors[2] = a.r;
    anchors[3] = a.b;
}

// A centred control grows both ways, one on an edge away from it.
GrowDirection grow_away_from(float anchor) {
    return anchor == 0.5f   ? GrowDirection::Both
           : anchor == 1.0f ? GrowDirection::Begin
                            : GrowDirection::End;
}

// One axis of a preset: where the control sits given its anchors.
void place_axis(float a0, float a1, float len, float margin, float& o0, float& o1) {
    // With a length of 100 and a margin of 10, anchor 0 gives offsets 10 and 110, anchor 1 gives
    // -110 and -10, and the middle gives -50 and 50 without a margin. Different anchors give 10
    // and -10, and the length then follows from the parent.
    if (a0 == a1) {
        if (a0 == 0.0f) {
            o0 = margin;
            o1 = margin + len;
        } else if (a0 == 1.0f) {
            o0 = -margin - len;
            o1 = -margin;
        } else {
            o0 = -len / 2.0f;
            o1 = len / 2.0f;
        }
    } else {
        o0 = margin;
        o1 = -margin;
    }
}

}  // namespace

Control::Control(std::string name) : CanvasItem(std::move(name)) {
    visibility_conn_ = visibility_changed.connect([this] { on_visibility(); });
}

Control::~Control() = default;

Vector2 Control::parent_area_size() const {
    // A top-level control, or one without a Control as parent, is measured against the viewport.
    // Outside the tree the area is zero.
    if (!is_set_as_top_level())
        if (Control* p = parent_control(this)) return p->size();
    if (Gui* g = gui()) return g->viewport_size();
    return {};
}

bool Control::placed_by_parent() const {
    if (is_set_as_top_level()) return false;
    Control* p = parent_control(this);
    return p && p->places_children();
}

// Sets the actual rectangle without touching the offsets, so the next apply_anchors may move the
// control again. The minimum size is enforced here for every caller.
void Control::set_rect_raw(Rect2 r) {
    Vector2 min = combined_minimum_size();
    r.size = {std::max(r.size.x, min.x), std::max(r.size.y, min.y)};
    CanvasItem::set_position(r.position);
    // A mere move stops here; an unchanged size also ends the downward layout.
    if (r.size == size_) return;
    // The new size is stored before the callbacks, so on_resized and handlers of resized already
    // read it. The children are laid out last.
    size_ = r.size;
    queue_redraw();
    on_resized();
    resized.emit();
    layout_children();
}

void Control::apply_anchors() {
    if (placed_by_parent()) return;
    Vector2 area = parent_area_size();
    Vector2 min = combined_minimum_size();
    float v[4];
    // Even indexes are the left and right edges and use the width, odd ones use the height. In an
    // area 800 wide, anchor 1 with offset -10 puts the edge at 790.
    for (int i = 0; i < 4; ++i) v[i] = anchors_[i] * (i % 2 == 0 ? area.x : area.y) + offsets_[i];
    auto grow = [](float& a, float& b, float need, GrowDirection g) {
        // Edges at 100 and 120 that need 50 become 100 to 150 with End, 70 to 120 with Begin and
        // 85 to 135 with Both.
        if (b - a >= need) return;
        if (g == GrowDirection::End) {
            b = a + need;
        } else if (g == GrowDirection::Begin) {
            a = b - need;
        } else {
            float c = (a + b) / 2.0f;
            a = c - need / 2.0f;
            b = c + need / 2.0f;
        }
    };
    grow(v[0], v[2], min.x, grow_h_);
    grow(v[1], v[3], min.y, grow_v_);
    set_rect_raw(Rect2{{v[0], v[1]}, {v[2] - v[0], v[3] - v[1]}});
}

void Control::set_rect(Rect2 r) {
    if (placed_by_parent()) {
        // The parent decides the rectangle, so this one lasts only until its next layout.
        set_rect_raw(r);
        return;
    }
    Vector2 area = parent_area_size();
    Vector2 min = combined_minimum_size();
    r.size = {std::max(r.size.x, min.x), std::max(r.size.y, min.y)};
    // The offsets are solved for the current anchors, so the control follows later changes of the
    // area. At anchor 0.5 of 800, x = 300 stores -100; if the area grows to 1000, x becomes 400.
    offsets_[0] = r.position.x - anchors_[0] * area.x;
    offsets_[1] = r.position.y - anchors_[1] * area.y;
    offsets_[2] = r.position.x + r.size.x - anchors_[2] * area.x;
    offsets_[3] = r.position.y + r.size.y - anchors_[3] * area.y;
    set_rect_raw(r);
}

void Control::set_position(Vector2 p) {
    set_rect(Rect2{p, size_});
}

void Control::set_size(Vector2 s) {
    set_rect(Rect2{position(), s});
}

Rect2 Control::global_rect() const {
    return Rect2{global_position(), size_};
}

void Control::set_anchor(Side side, float value) {
    anchors_[static_cast<int>(side)] = value;
    apply_anchors();
}

void Control::set_offset(Side side, float value) {
    offsets_[static_cast<int>(side)] = value;
    apply_anchors();
}

void Control::set_anchors_preset(LayoutPreset preset) {
    // The offsets stay as they were, so the control keeps its distances but from new anchor
    // points.
    copy_anchors(anchors_of(preset), anchors_);
    apply_anchors();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    PresetAnchors a = anchors_of(preset);
    copy_anchors(a, anchors_);
    Vector2 min = combined_minimum_size();
    Vector2 len{std::max(size_.x, min.x), std::max(size_.y, min.y)};
    place_axis(a.l, a.r, len.x, margin, offsets_[0], offsets_[2]);
    place_axis(a.t, a.b, len.y, margin, offsets_[1], offsets_[3]);
    // Only a pinned axis gets a new grow direction; a stretched one keeps the direction it had.
    if (a.l == a.r) grow_h_ = grow_away_from(a.l);
    if (a.t == a.b) grow_v_ = grow_away_from(a.t);
    apply_anchors();
}

void Control::set_h_grow_direction(GrowDirection g) {
    grow_h_ = g;
    apply_anchors();
}

void Control::set_v_grow_direction(GrowDirection g) {
    grow_v_ = g;
    apply_anchors();
}

void Control::set_custom_minimum_size(Vector2 s) {
    if (s == custom_min_) return;
    custom_min_ = s;
    update_minimum_size();
}

// The larger of the content's and the custom minimum counts for each axis, so a custom size can
// raise the minimum but not lower it.
Vector2 Control::combined_minimum_size() const {
    Vector2 own = get_minimum_size();
    return {std::max(own.x, custom_min_.x), std::max(own.y, custom_min_.y)};
}

void Control::update_minimum_size() {
    // Handlers and children can report back while this runs; the flag ends such nested calls on
    // the same control instead of letting them recurse.
    if (laying_out_) return;
    laying_out_ = true;
    minimum_size_changed.emit();
    if (placed_by_parent()) {
        parent_control(this)->child_layout_changed();
    } else {
        Vector2 min = combined_minimum_size();
        // A minimum that still fits the current size moves nothing.
        if (size_.x < min.x || size_.y < min.y) apply_anchors();
    }
    laying_out_ = false;
}

void Control::child_layout_changed() {
    // The control's own minimum goes up to its parent first, as that may resize it. The layout
    // below is still needed, because set_rect_raw skips it when the size stays the same.
    if (places_children()) update_minimum_size();
    layout_children();
}

void Control::layout_children() {
    // Children that are not controls have no anchors and are passed over.
    for (int i = 0; i < child_count(); ++i)
        if (auto* c = dynamic_cast<Control*>(child(i))) c->apply_anchors();
}

void Control::set_size_flags_horizontal(int f) {
    flags_h_ = f;
    if (placed_by_parent()) parent_control(this)->child_layout_changed();
}

void Control::set_size_flags_vertical(int f) {
    flags_v_ = f;
    if (placed_by_parent()) parent_control(this)->child_layout_changed();
}

void Control::set_size_flags_stretch_ratio(float r) {
    stretch_ = r;
    if (placed_by_parent()) parent_control(this)->child_layout_changed();
}

void Control::set_mouse_filter(MouseFilter f) {
    filter_ = f;
    if (f == MouseFilter::Ignore)
        if (Gui* g = gui()) g->control_hidden(this, false);
}

bool Control::has_point(Vector2 local) const {
    return Rect2{{}, size_}.has_point(local);
}

Vector2 Control::to_local(Vector2 screen) const {
    // Undoes the whole chain of transforms, so position, scale and rotation of the ancestors are
    // accounted for.
    return global_transform().affine_inverse().xform(screen);
}

bool Control::is_hovered() const {
    Gui* g = gui();
    return g && g->hovered() == this;
}

void Control::set_focus_mode(FocusMode m) {
    focus_mode_ = m;
    if (m == FocusMode::None) release_focus();
}

void Control::grab_focus() {
    Gui* g = gui();
    // Focus is refused outside the tree, in mode None, or while the control or an ancestor is
    // hidden.
    if (!g || focus_mode_ == FocusMode::None || !is_visible_in_tree()) return;
    g->set_focus(this);
}

void Control::release_focus() {
    if (Gui* g = gui()) g->release_focus(this);
}

bool Control::has_focus() const {
    Gui* g = gui();
    return g && g->focus_owner() == this;
}

std::optional<Rect2> Control::clip_rect() const {
    if (!clip_) return std::nullopt;
    return Rect2{{}, size_};
}

void Control::set_theme(std::shared_ptr<Theme> theme) {
    theme_ = std::move(theme);
    queue_redraw();
    // Fonts, boxes and separations from the theme can change the minimum size, so a redraw alone
    // is not enough.
    update_minimum_size();
}

const Theme& Control::theme() const {
    // The nearest theme wins, starting with the control itself. A node that is not a Control ends
    // the search, so themes above it do not reach down.
    for (const Node* n = this; n; n = n->parent()) {
        auto* c = dynamic_cast<const Control*>(n);
        if (!c) break;
        if (c->theme_) return *c->theme_;
    }
    return Theme::global();
}

Gui* Control::gui() const {
    // Null outside the tree, which is why callers test the result before using it.
    SceneTree* t = tree();
    return t ? &Gui::of(*t) : nullptr;
}

void Control::on_enter_tree() {
    Gui::of(*tree());  // the controls' pass is in place before any event
    if (placed_by_parent()) {
        parent_control(this)->child_layout_changed();
    } else {
        apply_anchors();
    }
}

void Control::on_exit_tree() {
    Gui::of(*tree()).control_exiting(this);
    if (placed_by_parent()) {
        // Still a child while it leaves: the parent lays out once it is gone.
        Control* p = parent_control(this);
        p->call_deferred([p] { p->child_layout_changed(); });
    }
}

void Control::on_visibility() {
    if (Gui* g = gui(); g && !is_visible()) g->control_hidden(this, true);
    // A container counts only visible children, so showing or hiding one makes it share out the
    // room again.
    if (placed_by_parent()) parent_control(this)->child_layout_changed();
}

}  // namespace engine
