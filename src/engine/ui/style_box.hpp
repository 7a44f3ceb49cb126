#pragma once

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/ui/control.hpp"

namespace engine {

// What is drawn behind a panel or a button: subclasses draw in `draw`, the
// base keeps the content margins (the room left around what is inside).
// `changed` tells the controls that use it to draw again.
class StyleBox : public Trackable {
  public:
    virtual ~StyleBox() = default;

    virtual void draw(DrawList& list, Rect2 rect) const = 0;

    float content_margin(Side side) const { return margins_[static_cast<int>(side)]; }
    void set_content_margin(Side side, float value);
    void set_content_margin_all(float value);
    // The room the margins take.
    Vector2 minimum_size() const;
    // `rect` less the margins.
    Rect2 content_rect(Rect2 rect) const;

    // Subclasses call this when what they draw changes.
    void emit_changed() { changed.emit(); }
    Signal<> changed;

  private:
    float margins_[4] = {0, 0, 0, 0};
};

}  // namespace engine
