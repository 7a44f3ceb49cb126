#pragma once

#include "engine/ui/style_box.hpp"

namespace engine {

// Draws nothing: a control that draws itself keeps only the margins.
class StyleBoxEmpty : public StyleBox {
  public:
    void draw(DrawList& /*list*/, Rect2 /*rect*/) const override {}
};

}  // namespace engine
