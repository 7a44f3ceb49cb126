#pragma once

#include <memory>

#include "engine/ui/control.hpp"

namespace engine {

class StyleBox;

// A style box filling the control; children are placed by their anchors.
class Panel : public Control {
  public:
    explicit Panel(std::string name = {});

    // Null: the theme's "panel".
    void set_style_box(std::shared_ptr<StyleBox> box);
    std::shared_ptr<StyleBox> style_box() const;

  protected:
    void on_draw(DrawList& list) override;

  private:
    std::shared_ptr<StyleBox> box_;
    ScopedConnection box_conn_;
};

}  // namespace engine
