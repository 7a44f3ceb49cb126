/*
 * Runs each frame as a fixed row of stages over one node hierarchy, from input and processing to
 * frees and drawing. Handlers put events, deferred calls, a screen change or detached nodes into
 * queues that a later stage or the next frame takes up, so a node detached early in a frame stays
 * allocated until the frees. Stages that call handlers work on copies or by index, because the
 * lists may change under them. Work from nodes outside any tree goes to queues shared by all
 * trees, emptied by whichever tree reaches that stage next.
 */
#include "engine/scene/scene_tree.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/canvas_collector.hpp"
#include "engine/scene/scene_timer.hpp"
#include "engine/scene/scheduler.hpp"
#include "engine/scene/tween.hpp"

namespace engine {

namespace {

// `owners[i]` guards `calls[i]`: the two are filled and cleared together.
struct OutsideQueues {
    std::vector<std::weak_ptr<void>> owners;
    std::vector<std::function<void()>> calls;
    std::vector<std::unique_ptr<Node>> frees;
};

OutsideQueues& outside() {
    static OutsideQueues q;
    return q;
}

// Visits a parent before its children and siblings in order; group queries, layer lists and
// processing take their order from this.
void collect(Node* n, const std::function<void(Node*)>& fn) {
    fn(n);
    for (int i = 0; i < n->child_count(); ++i) collect(n->child(i), fn);
}

}  // namespace

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")), input_(*this) {
    root_->set_tree_root(this);
}

SceneTree::~SceneTree() {
    // A screen still waiting was never added, so it goes without exit notifications.
    pending_.reset();
    // Exit notifications run while the tree is still whole.
    if (root_->is_inside_tree()) root_->propagate_exit();
    root_.reset();
    frees_.clear();
    deferred_.clear();
    tweens_.clear();
    timers_.clear();
}

// The root counts too, so a tree with nothing added gives 1.
int SceneTree::node_count() const {
    int n = 0;
    collect(root_.get(), [&](Node*) { ++n; });
    return n;
}

CanvasLayer* SceneTree::layer(int level) {
    auto it = layers_.find(level);
    if (it != layers_.end()) {
        auto* l = it->second.get_as<CanvasLayer>();
        // A cached layer that was freed or taken out of this tree is replaced by a new one. The
        // cache only knows layers made here, so one added by hand at the same level is not found.
        if (l && l->tree() == this) return l;
    }
    auto* l = root_->make_child<CanvasLayer>(level, "Layer" + std::to_string(level));
    layers_[level] = l->ref();
    return l;
}

std::vector<CanvasLayer*> SceneTree::canvas_layers() const {
    std::vector<CanvasLayer*> out;
    collect(root_.get(), [&](Node* n) {
        if (CanvasLayer* l = n->as_canvas_layer()) out.push_back(l);
    });
    // Stable, so layers of equal level keep their tree order.
    std::stable_sort(out.begin(), out.end(), [](const CanvasLayer* a, const CanvasLayer* b) {
        return a->level() < b->level();
    });
    return out;
}

void SceneTree::register_screen(std::string path, ScreenFactory factory) {
    factories_[std::move(path)] = std::move(factory);
}

bool SceneTree::has_screen(std::string_view path) const {
    return factories_.find(path) != factories_.end();
}

bool SceneTree::change_screen(std::string_view path) {
    if (!has_screen(path)) {
        log_warning("Scene", "unknown screen: {}", path);
        return false;
    }
    // Only notes the request; the factory runs in `apply_screen_change`. A second request before
    // then replaces the first.
    pending_ = PendingScreen{nullptr, std::string(path)};
    return true;
}

// The path need not be registered, but `reload_current_screen` works only if it is. A null screen
// leaves an earlier request in place.
void SceneTree::change_screen_to(std::unique_ptr<Node> screen, std::string path) {
    if (!screen) return;
    pending_ = PendingScreen{std::move(screen), std::move(path)};
}

bool SceneTree::reload_current_screen() {
    if (current_path_.empty() || !has_screen(current_path_)) return false;
    return change_screen(current_path_);
}

void SceneTree::apply_screen_change() {
    if (!pending_) return;
    PendingScreen next = std::move(*pending_);
    // Cleared before any handler or factory runs, so a change they ask for is kept for the next
    // frame.
    pending_.reset();
    if (!next.screen) {
        auto it = factories_.find(next.path);
        if (it != factories_.end() && it->second) next.screen = it->second();
        // When nothing was built, the current screen stays as it is.
        if (!next.screen) {
            log_warning("Scene", "screen factory built nothing: {}", next.path);
            return;
        }
    }
    if (Node* old = current_.get()) {
        if (old->parent()) {
            // The old screen's exit handlers run before the new one enters. It is destroyed in
            // `run_frees`, later in the same frame.
            if (auto owned = old->parent()->remove_child(old)) free_at_frame_end(std::move(owned));
        }
    }
    Node* added = root_->add_child(std::move(next.screen));
    // `add_child` may refuse the screen; there is then no current one and listeners receive null.
    current_ = added ? added->ref() : NodeRef{};
    current_path_ = std::move(next.path);
    screen_changed.emit(added);
}

std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) const {
    std::vector<Node*> out;
    collect(root_.get(), [&](Node* n) {
        if (n->is_in_group(group)) out.push_back(n);
    });
    return out;
}

Node* SceneTree::first_node_in_group(std::string_view group) const {
    auto all = nodes_in_group(group);
    return all.empty() ? nullptr : all.front();
}

std::shared_ptr<Tween> SceneTree::create_tween(const Node* bound) {
    auto t = bound ? std::make_shared<Tween>(bound->ref(), true)
                   : std::make_shared<Tween>(NodeRef{}, false);
    tweens_.push_back(t);
    return t;
}

std::shared_ptr<SceneTimer> SceneTree::create_timer(double seconds, const Node* bound,
                                                    bool process_always) {
    auto t = bound ? std::make_shared<SceneTimer>(seconds, bound->ref(), true, process_always)
                   : std::make_shared<SceneTimer>(seconds, NodeRef{}, false, process_always);
    timers_.push_back(t);
    return t;
}

void SceneTree::call_deferred(std::function<void()> fn) {
    if (fn) deferred_.push_back(Deferred{{}, false, std::move(fn)});
}

// The call is dropped if the owner is destroyed before its turn. A node merely queued for freeing
// still exists when `run_deferred` comes, so its call does run.
void SceneTree::call_deferred(const Trackable& owner, std::function<void()> fn) {
    if (fn) deferred_.push_back(Deferred{owner.life_token(), true, std::move(fn)});
}

void SceneTree::defer_outside_tree(const Trackable& owner, std::function<void()> fn) {
    if (!fn) return;
    outside().owners.push_back(owner.life_token());
    outside().calls.push_back(std::move(fn));
}

void SceneTree::free_outside_tree(std::unique_ptr<Node> node) {
    if (node) outside().frees.push_back(std::move(node));
}

void SceneTree::free_at_frame_end(std::unique_ptr<Node> node) {
    if (node) frees_.push_back(std::move(node));
}

// The order matters: a screen change asked for in a deferred call is applied in the same frame,
// and drawing comes last, so the new screen is already in that frame's picture.
void SceneTree::frame(double dt) {
    in_frame_ = true;
    ++frame_count_;
    frame_dt_ = dt;
    Scheduler::main().begin_frame();
    frame_started.emit();
    run_input();
    run_process(dt);
    Scheduler::main().resume_ready();
    run_tweens(dt);
    run_timers(dt);
    run_deferred();
    apply_screen_change();
    run_frees();
    if (draw_hook_) draw_hook_(*this);
    in_frame_ = false;
}

void SceneTree::run_input() {
    // Events pushed by handlers wait for the next frame.
    size_t n = input_queue_.size();
    for (size_t i = 0; i < n && !input_queue_.empty(); ++i) {
        // Taken out of the queue before dispatch, since handlers may push more events.
        InputEvent ev = std::move(input_queue_.front());
        input_queue_.pop_front();
        input_.dispatch(ev);
    }
}

void SceneTree::run_process(double dt) {
    // Gathered before any node runs, so nodes added during this stage wait for the next frame.
    // Refs are kept because an earlier node may destroy a later one.
    std::vector<NodeRef> list;
    collect(root_.get(), [&](Node* n) {
        if (n->is_processing()) list.push_back(n->ref());
    });
    for (auto& r : list) {
        Node* n = r.get();
        // Checked again just before each call: an earlier `on_process` may have detached or
        // disabled this node, or paused the tree.
        if (!n || n->tree() != this || !n->is_processing() || n->is_queued_for_deletion() ||
            !n->can_process())
            continue;
        n->on_process(dt);
    }
}

void SceneTree::run_tweens(double dt) {
    // Callbacks may make new tweens: those start next frame.
    auto list = tweens_;
    for (auto& t : list) {
        if (!t->is_running()) continue;
        if (t->target_gone()) {
            t->kill();
            continue;
        }
        Node* target = t->target();
        bool can = target ? target->can_process() : !paused_;
        if (can) t->step(dt);
    }
    // Works on the live list, not the copy, so tweens made by callbacks are kept.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->is_running(); });
}

void SceneTree::run_timers(double dt) {
    auto list = timers_;
    for (auto& t : list) {
        if (t->is_stopped() || t->has_fired()) continue;
        if (t->target_gone()) {
            t->stop();
            continue;
        }
        // The target exists here, as `target_gone` was false. `process_always` counts only for
        // unbound timers; a bound one follows its node.
        bool can = t->is_bound() ? t->target()->can_process() : (!paused_ || t->process_always());
        if (can) t->step(dt);
    }
    std::erase_if(timers_, [](const std::shared_ptr<SceneTimer>& t) {
        return t->is_stopped() || t->has_fired();
    });
}

void SceneTree::run_deferred() {
    // Calls deferred by a deferred call run in the same stage, after it.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out first, because the call may append to `deferred_` and make it reallocate. The
        // size is read again each round: if the first of two calls defers a third, the loop goes
        // on to three.
        Deferred d = std::move(deferred_[i]);
        if (d.has_owner && d.owner.expired()) continue;
        d.fn();
    }
    deferred_.clear();
    auto& q = outside();
    for (size_t i = 0; i < q.calls.size(); ++i) {
        if (q.owners[i].expired()) continue;
        auto fn = std::move(q.calls[i]);
        fn();
    }
    q.calls.clear();
    q.owners.clear();
}

void SceneTree::run_frees() {
    // Destructors may queue more frees: keep going until none is left.
    while (!frees_.empty() || !outside().frees.empty()) {
        // The queues are emptied before anything is destroyed, so destructors append to empty
        // lists and not to the batch being cleared; the next round takes what they added.
        auto batch = std::move(frees_);
        frees_.clear();
        for (auto& f : outside().frees) batch.push_back(std::move(f));
        outside().frees.clear();
        batch.clear();
    }
}

void SceneTree::draw(RenderBackend& backend) {
    CanvasCollector::draw(*this, backend);
}

std::vector<CanvasDraw> SceneTree::draw_order() {
    return CanvasCollector::collect(*this);
}

}  // namespace engine
