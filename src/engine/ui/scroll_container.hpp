#pragma once

#include "engine/ui/container.hpp"

namespace engine {

// Shows its one child through a window that scrolls vertically: by the wheel,
// or by dragging a finger (or a mouse event made from one). A press that moves
// less than DRAG_THRESHOLD before its release is left to the child as a pick;
// once it has moved that far the area takes the pointer and scrolls, and the
// child is told it lost the press.
class ScrollContainer : public Container {
  public:
    static constexpr float DRAG_THRESHOLD = 12.0f;

    explicit ScrollContainer(std::string name = {});

    // The rule children use to tell a pick from a drag.
    static bool is_pick(Vector2 press, Vector2 release);

    float scroll_vertical() const { return scroll_; }
    void set_scroll_vertical(float v);
    float max_scroll() const;
    float wheel_step() const { return wheel_step_; }
    void set_wheel_step(float px) { wheel_step_ = px; }
    bool is_dragging() const { return dragging_; }

  protected:
    Vector2 get_minimum_size() const override;
    void sort_children() override;
    bool on_gui_input(const InputEvent& ev) override;
    bool on_descendant_input(const InputEvent& ev, Control* target) override;
    void on_capture_lost() override;
    void on_draw(DrawList& list) override;

  private:
    Control* content() const;
    // The drag logic shared by events on the area and on its children.
    bool track(const InputEvent& ev, bool own);

    float scroll_ = 0.0f;
    float wheel_step_ = 48.0f;
    Vector2 press_;
    float press_scroll_ = 0.0f;
    int finger_ = -2;  // -1: the mouse from a touch; -2: none
    bool dragging_ = false;
};

}  // namespace engine
