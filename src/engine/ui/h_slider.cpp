#include "engine/ui/h_slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

HSlider::HSlider(std::string name) : Control(std::move(name)) {
    set_default_cursor_shape(CursorShape::PointingHand);
}

void HSlider::set_range(double min, double max) {
    min_ = min;
    max_ = std::max(min, max);
    assign(value_, true);
    queue_redraw();
}

void HSlider::set_step(double step) {
    step_ = std::max(0.0, step);
    assign(value_, true);
}

double HSlider::snapped(double v) const {
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (step_ > 0.0) v = std::min(max_, min_ + std::round((v - min_) / step_) * step_);
    return v;
}

bool HSlider::assign(double v, bool notify) {
    v = snapped(v);
    if (v == value_) return false;
    value_ = v;
    queue_redraw();
    if (notify) value_changed.emit(value_);
    return true;
}

void HSlider::set_value(double v) {
    assign(v, true);
}
void HSlider::set_value_no_signal(double v) {
    assign(v, false);
}

double HSlider::ratio() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
}

void HSlider::set_editable(bool on) {
    editable_ = on;
    if (!on && dragging_) end_drag();
    queue_redraw();
}

void HSlider::set_track_style(std::shared_ptr<StyleBox> box) {
    track_ = std::move(box);
    queue_redraw();
}
void HSlider::set_fill_style(std::shared_ptr<StyleBox> box) {
    fill_ = std::move(box);
    queue_redraw();
}
void HSlider::set_grabber_style(std::shared_ptr<StyleBox> box) {
    grabber_ = std::move(box);
    queue_redraw();
}
void HSlider::set_grabber_texture(std::shared_ptr<Texture> t) {
    grabber_tex_ = std::move(t);
    queue_redraw();
    update_minimum_size();
}
void HSlider::set_track_height(float px) {
    track_h_ = px;
    queue_redraw();
    update_minimum_size();
}
void HSlider::set_grabber_size(Vector2 s) {
    grabber_size_ = s;
    queue_redraw();
    update_minimum_size();
}

Vector2 HSlider::grabber_size() const {
    return grabber_tex_ ? grabber_tex_->size() : grabber_size_;
}

Vector2 HSlider::get_minimum_size() const {
    Vector2 g = grabber_size();
    return {g.x * 2, std::max(g.y, track_h_)};
}

void HSlider::value_at(float x) {
    float half = grabber_size().x / 2.0f;
    float span = std::max(1.0f, size().x - 2 * half);
    double r = std::clamp((x - half) / span, 0.0f, 1.0f);
    assign(min_ + r * (max_ - min_), true);
}

void HSlider::end_drag() {
    dragging_ = false;
    queue_redraw();
    drag_ended.emit(value_ != drag_from_);
}

bool HSlider::on_gui_input(const InputEvent& ev) {
    if (!editable_)
        return std::holds_alternative<MouseButtonEvent>(ev) ||
               std::holds_alternative<TouchEvent>(ev);
    Vector2 at;
    bool has_pos = event_position(ev, at);
    bool press = false, release = false;
    if (auto* mb = std::get_if<MouseButtonEvent>(&ev)) {
        if (mb->button != 1) return false;
        press = mb->pressed;
        release = !mb->pressed;
    } else if (auto* t = std::get_if<TouchEvent>(&ev)) {
        press = t->phase == TouchEvent::Phase::Press;
        release = !press;
    }
    if (press && has_pos) {
        dragging_ = true;
        drag_from_ = value_;
        drag_started.emit();
        value_at(at.x);
        return true;
    }
    if (release) {
        if (dragging_) end_drag();
        return true;
    }
    if (dragging_ && has_pos &&
        (std::holds_alternative<MouseMotionEvent>(ev) ||
         std::holds_alternative<TouchDragEvent>(ev))) {
        value_at(at.x);
        return true;
    }
    return false;
}

void HSlider::on_hover_changed(bool) {
    queue_redraw();
}

void HSlider::on_capture_lost() {
    if (dragging_) end_drag();
}

void HSlider::on_draw(DrawList& list) {
    Vector2 g = grabber_size();
    float half = g.x / 2.0f;
    float cy = size().y / 2.0f;
    Rect2 track{{half, std::floor(cy - track_h_ / 2)},
                {std::max(0.0f, size().x - 2 * half), track_h_}};
    auto tb = track_ ? track_ : theme().style_box("slider");
    auto fb = fill_ ? fill_ : theme().style_box("slider_fill");
    if (tb) tb->draw(list, track);
    float gx = half + static_cast<float>(ratio()) * track.size.x;
    if (fb && gx > track.position.x)
        fb->draw(list, Rect2{track.position, {gx - track.position.x, track.size.y}});
    Rect2 grab{{std::floor(gx - half), std::floor(cy - g.y / 2)}, g};
    Color tint = !editable_ ? Color(1, 1, 1, 0.5f)
                            : (is_hovered() || dragging_ ? Color(1, 1, 1, 1)
                                                         : Color(0.85f, 0.85f, 0.85f, 1));
    if (grabber_tex_) {
        list.draw_texture_rect(grabber_tex_, grab, tint);
    } else if (grabber_) {
        grabber_->draw(list, grab);
    } else {
        list.draw_rect(grab, tint);
    }
}

}  // namespace engine
