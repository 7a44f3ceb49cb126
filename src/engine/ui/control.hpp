#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/ui/cursor_shape.hpp"

namespace engine {

class Gui;
class Theme;

// Who sees pointer events over a control: Stop receives and consumes them,
// Pass receives them and lets what it does not consume go on to the
// controls below, Ignore is transparent.
enum class MouseFilter : uint8_t { Stop, Pass, Ignore };

enum class FocusMode : uint8_t { None, Click, All };

// Size flags, combined as a bit set.
enum SizeFlags : int {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
    SIZE_EXPAND_FILL = SIZE_FILL | SIZE_EXPAND
};

enum class LayoutPreset : uint8_t {
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    CenterTop,
    CenterBottom,
    CenterLeft,
    CenterRight,
    Center,
    TopWide,
    BottomWide,
    LeftWide,
    RightWide,
    FullRect
};

// Where a control grows when its minimum size exceeds its anchored rectangle.
enum class GrowDirection : uint8_t { Begin, End, Both };

enum class HorizontalAlignment : uint8_t { Left, Center, Right, Fill };
enum class VerticalAlignment : uint8_t { Top, Center, Bottom, Fill };

enum class Side : uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// A rectangle of the user interface. Its rectangle comes from anchors (parts
// of the parent's rectangle, or of the viewport at the top) plus offsets in
// pixels; a container places its children itself. Scale, rotation and pivot
// only change drawing and hit testing, never layout.
class Control : public CanvasItem {
  public:
    explicit Control(std::string name = {});
    ~Control() override;

    // Rectangle, in the parent's coordinates.
    Vector2 position() const { return CanvasItem::position(); }
    void set_position(Vector2 p);
    Vector2 size() const { return size_; }
    void set_size(Vector2 s);
    Rect2 rect() const { return Rect2{position(), size_}; }
    void set_rect(Rect2 r);
    // The rectangle in screen pixels (before scale and rotation).
    Rect2 global_rect() const;
    // The parent control's size, or the viewport's.
    Vector2 parent_area_size() const;

    // Anchors and offsets.
    float anchor(Side side) const { return anchors_[static_cast<int>(side)]; }
    float offset(Side side) const { return offsets_[static_cast<int>(side)]; }
    void set_anchor(Side side, float value);
    void set_offset(Side side, float value);
    void set_anchors_preset(LayoutPreset preset);
    // Anchors of `preset` with offsets that give the control its minimum size
    // (or its current size) `margin` pixels inside the parent's edges.
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    GrowDirection h_grow_direction() const { return grow_h_; }
    GrowDirection v_grow_direction() const { return grow_v_; }
    void set_h_grow_direction(GrowDirection g);
    void set_v_grow_direction(GrowDirection g);

    // Minimum size: the larger of the custom one and what the content needs.
    Vector2 custom_minimum_size() const { return custom_min_; }
    void set_custom_minimum_size(Vector2 s);
    Vector2 combined_minimum_size() const;
    // Call when the content's minimum size changed: the parent lays out again.
    void update_minimum_size();

    int size_flags_horizontal() const { return flags_h_; }
    int size_flags_vertical() const { return flags_v_; }
    void set_size_flags_horizontal(int f);
    void set_size_flags_vertical(int f);
    float size_flags_stretch_ratio() const { return stretch_; }
    void set_size_flags_stretch_ratio(float r);

    // Pointer.
    MouseFilter mouse_filter() const { return filter_; }
    void set_mouse_filter(MouseFilter f);
    CursorShape default_cursor_shape() const { return cursor_; }
    void set_default_cursor_shape(CursorShape c) { cursor_ = c; }
    // Inside the control's rectangle, in its own coordinates.
    virtual bool has_point(Vector2 local) const;
    // Screen position to the control's coordinates (scale and rotation undone).
    Vector2 to_local(Vector2 screen) const;
    bool is_hovered() const;

    // Tooltips: the text, or content made by `make_custom_tooltip`.
    const std::string& tooltip_text() const { return tooltip_; }
    void set_tooltip_text(std::string text) { tooltip_ = std::move(text); }
    // Null makes the usual panel with the text.
    virtual std::unique_ptr<Control> make_custom_tooltip(const std::string& /*text*/) const {
        return nullptr;
    }

    // Focus.
    FocusMode focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode m);
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    bool clip_contents() const { return clip_; }
    void set_clip_contents(bool on) { clip_ = on; }
    std::optional<Rect2> clip_rect() const override;

    // Theme: the nearest one set on this control or above, else the global one.
    void set_theme(std::shared_ptr<Theme> theme);
    const Theme& theme() const;

    // The interface state of the tree this control is in; null outside a tree.
    Gui* gui() const;

    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    // Pointer events over the control and keys while it has focus, in local
    // coordinates, before the control's own handling.
    Signal<const InputEvent&> gui_input;

  protected:
    // What the content needs (nothing by default).
    virtual Vector2 get_minimum_size() const { return {}; }
    // The control's own handling of an event (positions local). True consumes.
    virtual bool on_gui_input(const InputEvent& /*ev*/) { return false; }
    // Seen before `on_gui_input` of any control below this one (positions
    // local to this one); true takes the event away from the target.
    virtual bool on_descendant_input(const InputEvent& /*ev*/, Control* /*target*/) {
        return false;
    }
    virtual void on_resized() {}
    virtual void on_focus_changed(bool /*focused*/) {}
    virtual void on_hover_changed(bool /*hovered*/) {}
    // The pointer capture this control held was taken away.
    virtual void on_capture_lost() {}
    // Lays out the children; a plain control places them by their anchors.
    virtual void layout_children();
    // True for containers, which place their children themselves.
    virtual bool places_children() const { return false; }
    // A child's minimum size, flags or visibility changed.
    void child_layout_changed();
    void on_enter_tree() override;
    void on_exit_tree() override;

    // Resolves anchors and offsets against the parent's area.
    void apply_anchors();
    bool placed_by_parent() const;

  private:
    friend class Gui;
    friend class Container;

    void set_rect_raw(Rect2 r);
    void on_visibility();

    Vector2 size_;
    Vector2 custom_min_;
    float anchors_[4] = {0, 0, 0, 0};
    float offsets_[4] = {0, 0, 0, 0};
    GrowDirection grow_h_ = GrowDirection::End;
    GrowDirection grow_v_ = GrowDirection::End;
    int flags_h_ = SIZE_FILL;
    int flags_v_ = SIZE_FILL;
    float stretch_ = 1.0f;
    MouseFilter filter_ = MouseFilter::Stop;
    CursorShape cursor_ = CursorShape::Arrow;
    FocusMode focus_mode_ = FocusMode::None;
    std::string tooltip_;
    std::shared_ptr<Theme> theme_;
    bool clip_ = false;
    bool laying_out_ = false;
    ScopedConnection visibility_conn_;
};

}  // namespace engine
