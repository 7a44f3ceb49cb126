#pragma once

#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

// A control that places its children: again whenever its size or a child's
// minimum size, size flags or visibility change.
class Container : public Control {
  public:
    explicit Container(std::string name = {});

    // Places `child` in `r` by its size flags (fill, or its minimum size at the
    // start, centre or end).
    static void fit_child_in_rect(Control* child, Rect2 r);

  protected:
    bool places_children() const override { return true; }
    void layout_children() final;
    virtual void sort_children() = 0;
    // Gives `child` exactly `r`.
    static void place_child(Control* child, Rect2 r);
    // The visible children that are placed (top-level ones are not).
    std::vector<Control*> placed_children() const;
    // The largest minimum width and height among them.
    Vector2 placed_children_minimum_size() const;
};

}  // namespace engine
