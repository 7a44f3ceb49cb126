#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"
#include "engine/scene/node_ref.hpp"

namespace engine {

class SceneTree;
class Node;

// Which pass consumed an event (None: nothing did).
enum class InputPass : uint8_t { None, Early, Controls, Late };

// Sends each event through three passes, any handler able to consume it:
//   early: handlers and `on_input` nodes, in the order they registered, after
//          the handlers registered to go first (the input service);
//   controls: the user-interface hook (hit test, pointer capture, focus);
//   late: `on_unhandled_input` nodes, topmost drawing layer first, and within
//         a layer the most recently added node first (reverse tree order).
// Handlers freed or removed from the tree during the dispatch are not called.
class InputDispatcher {
  public:
    using Handler = std::function<bool(const InputEvent&)>;

    explicit InputDispatcher(SceneTree& tree) : tree_(tree) {}

    // An early-pass handler that lives as long as `owner` (a node owner must
    // also be inside the tree). The connection ends it sooner.
    Connection add_early_handler(const Trackable& owner, Handler handler);
    // The same, ahead of every handler and node of the early pass however late
    // it registers (the input service, which must see every event first).
    // Several such handlers keep their registration order among themselves.
    Connection add_first_handler(const Trackable& owner, Handler handler);
    // The controls' pass; one hook, set by the user-interface layer.
    void set_controls_pass(Handler pass) { controls_ = std::move(pass); }

    InputPass dispatch(const InputEvent& ev);

    // Polled state, updated before each event is dispatched.
    InputState& state() { return state_; }
    const InputState& state() const { return state_; }

    // Registration order shared by handlers and `on_input` nodes.
    static uint64_t next_registration();

  private:
    friend class Node;

    // Nodes inside the tree whose input flags changed, or that entered/left it.
    void refresh(Node* node);
    void forget(Node* node);

    Connection add(const Trackable& owner, Handler handler, bool first);

    struct Early {
        uint64_t order;
        bool first = false;
        std::weak_ptr<void> owner;
        NodeRef node;  // set when the owner is a node
        std::shared_ptr<detail::SlotBase> slot;
        Handler fn;
    };

    bool run_early(const InputEvent& ev);
    bool run_late(const InputEvent& ev);

    SceneTree& tree_;
    std::vector<Early> early_;
    std::vector<Node*> nodes_;  // inside the tree with on_input or on_unhandled_input on
    Handler controls_;
    InputState state_;
};

}  // namespace engine
