#pragma once

#include <memory>

#include "engine/ui/container.hpp"

namespace engine {

class StyleBox;

// A style box behind its children, which fill the box's content rectangle.
class PanelContainer : public Container {
  public:
    explicit PanelContainer(std::string name = {});

    // Null: the theme's "panel".
    void set_style_box(std::shared_ptr<StyleBox> box);
    std::shared_ptr<StyleBox> style_box() const;

  protected:
    Vector2 get_minimum_size() const override;
    void sort_children() override;
    void on_draw(DrawList& list) override;

  private:
    std::shared_ptr<StyleBox> box_;
    ScopedConnection box_conn_;
};

}  // namespace engine
