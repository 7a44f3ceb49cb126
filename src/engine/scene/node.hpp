#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"

namespace engine {

class CanvasItem;
class CanvasLayer;
class SceneTree;
class TaskScope;
class Tween;
class SceneTimer;

// Whether a node runs while the tree is paused. Inherit follows the parent (the
// root counts as Pausable).
enum class ProcessMode : uint8_t { Inherit, Pausable, Always };

// A node of the scene tree. The parent owns its children. Subclasses react to
// the tree through the `on_*` virtual methods; others listen to the signals.
//
// Orders: entering the tree runs `on_enter_tree` parent first; `on_ready` runs
// children first, once in the node's life; leaving runs `on_exit_tree`
// children first.
class Node : public Trackable {
  public:
    explicit Node(std::string name = {});
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Identity.
    const std::string& name() const { return name_; }
    void set_name(std::string name);
    NodeRef ref() const { return NodeRef(this); }

    // Children. add_child returns the added node. A null child, one that
    // already has an owner (left alone) or an ancestor of this node (freed at
    // the end of the frame) is refused: null is returned.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T>
    T* add(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child(std::move(child)));
    }
    template <class T, class... A>
    T* make_child(A&&... args) {
        return add(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Detaches `child` (exit notifications run at once) and hands it back;
    // null when it is not a child of this node.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves a child to `index` among its siblings (clamped; -1 = last).
    void move_child(Node* child, int index);
    Node* parent() const { return parent_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;
    std::vector<Node*> children() const;
    int index_in_parent() const;
    bool is_ancestor_of(const Node* other) const;

    // Direct child by name, or any descendant with `recursive`.
    Node* find_child(std::string_view name, bool recursive = false) const;
    // A path of names relative to this node: "a/b/c"; ".." is the parent; a
    // leading "/" starts from the root of the tree this node is in.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }

    // The tree.
    bool is_inside_tree() const { return tree_ != nullptr; }
    SceneTree* tree() const { return tree_; }
    bool is_ready() const { return ready_done_; }

    // Groups (a node may be in groups while outside the tree; the tree's group
    // queries only see nodes inside it).
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(std::string_view group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // Metadata.
    void set_meta(const std::string& key, Variant value);
    Variant get_meta(const std::string& key, Variant fallback = {}) const;
    bool has_meta(const std::string& key) const;
    void remove_meta(const std::string& key);

    // Per-frame work: `on_process(dt)` runs every frame while enabled, in tree
    // order (parents before children, siblings in order).
    void set_process(bool enabled) { process_ = enabled; }
    bool is_processing() const { return process_; }
    void set_process_mode(ProcessMode mode) { process_mode_ = mode; }
    ProcessMode process_mode() const { return process_mode_; }
    // False while the tree is paused unless the node (or the ancestor it
    // inherits from) is Always; false outside the tree.
    bool can_process() const;

    // Input. The early pass calls `on_input` on the nodes registered with
    // set_process_input, in the order they registered; the late pass calls
    // `on_unhandled_input` on enabled nodes from the topmost drawing layer
    // and the most recently added node down. Returning true consumes.
    void set_process_input(bool enabled);
    bool is_processing_input() const { return input_stamp_ != 0; }
    void set_process_unhandled_input(bool enabled);
    bool is_processing_unhandled_input() const { return unhandled_input_; }

    // Runs `fn` at the end of this frame, unless the node is freed first.
    void call_deferred(std::function<void()> fn);
    // Detaches the node at once (exit notifications run now), stops its
    // coroutines and frees it at the end of the frame (a node outside any
    // tree: at the end of the next frame of a tree). A node that has no
    // parent belongs to whoever holds it: it is only marked.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    // Coroutines owned by this node: destroyed with it, never resumed after.
    // One that frees its own owner keeps running up to its next wait, then ends.
    void start(Task<void> task);
    TaskScope& tasks();

    // Tweens and timers bound to this node (stopped when it goes). Outside
    // the tree they are made but never run.
    std::shared_ptr<Tween> create_tween();
    std::shared_ptr<SceneTimer> create_timer(double seconds);

    // Nearest ancestor drawing layer's level (0 when none): decides the order
    // of drawing and of the late input pass.
    int canvas_layer_level() const;

    // The node as a drawing item or layer, else null: the drawing asks it of
    // every node every frame, where a failed cast costs a walk of class names.
    CanvasItem* as_canvas_item() { return as_item_; }
    const CanvasItem* as_canvas_item() const { return as_item_; }
    CanvasLayer* as_canvas_layer() { return as_layer_; }
    const CanvasLayer* as_canvas_layer() const { return as_layer_; }
    // Order in which the node joined a tree: later nodes get larger numbers.
    uint64_t tree_order_stamp() const { return enter_stamp_; }

    // Signals.
    Signal<> tree_entered;  // after on_enter_tree
    Signal<> ready;         // after on_ready
    Signal<> tree_exiting;  // before on_exit_tree
    Signal<> tree_exited;   // after the node has left the tree
    Signal<Node*> child_entered_tree;
    Signal<Node*> child_exiting_tree;
    Signal<> renamed;

  protected:
    virtual void on_enter_tree() {}
    virtual void on_ready() {}
    virtual void on_exit_tree() {}
    virtual void on_process(double /*dt*/) {}
    virtual bool on_input(const InputEvent& /*ev*/) { return false; }
    virtual bool on_unhandled_input(const InputEvent& /*ev*/) { return false; }

  private:
    friend class SceneTree;
    friend class InputDispatcher;
    friend class CanvasItem;
    friend class CanvasLayer;

    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void set_tree_root(SceneTree* tree);

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    SceneTree* tree_ = nullptr;
    CanvasItem* as_item_ = nullptr;    // set by CanvasItem
    CanvasLayer* as_layer_ = nullptr;  // set by CanvasLayer
    std::vector<std::string> groups_;
    std::map<std::string, Variant, std::less<>> meta_;
    std::unique_ptr<TaskScope> tasks_;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    uint64_t enter_stamp_ = 0;
    uint64_t input_stamp_ = 0;  // registration order in the early pass; 0 = off
    bool process_ = false;
    bool unhandled_input_ = false;
    bool ready_done_ = false;
    bool queued_free_ = false;
};

}  // namespace engine
