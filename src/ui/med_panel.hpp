#pragma once

#include <string>

#include "engine/ui/panel_container.hpp"

namespace ui {

// A panel in the stone look: dark stone inside an old-iron frame with a gold fillet.
class MedPanel : public engine::PanelContainer {
  public:
    explicit MedPanel(std::string name = "MedPanel");
};

}  // namespace ui
