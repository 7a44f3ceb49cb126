/*
 * Routes input events to the controls of a scene tree and tracks which one is hovered, focused or
 * holding the pointer. Events enter at dispatch, which finds targets through hits, topmost first,
 * and hands them over through deliver. A press that a control takes makes it the captor, and later
 * motion and the release of that pointer go to it wherever they happen. Handlers may free controls
 * or move the focus, so state is kept in NodeRef and read again after callbacks. Once per frame
 * frame_started drops hidden controls and times the tooltip.
 */
#include "engine/ui/gui.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

namespace {

// The event with its pointer position moved into `c`'s coordinates.
InputEvent localized(const InputEvent& ev, const Control& c) {
    InputEvent out = ev;
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            // Key, text and other events without a position pass through unchanged.
            if constexpr (requires { e.position; }) e.position = c.to_local(e.position);
            if constexpr (std::is_same_v<T, MouseMotionEvent> ||
                          std::is_same_v<T, TouchDragEvent>) {
                // A movement has no origin, so only the basis of the inverse applies: under a
                // control scaled by 2, a drag of (10, 0) on screen becomes (5, 0).
                Transform2D inv = c.global_transform().affine_inverse();
                e.relative = inv.basis_xform(e.relative);
            }
        },
        out);
    return out;
}

// Without SDL video, as in a headless run, the text input and clipboard calls below are skipped.
bool sdl_video() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void ignore_pointer(Node* n) {
    if (auto* c = dynamic_cast<Control*>(n)) c->set_mouse_filter(MouseFilter::Ignore);
    for (int i = 0; i < n->child_count(); ++i) ignore_pointer(n->child(i));
}

}  // namespace

Gui::Gui(SceneTree& tree) : tree_(tree) {
    tree_.input().set_controls_pass([this](const InputEvent& ev) { return dispatch(ev); });
    frame_conn_ = tree_.frame_started.connect([this] { frame_started(); });
}

Gui::~Gui() = default;

Gui& Gui::of(SceneTree& tree) {
    return tree.attachment<Gui>();
}

void Gui::set_viewport_size(Vector2 size) {
    if (size == viewport_) return;
    viewport_ = size;
    // Controls anchored to the viewport follow it.
    std::vector<Node*> stack{tree_.root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        auto* c = dynamic_cast<Control*>(n);
        // A control with no control as its parent takes its area from the viewport, so its anchors
        // are resolved again here. The walk does not go below it.
        if (c && !dynamic_cast<Control*>(c->parent())) {
            c->apply_anchors();
            continue;
        }
        if (c && c->is_set_as_top_level()) c->apply_anchors();
        for (int i = 0; i < n->child_count(); ++i) stack.push_back(n->child(i));
    }
}

Control* Gui::touch_capture(int finger) const {
    auto it = touch_.find(finger);
    return it == touch_.end() ? nullptr : it->second.get_as<Control>();
}

// Gives the pointer behind `ev` to `c`: the finger's slot for touch events, the mouse slot for the
// rest. A previous holder is told through on_capture_lost. A mouse capture taken while none was
// held counts as button 1, so the release of that button ends it.
void Gui::take_pointer(Control* c, const InputEvent& ev) {
    int finger = -1;
    if (auto* t = std::get_if<TouchEvent>(&ev)) finger = t->index;
    if (auto* d = std::get_if<TouchDragEvent>(&ev)) finger = d->index;
    NodeRef& slot = finger < 0 ? capture_ : touch_[finger];
    if (slot.get() == c) return;
    if (finger < 0 && !capture_.alive()) capture_button_ = 1;
    lose_capture(slot);
    slot = c->ref();
}

// Controls under a screen point, topmost first, because the draw order is walked backwards.
// Controls with the Ignore filter are left out, but their children are still tested on their own.
std::vector<Control*> Gui::hits(Vector2 screen) {
    std::vector<Control*> out;
    std::vector<CanvasDraw> order = tree_.draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* c = dynamic_cast<Control*>(it->item);
        if (!c || c->mouse_filter() == MouseFilter::Ignore || c->is_queued_for_deletion()) continue;
        if (it->clip) {
            const Rect2i& r = *it->clip;
            // The far edges are outside: a clip at x = 10 and 20 wide covers 10 up to but not
            // including 30, so neighbouring clips never both claim a point.
            if (screen.x < r.position.x || screen.y < r.position.y ||
                screen.x >= r.position.x + r.size.x || screen.y >= r.position.y + r.size.y)
                continue;
        }
        // A control scaled to nothing has no inverse transform and cannot be hit.
        if (it->transform.determinant() == 0.0f) continue;
        if (c->has_point(it->transform.affine_inverse().xform(screen))) out.push_back(c);
    }
    return out;
}

Control* Gui::control_at(Vector2 screen) {
    std::vector<Control*> h = hits(screen);
    return h.empty() ? nullptr : h.front();
}

// Unlike control_at, looks through Pass controls to the first one that blocks the pointer.
Control* Gui::stopping_control_at(Vector2 screen) {
    for (Control* c : hits(screen))
        if (c->mouse_filter() == MouseFilter::Stop) return c;
    return nullptr;
}

CursorShape Gui::cursor_shape() const {
    CursorShape shape = CursorShape::Arrow;
    if (Control* c = pointer_capture()) {
        shape = c->default_cursor_shape();
    } else if (Control* h = hovered()) {
        shape = h->default_cursor_shape();
    }
    // Arrow doubles as "no wish of its own", so the default shape replaces it even when a control
    // asked for Arrow explicitly.
    return shape == CursorShape::Arrow ? default_cursor_ : shape;
}

void Gui::set_default_cursor_shape(CursorShape c) {
    default_cursor_ = c;
    refresh_cursor();
}

void Gui::refresh_cursor() {
    CursorShape shape = cursor_shape();
    if (shape == cursor_) return;
    cursor_ = shape;
    cursor_shape_changed.emit(shape);
}

// True means the event is used up: an ancestor or the target consumed it, or one of them was freed
// by a handler, after which nothing more may be sent. Keys and text skip the ancestors and go
// straight to the target.
bool Gui::deliver(Control* target, const InputEvent& ev) {
    NodeRef ref = target->ref();
    // Ancestors that watch their descendants' pointer (scroll areas) go first,
    // outermost first.
    bool pointer =
        !std::holds_alternative<KeyEvent>(ev) && !std::holds_alternative<TextInputEvent>(ev);
    if (pointer) {
        std::vector<Control*> chain;
        for (Node* n = target->parent(); n; n = n->parent())
            if (auto* c = dynamic_cast<Control*>(n)) chain.push_back(c);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            NodeRef a = (*it)->ref();
            if ((*it)->on_descendant_input(localized(ev, **it), target)) return true;
            if (!a.alive() || !ref.alive()) return true;
        }
    }
    // Localized only now, after the ancestors have run, so a transform they changed is taken into
    // account.
    InputEvent local = pointer ? localized(ev, *target) : ev;
    target->gui_input.emit(local);
    // Handlers of gui_input may have freed the target, so it is looked up again before its own
    // handling.
    auto* t = ref.get_as<Control>();
    if (!t) return true;
    return t->on_gui_input(local);
}

// Offers a press to the controls under it until one consumes it or has the Stop filter; that one
// becomes the captor in `capture`. A Pass control that does not consume the press gets no capture,
// and the next control below is tried.
bool Gui::pointer_down(const InputEvent& ev, Vector2 pos, bool focus_on_press, NodeRef& capture) {
    hide_tooltip();
    for (Control* c : hits(pos)) {
        NodeRef ref = c->ref();
        // Focus moves before the press is delivered, so the control already has it while handling
        // the press. The focus handlers may free the control, hence the check that follows.
        if (focus_on_press && c->focus_mode() != FocusMode::None) c->grab_focus();
        if (!ref.alive()) return true;
        bool used = deliver(c, ev);
        auto* still = ref.get_as<Control>();
        if (used || (still && still->mouse_filter() == MouseFilter::Stop)) {
            if (still && still->is_inside_tree()) capture = ref;
            return true;
        }
    }
    return false;
}

// The same walk as pointer_down, but without moving focus or capturing; used for motion, drags and
// releases that no control holds.
bool Gui::pointer_over(const InputEvent& ev, Vector2 pos) {
    for (Control* c : hits(pos)) {
        NodeRef ref = c->ref();
        bool used = deliver(c, ev);
        auto* still = ref.get_as<Control>();
        if (used || (still && still->mouse_filter() == MouseFilter::Stop)) return true;
    }
    return false;
}

// A Stop control blocks the wheel for what lies behind it, but not for its own ancestors: over a
// button inside a scroll area the area can still scroll, while an unrelated panel underneath gets
// nothing. Once a Stop control was hit the wheel counts as used, even if nobody consumed it.
bool Gui::wheel(const InputEvent& ev, Vector2 pos) {
    hide_tooltip();
    Control* stopper = nullptr;
    NodeRef stop_ref;
    for (Control* c : hits(pos)) {
        // Past a Stop control only its ancestors still see the wheel.
        if (stopper && (!stop_ref.alive() || !c->is_ancestor_of(stopper))) continue;
        NodeRef ref = c->ref();
        if (deliver(c, ev)) return true;
        auto* still = ref.get_as<Control>();
        if (!stopper && still && still->mouse_filter() == MouseFilter::Stop) {
            stopper = still;
            stop_ref = ref;
        }
    }
    return stopper != nullptr;
}

bool Gui::dispatch(const InputEvent& ev) {
    if (auto* mb = std::get_if<MouseButtonEvent>(&ev)) {
        pointer_ = mb->position;
        if (mb->pressed) {
            // A further button pressed during a capture goes to the captor and is used up whatever
            // it answers; capture_button_ stays the first one.
            if (Control* c = pointer_capture()) return deliver(c, ev) || true;
            if (!pointer_down(ev, mb->position, mb->button == 1, capture_)) return false;
            capture_button_ = mb->button;
            return true;
        }
        if (Control* c = pointer_capture()) {
            // With button 1 held, pressing and releasing button 2 leaves the capture alone; only
            // the release of button 1 ends it.
            bool last = mb->button == capture_button_;
            // Cleared before delivery, so the control no longer holds the pointer while it handles
            // the release.
            if (last) capture_.reset();
            deliver(c, ev);
            // During the capture nothing but the captor could be hovered, so the control now under
            // the pointer has to be found.
            if (last) set_hover(control_at(mb->position));
            return true;
        }
        return pointer_over(ev, mb->position);
    }
    if (auto* mm = std::get_if<MouseMotionEvent>(&ev)) {
        // Only a real change of position restarts the tooltip delay; a motion event at the same
        // spot does not.
        if (mm->position != pointer_) {
            pointer_ = mm->position;
            hover_time_ = 0.0;
            hide_tooltip();
        }
        if (Control* c = pointer_capture()) {
            // While held, only the captor can be hovered.
            set_hover(control_at(mm->position) == c ? c : nullptr);
            // The hover handlers may have ended the capture, so it is read again. The event stays
            // used either way.
            if (Control* still = pointer_capture()) deliver(still, ev);
            return true;
        }
        set_hover(control_at(mm->position));
        return pointer_over(ev, mm->position);
    }
    if (auto* w = std::get_if<MouseWheelEvent>(&ev)) return wheel(ev, w->position);
    if (auto* t = std::get_if<TouchEvent>(&ev)) {
        NodeRef& cap = touch_[t->index];
        if (t->phase == TouchEvent::Phase::Press) {
            if (Control* c = cap.get_as<Control>()) return deliver(c, ev) || true;
            bool used = pointer_down(ev, t->position, true, cap);
            // The lookup above created an entry for this finger; it is removed when the press
            // captured nothing.
            if (!cap.alive()) touch_.erase(t->index);
            return used;
        }
        // Read before the erase, because `cap` refers into the map. Any phase other than Press
        // ends the finger's capture.
        Control* c = cap.get_as<Control>();
        touch_.erase(t->index);
        if (c) {
            deliver(c, ev);
            return true;
        }
        return pointer_over(ev, t->position);
    }
    if (auto* d = std::get_if<TouchDragEvent>(&ev)) {
        if (Control* c = touch_capture(d->index)) {
            deliver(c, ev);
            return true;
        }
        return pointer_over(ev, d->position);
    }
    if (std::holds_alternative<KeyEvent>(ev) || std::holds_alternative<TextInputEvent>(ev)) {
        Control* f = focus_owner();
        if (!f || !f->is_visible_in_tree()) return false;
        // What the control does may drop its focus: what it consumed stays consumed.
        return deliver(f, ev);
    }
    if (auto* app = std::get_if<AppEvent>(&ev)) {
        if (app->kind == AppEvent::Kind::FocusLost || app->kind == AppEvent::Kind::Paused) {
            // The release may never arrive once the application is in the background, so holders
            // are told now. Focus is kept, and the event goes on to others.
            lose_capture(capture_);
            for (auto& [finger, ref] : touch_) lose_capture(ref);
            touch_.clear();
            hide_tooltip();
        }
        return false;
    }
    return false;
}

// The slot is emptied before the callback, so the control sees itself without the pointer.
void Gui::lose_capture(NodeRef& ref) {
    Control* c = ref.get_as<Control>();
    ref.reset();
    if (c) c->on_capture_lost();
}

void Gui::set_hover(Control* c) {
    Control* old = hovered();
    if (old == c) return;
    // Set before the callbacks, so exit handlers already see the new control. They may change the
    // hover again, which is why hovered() is read anew for the enter half.
    hover_ = c ? c->ref() : NodeRef();
    hover_time_ = 0.0;
    hide_tooltip();
    if (old) {
        NodeRef keep = old->ref();
        old->on_hover_changed(false);
        if (keep.alive()) old->mouse_exited.emit();
    }
    if (Control* now = hovered()) {
        now->on_hover_changed(true);
        if (hover_.alive()) now->mouse_entered.emit();
    }
    refresh_cursor();
}

// Takes the focus from its owner and gives it to `c`, which must not be null while another control
// has focus; clearing goes through release_focus. Using lose_focus here means a move emits
// focus_changed once, without a null in between.
void Gui::set_focus(Control* c) {
    if (focus_owner() == c) return;
    lose_focus();
    focus_ = c->ref();
    c->on_focus_changed(true);
    // on_focus_changed may hand the focus on at once; then `c` gets no focus_entered, and the
    // signal below reports the actual owner.
    if (focus_owner() == c) c->focus_entered.emit();
    focus_changed.emit(focus_owner());
}

void Gui::release_focus(Control* c) {
    if (focus_owner() != c) return;
    lose_focus();
    focus_changed.emit(nullptr);
}

void Gui::lose_focus() {
    Control* old = focus_owner();
    focus_.reset();
    if (!old) return;
    NodeRef keep = old->ref();
    old->on_focus_changed(false);
    if (keep.alive()) old->focus_exited.emit();
}

// Clears the hover and captures held by `c` or anything below it. Focus inside stays unless
// `with_focus` is set.
void Gui::control_hidden(Control* c, bool with_focus) {
    auto covers = [c](const NodeRef& r) {
        Node* n = r.get();
        return n && (n == c || c->is_ancestor_of(n));
    };
    if (with_focus && covers(focus_)) release_focus(focus_owner());
    if (covers(hover_)) set_hover(nullptr);
    if (covers(capture_)) lose_capture(capture_);
    for (auto it = touch_.begin(); it != touch_.end();) {
        if (covers(it->second)) {
            lose_capture(it->second);
            it = touch_.erase(it);
        } else {
            ++it;
        }
    }
    if (covers(tooltip_)) tooltip_.reset();
}

void Gui::control_exiting(Control* c) {
    // Children leave first, so each control only looks at itself.
    if (focus_owner() == c) release_focus(c);
    if (hovered() == c) set_hover(nullptr);
    // A control leaving the tree loses its captures without on_capture_lost, unlike one that is
    // hidden.
    if (pointer_capture() == c) capture_.reset();
    for (auto it = touch_.begin(); it != touch_.end();)
        it = it->second.get() == c ? touch_.erase(it) : std::next(it);
    if (tooltip() == c) tooltip_.reset();
}

void Gui::frame_started() {
    // A focused control under a hidden item or layer is no longer shown.
    if (Control* f = focus_owner(); f && (!f->is_inside_tree() || !f->is_visible_in_tree()))
        release_focus(f);
    if (Control* h = hovered(); h && (!h->is_inside_tree() || !h->is_visible_in_tree()))
        set_hover(nullptr);
    Control* h = hovered();
    // Time counts only while a control is hovered, no tooltip is up and no mouse capture is held.
    if (!h || tooltip() || pointer_capture()) return;
    hover_time_ += tree_.frame_dt();
    if (hover_time_ >= tooltip_delay_ && !h->tooltip_text().empty()) show_tooltip(h);
}

void Gui::show_tooltip(Control* owner) {
    std::unique_ptr<Control> content = owner->make_custom_tooltip(owner->tooltip_text());
    if (!content) {
        auto panel = std::make_unique<PanelContainer>("Tooltip");
        panel->set_style_box(owner->theme().style_box("tooltip"));
        auto* label = panel->make_child<Label>("Text");
        label->set_text(owner->tooltip_text());
        content = std::move(panel);
    }
    // Otherwise the tooltip could come under the pointer, take the hover from its owner and so
    // hide itself.
    ignore_pointer(content.get());
    CanvasLayer* layer = tree_.layer(TOOLTIP_LAYER);
    auto* tip = layer->add(std::move(content));
    Vector2 sz = tip->combined_minimum_size();
    tip->set_size(sz);
    // Below and right of the pointer, kept inside the viewport.
    Vector2 at{pointer_.x + 10, pointer_.y + 16};
    // In an 800 pixel wide viewport, a 200 pixel tip for a pointer at x = 700 moves from 710 to
    // 600. A tip wider than the viewport starts at 0, so its beginning stays visible.
    at.x = std::max(0.0f, std::min(at.x, viewport_.x - tip->size().x));
    at.y = std::max(0.0f, std::min(at.y, viewport_.y - tip->size().y));
    tip->set_position(at);
    tooltip_ = tip->ref();
}

void Gui::hide_tooltip() {
    if (Node* t = tooltip_.get()) {
        // Forgotten at once, so a new tooltip can be shown while the old node waits for its
        // deletion.
        tooltip_.reset();
        t->queue_free();
    }
}

// Repeated calls do nothing, so the hook, SDL and the signal see only real changes. A hook
// replaces SDL; the signal is emitted even when neither is there.
void Gui::start_text_input() {
    if (text_input_) return;
    text_input_ = true;
    if (text_hook_) {
        text_hook_(true);
    } else if (sdl_video()) {
        SDL_StartTextInput();
    }
    text_input_changed.emit(true);
}

void Gui::stop_text_input() {
    if (!text_input_) return;
    text_input_ = false;
    if (text_hook_) {
        text_hook_(false);
    } else if (sdl_video()) {
        SDL_StopTextInput();
    }
    text_input_changed.emit(false);
}

std::string Gui::clipboard() const {
    if (clip_get_) return clip_get_();
    if (!sdl_video() || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated the text, so it must be released with SDL_free, after the copy. A null result
    // gives an empty string.
    SDL_free(text);
    return out;
}

void Gui::set_clipboard(const std::string& text) {
    if (clip_set_) {
        clip_set_(text);
    } else if (sdl_video()) {
        SDL_SetClipboardText(text.c_str());
    }
}

// Each hook stands in for SDL on its own; an empty function returns that direction to the system
// clipboard.
void Gui::set_clipboard_hooks(std::function<std::string()> get,
                              std::function<void(const std::string&)> set) {
    clip_get_ = std::move(get);
    clip_set_ = std::move(set);
}

}  // namespace engine
