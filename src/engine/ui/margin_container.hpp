#pragma once

#include "engine/ui/container.hpp"

namespace engine {

// Its children fill it, less a margin on each side.
class MarginContainer : public Container {
  public:
    explicit MarginContainer(std::string name = {});

    float margin(Side side) const { return margins_[static_cast<int>(side)]; }
    void set_margin(Side side, float px);
    void set_margin_all(float px);

  protected:
    Vector2 get_minimum_size() const override;
    void sort_children() override;

  private:
    float margins_[4] = {0, 0, 0, 0};
};

}  // namespace engine
