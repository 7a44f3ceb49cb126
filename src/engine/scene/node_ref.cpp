/*
 * Stores a node's address with its life token; null leaves the token expired.
 */
#include "engine/scene/node_ref.hpp"

#include "engine/scene/node.hpp"

namespace engine {

NodeRef::NodeRef(const Node* node) : node_(const_cast<Node*>(node)) {
    if (node) token_ = node->life_token();
}

}  // namespace engine
