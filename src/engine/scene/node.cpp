/*
 * Keeps nodes in a hierarchy that parents own, and carries tree membership through it. Adding
 * links the child first, then runs the enter pass and the ready pass; removing runs the exit pass
 * while the child is still linked, then gives ownership back. Handlers and signals run inside
 * these passes and may change the hierarchy, so the loops go by index and membership is checked
 * again after callbacks. Freeing on request detaches the node now and leaves its destruction to a
 * queue emptied late in a frame.
 */
#include "engine/scene/node.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/input/input_dispatcher.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_timer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/task_scope.hpp"
#include "engine/scene/tween.hpp"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

// Sends no exit notifications: those come from detaching. Children are destroyed last one first.
Node::~Node() {
    // Coroutines go first: their locals may still point at the children.
    tasks_.reset();
    while (!children_.empty()) children_.pop_back();
}

void Node::set_name(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    renamed.emit();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    // A tree's root has no parent but does have a tree, so both are tested.
    if (child->parent_ || child->tree_) {
        // Owned elsewhere (by its parent or its tree): this pointer must not free it.
        log_error("Scene", "add_child: '{}' already has an owner", child->name_);
        (void)child.release();
        return nullptr;
    }
    // The climb starts at this node, so a detached top node that holds this one at any depth is
    // caught.
    if (child.get() == this || child->is_ancestor_of(this)) {
        // Freeing it now would free this node under our feet.
        log_error("Scene", "add_child: '{}' would contain itself", child->name_);
        SceneTree::free_outside_tree(std::move(child));
        return nullptr;
    }
    Node* c = child.get();
    c->parent_ = this;
    // Linked before the enter pass, because that pass emits `child_entered_tree` on the parent.
    children_.push_back(std::move(child));
    if (tree_) {
        c->propagate_enter(tree_);
        // An enter handler may have taken the child out again; the ready pass is then skipped.
        if (c->parent_ == this && c->tree_ == tree_) c->propagate_ready();
    }
    return c;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    // The child is still linked here, so its exit handlers can reach the parent and the parent's
    // `child_exiting_tree` is emitted.
    if (child->tree_) child->propagate_exit();
    // Exit handlers may have moved things around: look the child up again.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void Node::move_child(Node* child, int index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> c = std::move(*it);
    children_.erase(it);
    int n = static_cast<int>(children_.size());
    // The index counts positions with the child already taken out: in [A, B, C], moving A to 1
    // leaves [B, C] and gives [B, A, C]. Any negative or too large index means last.
    if (index < 0 || index > n) index = n;
    children_.insert(children_.begin() + index, std::move(c));
}

Node* Node::child(int index) const {
    if (index < 0 || index >= child_count()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// A snapshot in sibling order: later changes do not show in it, and it does not keep the nodes
// alive.
std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

int Node::index_in_parent() const {
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

// A node is not its own ancestor, and null gives false.
bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// All direct children are compared before any subtree is entered, so a direct child wins over a
// deeper node of the same name under an earlier sibling. Names need not be unique; the first match
// is returned.
Node* Node::find_child(std::string_view name, bool recursive) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    if (!recursive) return nullptr;
    for (auto& c : children_)
        if (Node* found = c->find_child(name, true)) return found;
    return nullptr;
}

// Walks one part at a time: "../b//c" goes to the parent, then its child b, skips the empty part,
// then takes b's child c. An empty path gives this node and "/" the root itself, whose name is not
// part of the path. A missing child or a ".." above the top gives null.
Node* Node::get_node(std::string_view path) const {
    Node* at = const_cast<Node*>(this);
    if (!path.empty() && path.front() == '/') {
        if (tree_) {
            at = tree_->root();
        } else {
            while (at->parent_) at = at->parent_;
        }
        path.remove_prefix(1);
    }
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Without the npos test, `slash + 1` would wrap to 0 and the last part would be read
        // again.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
        } else {
            at = at->find_child(part, false);
        }
    }
    return at;
}

void Node::add_to_group(const std::string& group) {
    if (!is_in_group(group)) groups_.push_back(group);
}

void Node::remove_from_group(const std::string& group) {
    std::erase(groups_, group);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::set_meta(const std::string& key, Variant value) {
    meta_[key] = std::move(value);
}

Variant Node::get_meta(const std::string& key, Variant fallback) const {
    auto it = meta_.find(key);
    return it == meta_.end() ? fallback : it->second;
}

bool Node::has_meta(const std::string& key) const {
    return meta_.count(key) != 0;
}

void Node::remove_meta(const std::string& key) {
    meta_.erase(key);
}

bool Node::can_process() const {
    if (!tree_) return false;
    if (!tree_->is_paused()) return true;
    // The nearest mode that is not Inherit decides, so a Pausable node under an Always parent
    // stays paused. Inherit all the way up means paused.
    for (const Node* n = this; n; n = n->parent_) {
        if (n->process_mode_ == ProcessMode::Always) return true;
        if (n->process_mode_ == ProcessMode::Pausable) return false;
    }
    return false;
}

void Node::set_process_input(bool enabled) {
    if (enabled == (input_stamp_ != 0)) return;
    // The stamp is both the switch and the place in the order, so turning input off and on again
    // takes a new place. Outside the tree only the stamp changes; `propagate_enter` tells the
    // dispatcher later.
    input_stamp_ = enabled ? InputDispatcher::next_registration() : 0;
    if (tree_) tree_->input().refresh(this);
}

void Node::set_process_unhandled_input(bool enabled) {
    if (enabled == unhandled_input_) return;
    unhandled_input_ = enabled;
    if (tree_) tree_->input().refresh(this);
}

void Node::call_deferred(std::function<void()> fn) {
    if (tree_) {
        tree_->call_deferred(*this, std::move(fn));
    } else {
        SceneTree::defer_outside_tree(*this, std::move(fn));
    }
}

void Node::queue_free() {
    if (queued_free_) return;
    // Set before detaching, so an exit handler that calls this again returns at once.
    queued_free_ = true;
    // Its coroutines stop now; their frames go with the node at the end of the frame.
    if (tasks_) tasks_->halt();
    if (!parent_) return;
    // Kept aside because the exit pass clears `tree_`.
    SceneTree* tree = tree_;
    std::unique_ptr<Node> self = parent_->remove_child(this);
    if (!self) return;
    if (tree) {
        tree->free_at_frame_end(std::move(self));
    } else {
        SceneTree::free_outside_tree(std::move(self));
    }
}

void Node::start(Task<void> task) {
    tasks().start(std::move(task));
}

TaskScope& Node::tasks() {
    if (!tasks_) tasks_ = std::make_unique<TaskScope>();
    return *tasks_;
}

std::shared_ptr<Tween> Node::create_tween() {
    if (tree_) return tree_->create_tween(this);
    return std::make_shared<Tween>(ref(), true);
}

std::shared_ptr<SceneTimer> Node::create_timer(double seconds) {
    if (tree_) return tree_->create_timer(seconds, this, false);
    return std::make_shared<SceneTimer>(seconds, ref(), true, false);
}

// The search starts at the node itself, so a layer reports its own level.
int Node::canvas_layer_level() const {
    for (const Node* n = this; n; n = n->parent_)
        if (const CanvasLayer* layer = n->as_canvas_layer()) return layer->level();
    return 0;
}

void Node::propagate_enter(SceneTree* tree) {
    // Tree and stamp are set before any handler runs. A child added by a handler therefore enters
    // through `add_child`, and the check in the loop below keeps it from entering twice.
    tree_ = tree;
    enter_stamp_ = tree->next_stamp();
    if (input_stamp_ != 0 || unhandled_input_) tree->input().refresh(this);
    on_enter_tree();
    tree_entered.emit();
    if (parent_) parent_->child_entered_tree.emit(this);
    if (tree_ == tree) tree->node_added.emit(this);
    // Index loop: handlers may add children, which then enter on their own.
    for (size_t i = 0; i < children_.size() && tree_ == tree; ++i) {
        Node* c = children_[i].get();
        if (c->tree_ != tree) c->propagate_enter(tree);
    }
}

void Node::propagate_ready() {
    // Goes through the children even when this node was ready before, so that children new since
    // then get their `on_ready` when it enters a tree again.
    for (size_t i = 0; i < children_.size() && tree_; ++i) children_[i]->propagate_ready();
    if (!tree_ || ready_done_) return;
    ready_done_ = true;
    on_ready();
    ready.emit();
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;) {
        // Handlers may have removed several children, leaving this index past the end.
        if (i >= children_.size()) continue;
        if (children_[i]->tree_) children_[i]->propagate_exit();
    }
    SceneTree* tree = tree_;
    if (!tree) return;
    tree->node_removed.emit(this);
    tree_exiting.emit();
    on_exit_tree();
    if (parent_) parent_->child_exiting_tree.emit(this);
    // Must come before `tree_` is cleared; `tree_exited` then finds the node outside the tree.
    tree->input().forget(this);
    tree_ = nullptr;
    tree_exited.emit();
}

void Node::set_tree_root(SceneTree* tree) {
    propagate_enter(tree);
    propagate_ready();
}

}  // namespace engine
