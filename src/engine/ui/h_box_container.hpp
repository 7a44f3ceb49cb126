#pragma once

#include "engine/ui/box_container.hpp"

namespace engine {

// Children in a row.
class HBoxContainer : public BoxContainer {
  public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

}  // namespace engine
