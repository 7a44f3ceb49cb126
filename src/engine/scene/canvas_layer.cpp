/*
 * Builds a drawing layer: a named node marked through `as_layer_`.
 */
#include "engine/scene/canvas_layer.hpp"

namespace engine {

CanvasLayer::CanvasLayer(int level, std::string name) : Node(std::move(name)), level_(level) {
    as_layer_ = this;
}

}  // namespace engine
