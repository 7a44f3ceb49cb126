#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/ui/control.hpp"

namespace engine {

class SceneTree;

// The user-interface state of one tree and the controls' pass of its input
// dispatch: hit test under the pointer (mouse filters, drawing layers, z and
// clips), pointer capture from a press to its release, keys and text to the
// focused control, hover, tooltips and the cursor shape.
//
// Hit testing follows the drawing order from the top: a Pass control that
// does not consume an event lets it go on to the controls below. Wheel
// events also go past Stop controls to their ancestors (a list inside a
// scroll area scrolls), and are consumed when a Stop control was under them.
class Gui {
  public:
    // Drawing layer of tooltips: above every screen and overlay.
    static constexpr int TOOLTIP_LAYER = 128;

    explicit Gui(SceneTree& tree);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    static Gui& of(SceneTree& tree);

    // The area top controls anchor to.
    Vector2 viewport_size() const { return viewport_; }
    void set_viewport_size(Vector2 size);

    Control* focus_owner() const { return focus_.get_as<Control>(); }
    Control* hovered() const { return hover_.get_as<Control>(); }
    // The control holding the mouse (or the given finger) since its press.
    Control* pointer_capture() const { return capture_.get_as<Control>(); }
    Control* touch_capture(int finger) const;
    // Hands the pointer of `ev` (the mouse, or its finger) to `c` until its
    // release; the control that held it is told it lost it.
    void take_pointer(Control* c, const InputEvent& ev);
    // The topmost control under `screen` that sees the pointer.
    Control* control_at(Vector2 screen);
    // The topmost control under `screen` that stops the pointer (a press
    // there is taken by it or by a control above it); null when none does.
    Control* stopping_control_at(Vector2 screen);
    CursorShape cursor_shape() const;
    // The shape wherever no control asks for another one (controls that keep
    // the arrow show it too), as a screen sets it for its whole area.
    void set_default_cursor_shape(CursorShape c);
    CursorShape default_cursor_shape() const { return default_cursor_; }

    // Seconds the pointer rests on a control before its tooltip shows.
    double tooltip_delay() const { return tooltip_delay_; }
    void set_tooltip_delay(double s) { tooltip_delay_ = s; }
    Control* tooltip() const { return tooltip_.get_as<Control>(); }

    // Text input (and the input method) is on while a text field has focus.
    bool text_input_active() const { return text_input_; }
    void start_text_input();
    void stop_text_input();
    // Replaces what starting and stopping does (the platform's by default).
    void set_text_input_hook(std::function<void(bool)> hook) { text_hook_ = std::move(hook); }
    // The system clipboard, replaceable for tests.
    std::string clipboard() const;
    void set_clipboard(const std::string& text);
    void set_clipboard_hooks(std::function<std::string()> get,
                             std::function<void(const std::string&)> set);

    // The controls' pass: true consumes the event.
    bool dispatch(const InputEvent& ev);

    Signal<Control*> focus_changed;
    // Text input started (a text field took focus) or stopped (it lost focus,
    // also by hiding or leaving the tree).
    Signal<bool> text_input_changed;
    Signal<CursorShape> cursor_shape_changed;

  private:
    friend class Control;

    void set_focus(Control* c);
    void release_focus(Control* c);
    // `c` hid (or stopped seeing the pointer): it and its descendants lose
    // hover and capture, and focus too when `with_focus`.
    void control_hidden(Control* c, bool with_focus);
    void control_exiting(Control* c);
    void lose_focus();
    void lose_capture(NodeRef& ref);

    std::vector<Control*> hits(Vector2 screen);
    // Runs the ancestors' watch, the signal and the control's own handling.
    bool deliver(Control* target, const InputEvent& ev);
    bool pointer_down(const InputEvent& ev, Vector2 pos, bool focus_on_press, NodeRef& capture);
    bool pointer_over(const InputEvent& ev, Vector2 pos);
    bool wheel(const InputEvent& ev, Vector2 pos);
    void set_hover(Control* c);
    void refresh_cursor();
    void frame_started();
    void show_tooltip(Control* owner);
    void hide_tooltip();

    SceneTree& tree_;
    Vector2 viewport_{1280, 720};
    NodeRef focus_;
    NodeRef hover_;
    NodeRef capture_;
    int capture_button_ = 0;
    std::map<int, NodeRef> touch_;
    NodeRef tooltip_;
    double hover_time_ = 0.0;
    double tooltip_delay_ = 0.5;
    Vector2 pointer_;
    CursorShape cursor_ = CursorShape::Arrow;
    CursorShape default_cursor_ = CursorShape::Arrow;
    bool text_input_ = false;
    std::function<void(bool)> text_hook_;
    std::function<std::string()> clip_get_;
    std::function<void(const std::string&)> clip_set_;
    ScopedConnection frame_conn_;
};

}  // namespace engine
