#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/input/input_dispatcher.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/canvas_draw.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/node.hpp"

namespace engine {

class Tween;
class SceneTimer;
class RenderBackend;

// The running tree: a root node, persistent drawing layers, the current screen
// and the frame loop. One frame (`frame(dt)`) runs, in order:
//   1. `frame_started`, then the queued input events (three-pass dispatch);
//   2. `on_process(dt)` of every processing node, in tree order;
//   3. coroutines whose wait is over;
//   4. tweens and timers;
//   5. deferred calls;
//   6. a pending screen change;
//   7. frees queued during the frame;
//   8. drawing: the hook set by the drawing side replays `draw_order()`,
//      which first records the canvas items that asked for a redraw.
// The frame time is given by the caller: the application measures it on the
// monotonic clock, tests pass fixed steps.
class SceneTree {
  public:
    using ScreenFactory = std::function<std::unique_ptr<Node>()>;
    using DrawHook = std::function<void(SceneTree&)>;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return root_.get(); }
    int node_count() const;

    // The persistent drawing layer of `level`, made on first use as a child of
    // the root; it survives screen changes.
    CanvasLayer* layer(int level);
    // Every drawing layer inside the tree (persistent or a screen's own),
    // lowest level first, equal levels in tree order.
    std::vector<CanvasLayer*> canvas_layers() const;

    // Screens, by path. A change is applied at the end of the frame it was
    // asked in; asking again in the same frame replaces the pending one, so
    // only one change happens. An unknown path is refused (false).
    void register_screen(std::string path, ScreenFactory factory);
    bool has_screen(std::string_view path) const;
    bool change_screen(std::string_view path);
    void change_screen_to(std::unique_ptr<Node> screen, std::string path = {});
    // Builds the current screen again from its factory (false without one).
    bool reload_current_screen();
    Node* current_screen() const { return current_.get(); }
    // A screen asked for by path is built from its factory when the change is
    // applied; a factory that builds nothing leaves the current screen.
    const std::string& current_screen_path() const { return current_path_; }
    bool has_pending_screen_change() const { return pending_.has_value(); }

    // Pausing stops `on_process` of pausable nodes, their tweens and timers,
    // and their late-pass input.
    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }

    // Groups: members inside the tree, in tree order.
    std::vector<Node*> nodes_in_group(std::string_view group) const;
    Node* first_node_in_group(std::string_view group) const;
    // Calls `fn` on every member that implements `I`; members freed or removed
    // by an earlier call are skipped.
    template <class I, class F>
    void call_group(std::string_view group, F&& fn) {
        std::vector<NodeRef> members;
        for (Node* n : nodes_in_group(group)) members.push_back(n->ref());
        for (auto& r : members) {
            Node* n = r.get();
            if (!n || n->tree() != this) continue;
            if (auto* target = dynamic_cast<I*>(n)) fn(*target);
        }
    }

    // Tweens and one-shot timers; bound ones stop when their node goes and
    // wait while it cannot process. Unbound timers run even while paused
    // when `process_always`.
    std::shared_ptr<Tween> create_tween(const Node* bound = nullptr);
    std::shared_ptr<SceneTimer> create_timer(double seconds, const Node* bound = nullptr,
                                             bool process_always = true);

    // Runs `fn` at the end of the frame; with an owner, only if it still exists.
    void call_deferred(std::function<void()> fn);
    void call_deferred(const Trackable& owner, std::function<void()> fn);

    // Input: `push_input` queues an event for the next frame's input stage;
    // `dispatch_input` runs the passes at once.
    InputDispatcher& input() { return input_; }
    void push_input(InputEvent ev) { input_queue_.push_back(std::move(ev)); }
    InputPass dispatch_input(const InputEvent& ev) { return input_.dispatch(ev); }

    void frame(double dt);
    // Visible canvas items in drawing order (lowest layer first; within a
    // layer by z index, then tree order with y-sorted containers sorted by y).
    std::vector<CanvasDraw> draw_order();
    // Replays `draw_order()` on a renderer (what a draw hook usually does).
    void draw(RenderBackend& backend);
    void set_draw_hook(DrawHook hook) { draw_hook_ = std::move(hook); }
    uint64_t frame_count() const { return frame_count_; }
    double frame_dt() const { return frame_dt_; }
    bool in_frame() const { return in_frame_; }

    // State that a higher layer keeps per tree (the user interface's focus,
    // hover and pointer capture): made on first use, destroyed with the tree.
    template <class T>
    T& attachment() {
        auto& slot = attachments_[typeid(T).name()];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

    // Next order stamp of a node joining the tree.
    uint64_t next_stamp() { return ++stamp_; }

    Signal<> frame_started;
    // Every node of an attached subtree, parent first, after its enter.
    Signal<Node*> node_added;
    // Every node of a detached subtree, before its exit.
    Signal<Node*> node_removed;
    Signal<Node*> screen_changed;

    // Queues for nodes that are in no tree: the next frame of any tree runs
    // them (a node still being built may defer work or be freed).
    static void defer_outside_tree(const Trackable& owner, std::function<void()> fn);
    static void free_outside_tree(std::unique_ptr<Node> node);

  private:
    friend class Node;

    struct Deferred {
        std::weak_ptr<void> owner;
        bool has_owner = false;
        std::function<void()> fn;
    };
    struct PendingScreen {
        std::unique_ptr<Node> screen;
        std::string path;
    };

    void free_at_frame_end(std::unique_ptr<Node> node);
    void run_input();
    void run_process(double dt);
    void run_tweens(double dt);
    void run_timers(double dt);
    void run_deferred();
    void apply_screen_change();
    void run_frees();

    std::unique_ptr<Node> root_;
    InputDispatcher input_;
    std::deque<InputEvent> input_queue_;
    std::map<std::string, ScreenFactory, std::less<>> factories_;
    NodeRef current_;
    std::string current_path_;
    std::optional<PendingScreen> pending_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<SceneTimer>> timers_;
    std::vector<Deferred> deferred_;
    std::vector<std::unique_ptr<Node>> frees_;
    std::map<int, NodeRef> layers_;
    DrawHook draw_hook_;
    std::map<std::string, std::shared_ptr<void>, std::less<>> attachments_;
    uint64_t frame_count_ = 0;
    uint64_t stamp_ = 0;
    double frame_dt_ = 0.0;
    bool paused_ = false;
    bool in_frame_ = false;
};

}  // namespace engine
