/*
 * Routes one input event through the early, controls and late passes, stopping at the first taker.
 * The polled state is updated before any of them runs. Each node pass first copies its candidates
 * into a sorted local list, then checks every candidate again just before calling it, because a
 * callback may free nodes, move them or change the registrations. Handlers and on_input nodes
 * share one counter, which is what lets them be sorted together.
 */
#include "engine/input/input_dispatcher.hpp"

#include <algorithm>

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

uint64_t InputDispatcher::next_registration() {
    static uint64_t counter = 0;
    // Counts from 1, which leaves 0 free to mean "on_input is off" in a node's input_stamp_.
    return ++counter;
}

Connection InputDispatcher::add_early_handler(const Trackable& owner, Handler handler) {
    return add(owner, std::move(handler), false);
}

Connection InputDispatcher::add_first_handler(const Trackable& owner, Handler handler) {
    return add(owner, std::move(handler), true);
}

Connection InputDispatcher::add(const Trackable& owner, Handler handler, bool first) {
    Early e;
    e.order = next_registration();
    e.first = first;
    // Only a weak token is kept, so registering a handler does not prolong its owner's life.
    e.owner = owner.life_token();
    if (auto* n = dynamic_cast<const Node*>(&owner)) e.node = n->ref();
    e.slot = std::make_shared<detail::SlotBase>();
    e.fn = std::move(handler);
    // The connection refers weakly to the slot, and the entry in early_ keeps it alive;
    // disconnected entries are dropped at the start of the next early pass.
    Connection c(std::weak_ptr<detail::SlotBase>(e.slot));
    early_.push_back(std::move(e));
    return c;
}

// Brings nodes_ in line with the node's present flags and tree. Calling it again without a change
// does nothing, so a node is never listed twice.
void InputDispatcher::refresh(Node* node) {
    bool wanted = node->tree() == &tree_ && (node->input_stamp_ != 0 || node->unhandled_input_);
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (wanted && it == nodes_.end()) nodes_.push_back(node);
    if (!wanted && it != nodes_.end()) nodes_.erase(it);
}

void InputDispatcher::forget(Node* node) {
    // Compares the pointer without reading the node, and does nothing when it is not listed.
    std::erase(nodes_, node);
}

InputPass InputDispatcher::dispatch(const InputEvent& ev) {
    // Done first, so handlers polling the state already see this event, and a consumed event still
    // counts as held or released.
    state_.apply(ev);
    if (run_early(ev)) return InputPass::Early;
    if (controls_) {
        // Runs a copy, so the hook may call set_controls_pass() without destroying the function
        // being executed.
        Handler pass = controls_;
        if (pass(ev)) return InputPass::Controls;
    }
    if (run_late(ev)) return InputPass::Late;
    return InputPass::None;
}

namespace {

// Tells whether a listed handler may still run. For a node owner, being alive is not enough: it
// must be in this tree and not queued for deletion.
bool handler_live(const std::weak_ptr<void>& owner, const NodeRef& node, bool is_node,
                  const detail::SlotBase& slot, const SceneTree& tree) {
    if (!slot.connected || owner.expired()) return false;
    if (!is_node) return true;
    Node* n = node.get();
    return n && n->tree() == &tree && !n->is_queued_for_deletion();
}

}  // namespace

bool InputDispatcher::run_early(const InputEvent& ev) {
    std::erase_if(early_, [](const Early& e) { return !e.slot->connected || e.owner.expired(); });
    struct Entry {
        bool first;
        uint64_t order;
        bool is_node;
        bool is_node_owner;
        NodeRef node;
        std::weak_ptr<void> owner;
        std::shared_ptr<detail::SlotBase> slot;
        Handler fn;
    };
    std::vector<Entry> list;
    // The function is copied too: a handler that registers another can make early_ reallocate
    // while it is running.
    for (auto& e : early_)
        list.push_back(
            Entry{e.first, e.order, false, e.node.alive(), e.node, e.owner, e.slot, e.fn});
    for (Node* n : nodes_)
        if (n->input_stamp_ != 0)
            list.push_back(Entry{false, n->input_stamp_, true, true, n->ref(), {}, nullptr, {}});
    // Handlers marked first lead, then registration order decides: a first handler with order 9
    // runs before a plain handler with order 3 and a node stamped 5.
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.first != b.first) return a.first;
        return a.order < b.order;
    });
    for (auto& e : list) {
        if (e.is_node) {
            Node* n = e.node.get();
            // Freed, removed, switched off or re-registered since the list was made.
            if (!n || n->tree() != &tree_ || n->input_stamp_ != e.order ||
                n->is_queued_for_deletion() || !n->can_process())
                continue;
            if (n->on_input(ev)) return true;
        } else {
            if (!handler_live(e.owner, e.node, e.is_node_owner, *e.slot, tree_)) continue;
            if (e.fn(ev)) return true;
        }
    }
    return false;
}

bool InputDispatcher::run_late(const InputEvent& ev) {
    struct Entry {
        int level;
        uint64_t stamp;
        NodeRef node;
    };
    std::vector<Entry> list;
    for (Node* n : nodes_)
        if (n->unhandled_input_)
            list.push_back(Entry{n->canvas_layer_level(), n->enter_stamp_, n->ref()});
    // Higher layers win, then later entry: (level 1, stamp 4) comes before (level 0, stamp 9),
    // which comes before (level 0, stamp 2).
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.level != b.level) return a.level > b.level;
        return a.stamp > b.stamp;
    });
    for (auto& e : list) {
        Node* n = e.node.get();
        if (!n || n->tree() != &tree_ || !n->unhandled_input_ || n->is_queued_for_deletion() ||
            !n->can_process())
            continue;
        if (n->on_unhandled_input(ev)) return true;
    }
    return false;
}

}  // namespace engine
