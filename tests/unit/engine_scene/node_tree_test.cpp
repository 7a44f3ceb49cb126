/*
 * Checks the life of nodes in a SceneTree: entering, getting ready, processing, leaving and being
 * freed. LoggingNode writes each callback to a log owned by the test, and make_abc() builds the
 * same four-node subtree for most tests, so the order of calls can be compared as a list. Much of
 * it rests on the frame: h.step() runs one, and queued frees and deferred calls take effect at its
 * end. NodeRef is used to see whether a node still exists without keeping it alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "support/scene_harness.hpp"

using namespace engine;
using testing_support::SceneHarness;
using testing_support::SignalSpy;

namespace {

// Writes every notification it gets into a shared log.
class LoggingNode : public Node {
  public:
    // The log is borrowed and is written to as late as on_exit_tree(), so it has to outlive the
    // node.
    LoggingNode(std::string name, std::vector<std::string>* log)
        : Node(std::move(name)), log_(log) {}
    std::vector<double> processed;

  protected:
    void on_enter_tree() override { log_->push_back("enter " + name()); }
    void on_ready() override { log_->push_back("ready " + name()); }
    void on_exit_tree() override { log_->push_back("exit " + name()); }
    void on_process(double dt) override {
        processed.push_back(dt);
        log_->push_back("process " + name());
    }

  private:
    std::vector<std::string>* log_;
};

// Builds a with children b and d, and c under b. The subtree is not in a tree yet, so nothing is
// logged until the caller adds it.
std::unique_ptr<LoggingNode> make_abc(std::vector<std::string>* log) {
    auto a = std::make_unique<LoggingNode>("a", log);
    auto* b = a->make_child<LoggingNode>("b", log);
    b->make_child<LoggingNode>("c", log);
    a->make_child<LoggingNode>("d", log);
    return a;
}

}  // namespace

TEST(NodeTree, EnterReadyExitOrders) {
    std::vector<std::string> log;  // outlives the tree: exits are logged at teardown
    SceneHarness h;
    Node* a = h.root()->add_child(make_abc(&log));
    // Enter goes parent first, ready goes children first, so a node can count on its whole subtree
    // being ready in its own on_ready().
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c", "enter d", "ready c",
                                             "ready b", "ready d", "ready a"}));
    log.clear();
    auto detached = h.root()->remove_child(a);
    // Exit is the exact reverse of enter: a parent is still in the tree while its children leave.
    EXPECT_EQ(log, (std::vector<std::string>{"exit d", "exit c", "exit b", "exit a"}));
    // remove_child() hands the ownership back, so the subtree lives on outside the tree.
    EXPECT_FALSE(detached->is_inside_tree());
    log.clear();
    // Ready runs once in a node's life; enter runs every time.
    h.root()->add_child(std::move(detached));
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c", "enter d"}));
}

TEST(NodeTree, NodeAddedForEveryNodeOfSubtreeParentFirst) {
    std::vector<std::string> log;  // outlives the tree: exits are logged at teardown
    SceneHarness h;
    std::vector<std::string> added;
    // Connected before the subtree is added, because the signal fires during add_child().
    auto c = h.tree().node_added.connect([&](Node* n) { added.push_back(n->name()); });
    h.root()->add_child(make_abc(&log));
    EXPECT_EQ(added, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(NodeTree, RefusesBadChildren) {
    SceneHarness h;
    EXPECT_EQ(h.root()->add_child(nullptr), nullptr);
    auto* a = h.root()->make_child<Node>("a");
    auto* b = a->make_child<Node>("b");
    // Already owned by its parent: refused and left where it is.
    EXPECT_EQ(b->add_child(std::unique_ptr<Node>(a)), nullptr);
    // The refusal must also let go of the pointer without deleting it, since the root still owns
    // a.
    EXPECT_EQ(a->parent(), h.root());
    // An ancestor under its own descendant: refused.
    auto detached = h.root()->remove_child(a);
    NodeRef ra = a->ref();
    // b is inside the subtree it is handed, so freeing that subtree at once would destroy the node
    // whose add_child() is running. It is kept until the end of the frame instead.
    EXPECT_EQ(b->add_child(std::move(detached)), nullptr);
    EXPECT_TRUE(ra.alive());
    h.step();
    EXPECT_FALSE(ra.alive());
}

TEST(NodeTree, FindByNameAndPath) {
    std::vector<std::string> log;  // outlives the tree: exits are logged at teardown
    SceneHarness h;
    Node* a = h.root()->add_child(make_abc(&log));
    Node* c = a->get_node("b/c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "c");
    // Up from c to b, up to a, then down to d.
    EXPECT_EQ(c->get_node("../../d"), a->find_child("d"));
    // A leading slash starts at the root, and the root's own name is not part of the path.
    EXPECT_EQ(c->get_node("/a/d"), a->find_child("d"));
    EXPECT_EQ(a->get_node("b/zz"), nullptr);
    // Without the second argument only direct children are searched, and c is a grandchild.
    EXPECT_EQ(a->find_child("c"), nullptr);
    EXPECT_EQ(a->find_child("c", true), c);
    EXPECT_EQ(a->get_node(""), a);
}

TEST(NodeTree, MetadataAndGroups) {
    SceneHarness h;
    Node* a = h.root()->make_child<Node>("a");
    a->set_meta("hp", Variant(int64_t{7}));
    EXPECT_TRUE(a->has_meta("hp"));
    EXPECT_EQ(a->get_meta("hp").as_int(), 7);
    // The second argument is what a missing key gives back.
    EXPECT_EQ(a->get_meta("mana", Variant(int64_t{3})).as_int(), 3);
    a->remove_meta("hp");
    EXPECT_FALSE(a->has_meta("hp"));

    Node* b = h.root()->make_child<Node>("b");
    a->add_to_group("enemies");
    // Joining twice counts once: a is listed a single time below.
    a->add_to_group("enemies");
    b->add_to_group("enemies");
    EXPECT_EQ(h.tree().nodes_in_group("enemies"), (std::vector<Node*>{a, b}));
    b->remove_from_group("enemies");
    EXPECT_EQ(h.tree().first_node_in_group("enemies"), a);
    EXPECT_EQ(a->groups().size(), 1u);
}

namespace {
// Not a Node, so call_group() has to find this side of a member by its dynamic type.
struct Damageable {
    virtual ~Damageable() = default;
    virtual void hit(int amount) = 0;
};
class Target : public Node, public Damageable {
  public:
    using Node::Node;
    int taken = 0;
    // Runs inside the group call, so a test can free other members halfway through.
    std::function<void()> on_hit;
    void hit(int amount) override {
        taken += amount;
        if (on_hit) on_hit();
    }
};
}  // namespace

TEST(NodeTree, CallGroupSkipsMembersFreedByEarlierCall) {
    SceneHarness h;
    auto* t1 = h.root()->make_child<Target>("t1");
    auto* t2 = h.root()->make_child<Target>("t2");
    // In the group but not Damageable, so the call has to pass over it.
    auto* plain = h.root()->make_child<Node>("plain");
    for (Node* n : std::vector<Node*>{t1, t2, plain}) n->add_to_group("g");
    NodeRef r2 = t2->ref();
    t1->on_hit = [&] { t2->queue_free(); };
    h.tree().call_group<Damageable>("g", [](Damageable& d) { d.hit(2); });
    EXPECT_EQ(t1->taken, 2);
    ASSERT_TRUE(r2.alive());  // freed only at the end of the frame
    // t2 was still in memory when its turn came, yet it was not hit: being queued for deletion is
    // enough to be skipped.
    EXPECT_EQ(r2.get_as<Target>()->taken, 0);
    h.step();
    EXPECT_FALSE(r2.alive());
}

TEST(NodeTree, ProcessInTreeOrderSwitchableAndPausable) {
    std::vector<std::string> log;  // outlives the tree: exits are logged at teardown
    SceneHarness h;
    auto* a = static_cast<LoggingNode*>(h.root()->add_child(make_abc(&log)));
    auto* b = a->get_node_as<LoggingNode>("b");
    auto* c = a->get_node_as<LoggingNode>("b/c");
    auto* d = a->get_node_as<LoggingNode>("d");
    // Switched on in reverse, to show that the order of processing comes from the tree and not
    // from these calls.
    for (Node* n : std::vector<Node*>{d, c, b, a}) n->set_process(true);
    log.clear();
    h.step(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"process a", "process b", "process c", "process d"}));
    EXPECT_EQ(a->processed, std::vector<double>{0.25});

    // Turns off b alone; its child c goes on processing.
    b->set_process(false);
    h.tree().set_paused(true);
    c->set_process_mode(ProcessMode::Always);
    log.clear();
    h.step();
    // Only c runs in the pause. Its parent a being paused does not hold it back, as its own mode
    // says Always.
    EXPECT_EQ(log, (std::vector<std::string>{"process c"}));
    h.tree().set_paused(false);
    log.clear();
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"process a", "process c", "process d"}));
}

TEST(NodeTree, QueueFreeDetachesAtOnceFreesAtFrameEnd) {
    std::vector<std::string> log;  // outlives the tree: exits are logged at teardown
    SceneHarness h;
    Node* a = h.root()->add_child(make_abc(&log));
    Node* b = a->find_child("b");
    NodeRef rb = b->ref();
    // c is never queued itself; it is freed along with its parent b.
    NodeRef rc = b->find_child("c")->ref();
    log.clear();
    b->queue_free();
    // The exits are logged by queue_free() itself, before any frame has run.
    EXPECT_EQ(log, (std::vector<std::string>{"exit c", "exit b"}));
    EXPECT_EQ(a->find_child("b"), nullptr);
    // Detached but not yet freed, so b may still be used until the step below.
    EXPECT_TRUE(rb.alive());
    EXPECT_TRUE(b->is_queued_for_deletion());
    b->queue_free();  // twice is harmless
    h.step();
    EXPECT_FALSE(rb.alive());
    EXPECT_FALSE(rc.alive());
    EXPECT_EQ(rb.get(), nullptr);
}

TEST(NodeTree, DeferredCallsRunAtFrameEndUnlessOwnerFreed) {
    std::vector<std::string> order;
    SceneHarness h;
    auto* a = h.root()->make_child<Node>("a");
    auto* p = h.root()->make_child<Node>("p");
    p->set_process(true);
    a->call_deferred([&] {
        order.push_back("deferred a");
        // Deferred from a deferred call: same stage, after it.
        h.tree().call_deferred([&] { order.push_back("nested"); });
    });
    {
        // Never enters the tree and dies before the frame; its deferred call goes with it, so
        // "never" is not logged.
        auto gone = std::make_unique<Node>("gone");
        gone->call_deferred([&] { order.push_back("never"); });
    }
    order.push_back("before frame");
    h.step();
    // The nested call runs in the same step, not one frame later.
    EXPECT_EQ(order, (std::vector<std::string>{"before frame", "deferred a", "nested"}));
}
