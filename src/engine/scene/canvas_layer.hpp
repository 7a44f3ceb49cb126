#pragma once

#include "engine/scene/node.hpp"

namespace engine {

// A drawing layer: everything below it draws (and receives late-pass input) at
// its level; higher levels are on top. The tree keeps one persistent layer per
// level across screen changes; screens may add layers of their own.
class CanvasLayer : public Node {
  public:
    explicit CanvasLayer(int level = 1, std::string name = {});
    int level() const { return level_; }
    void set_level(int level) { level_ = level; }
    bool is_visible() const { return visible_; }
    void set_visible(bool visible) { visible_ = visible; }

  private:
    int level_;
    bool visible_ = true;
};

}  // namespace engine
