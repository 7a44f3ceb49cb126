#pragma once

#include "engine/ui/box_container.hpp"

namespace engine {

// Children in a column.
class VBoxContainer : public BoxContainer {
  public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};

}  // namespace engine
