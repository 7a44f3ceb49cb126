#pragma once

#include <memory>

#include "engine/ui/control.hpp"

namespace engine {

class StyleBox;
class Texture;

// A horizontal value picker over [min, max] in steps: press or drag on it
// to set the value. The track, its filled part and the grabber can be
// replaced (style boxes, or a picture for the grabber).
class HSlider : public Control {
  public:
    explicit HSlider(std::string name = {});

    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double value() const { return value_; }
    void set_range(double min, double max);
    void set_step(double step);
    void set_value(double v);
    // No `value_changed`.
    void set_value_no_signal(double v);
    // 0..1 along the track.
    double ratio() const;
    bool is_editable() const { return editable_; }
    void set_editable(bool on);
    bool is_dragging() const { return dragging_; }

    void set_track_style(std::shared_ptr<StyleBox> box);
    void set_fill_style(std::shared_ptr<StyleBox> box);
    void set_grabber_style(std::shared_ptr<StyleBox> box);
    void set_grabber_texture(std::shared_ptr<Texture> t);
    float track_height() const { return track_h_; }
    void set_track_height(float px);
    Vector2 grabber_size() const;
    void set_grabber_size(Vector2 s);

    Signal<double> value_changed;
    Signal<> drag_started;
    // Whether the value differs from the one the drag started at.
    Signal<bool> drag_ended;

  protected:
    Vector2 get_minimum_size() const override;
    bool on_gui_input(const InputEvent& ev) override;
    void on_hover_changed(bool hovered) override;
    void on_capture_lost() override;
    void on_draw(DrawList& list) override;

  private:
    double snapped(double v) const;
    bool assign(double v, bool notify);
    void value_at(float x);
    void end_drag();

    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 1.0;
    double value_ = 0.0;
    double drag_from_ = 0.0;
    std::shared_ptr<StyleBox> track_;
    std::shared_ptr<StyleBox> fill_;
    std::shared_ptr<StyleBox> grabber_;
    std::shared_ptr<Texture> grabber_tex_;
    float track_h_ = 6.0f;
    Vector2 grabber_size_{14, 18};
    bool editable_ = true;
    bool dragging_ = false;
};

}  // namespace engine
