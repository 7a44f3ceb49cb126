#pragma once

#include <memory>

namespace engine {

class Node;

// A weak handle on a node: it tells whether the node still exists, so work that
// outlives a call (callbacks, tweens, timers, waits) never touches a freed node.
// A node that was queued for freeing still exists until the end of the frame;
// ask `is_inside_tree()` to know whether it is still shown.
class NodeRef {
  public:
    NodeRef() = default;
    explicit NodeRef(const Node* node);

    Node* get() const { return token_.expired() ? nullptr : node_; }
    template <class T>
    T* get_as() const {
        return dynamic_cast<T*>(get());
    }
    bool alive() const { return node_ != nullptr && !token_.expired(); }
    explicit operator bool() const { return alive(); }
    void reset() {
        node_ = nullptr;
        token_.reset();
    }

  private:
    Node* node_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace engine
