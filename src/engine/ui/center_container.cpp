/*
 * Centres each placed child at its minimum size, whatever its size flags say.
 */
#include "engine/ui/center_container.hpp"

#include <cmath>

namespace engine {

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {}

Vector2 CenterContainer::get_minimum_size() const {
    return placed_children_minimum_size();
}

void CenterContainer::sort_children() {
    for (Control* c : placed_children()) {
        Vector2 m = c->combined_minimum_size();
        // A child larger than the container sticks out on both sides: 100 px in 80 starts at -10.
        Vector2 at{std::floor((size().x - m.x) / 2.0f), std::floor((size().y - m.y) / 2.0f)};
        place_child(c, Rect2{at, m});
    }
}

}  // namespace engine
