#pragma once

#include "engine/ui/container.hpp"

namespace engine {

// Its children at their minimum size, centred.
class CenterContainer : public Container {
  public:
    explicit CenterContainer(std::string name = {});

  protected:
    Vector2 get_minimum_size() const override;
    void sort_children() override;
};

}  // namespace engine
