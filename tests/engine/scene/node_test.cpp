/*
 * Checks the life of a node in a SceneTree: hook order, lookups by path, deletion, pausing and
 * deferred calls. Adding and removing run the enter, ready and exit hooks inside the call itself,
 * while queue_free and call_deferred wait for the end of the frame, which a test reaches with
 * tree.step. Probe writes its hooks to a log owned by the test, so the log is declared before the
 * tree and destroyed after it.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

// Records its hooks into a shared journal.
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>* log) : Node(std::move(name)), _log(log) {}
    void _enter_tree() override { _log->push_back("enter " + name()); }
    void _ready() override { _log->push_back("ready " + name()); }
    void _exit_tree() override { _log->push_back("exit " + name()); }
    void _process(double) override { ++processed; }
    int processed = 0;

private:
    // Not owned. It must outlive the node, because _exit_tree still writes to it.
    std::vector<std::string>* _log;
};

TEST(Node, HooksRunAtOnceOnAddInTreeOrder) {
    std::vector<std::string> log;  // outlives the tree, whose teardown runs exit hooks
    SceneTree tree;
    auto a = std::make_unique<Probe>("A", &log);
    a->make_child<Probe>("B", &log);
    a->make_child<Probe>("C", &log);
    EXPECT_TRUE(log.empty());  // outside the tree nothing runs
    // The move leaves a empty, so the test goes on with the returned pointer.
    Probe* pa = tree.root()->add_child(std::move(a));
    // Enter runs parent first and ready runs children first, so B and C are ready before A's own
    // _ready.
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter A", "enter B", "enter C", "ready B", "ready C", "ready A"}));
    log.clear();
    // Removal hands ownership back: the node lives on outside the tree and can be added again.
    auto owned = tree.root()->remove_child(pa);
    EXPECT_EQ(log, (std::vector<std::string>{"exit C", "exit B", "exit A"}));
    EXPECT_FALSE(owned->is_inside_tree());
    log.clear();
    tree.root()->add_child(std::move(owned));
    // Ready runs once in a node's life.
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C"}));
}

// A node whose ready replaces itself, like a screen calling goto from build.
class SelfReplacing : public Node {
public:
    using Node::Node;
    void _ready() override {
        // This only marks the node, so parent() on the next line still works. The sibling is then
        // added while the parent's make_child call for this very node has not yet returned, so the
        // child list changes in the middle of an add.
        queue_free();
        parent()->make_child<Node>("Replacement");
    }
};

TEST(Node, ReadyMayAddSiblingsReentrantly) {
    SceneTree tree;
    tree.root()->make_child<SelfReplacing>("Screen");
    // Both are present until the step below carries out the queued deletion.
    EXPECT_NE(tree.root()->get_node("Screen"), nullptr);
    EXPECT_NE(tree.root()->get_node("Replacement"), nullptr);
    tree.step(1.0 / 60);
    EXPECT_EQ(tree.root()->get_node("Screen"), nullptr);
    EXPECT_NE(tree.root()->get_node("Replacement"), nullptr);
}

TEST(Node, PathsAndLookups) {
    SceneTree tree;
    Node* main = tree.root()->make_child<Node>("Main");
    Node* home = main->make_child<Node>("Home");
    Node* bar = home->make_child<Node>("TopBar");
    EXPECT_EQ(bar->path(), "/root/Main/Home/TopBar");
    EXPECT_EQ(bar->get_node("/root/Main"), main);
    EXPECT_EQ(main->get_node("Home/TopBar"), bar);
    // One step up from TopBar is Home, two are Main.
    EXPECT_EQ(bar->get_node("../.."), main);
    EXPECT_EQ(bar->get_node("/root/Nope"), nullptr);
    // The first part of an absolute path has to match the root's name, so this fails although a
    // Main exists.
    EXPECT_EQ(bar->get_node("/other/Main"), nullptr);
    EXPECT_EQ(tree.root()->find_child("TopBar"), bar);
    // With false only direct children are searched, and TopBar sits three levels down.
    EXPECT_EQ(tree.root()->find_child("TopBar", false), nullptr);
    EXPECT_TRUE(main->is_ancestor_of(bar));
    EXPECT_FALSE(bar->is_ancestor_of(main));
}

TEST(Node, QueuedFreeStaysValidUntilFrameEnd) {
    std::vector<std::string> log;  // outlives the tree, whose teardown runs exit hooks
    SceneTree tree;
    Probe* p = tree.root()->make_child<Probe>("P", &log);
    p->make_child<Probe>("Child", &log);
    NodeRef<Probe> ref(p);
    p->queue_free();
    p->queue_free();  // twice is harmless
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->is_queued_for_deletion());
    EXPECT_EQ(ref->name(), "P");
    tree.step(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(tree.root()->child_count(), 0u);
    // The child leaves before its parent, so P's exit is the last entry.
    EXPECT_EQ(log.back(), "exit P");
}

// Frees itself in the middle of the frame; its step must finish normally.
class FreesInProcess : public Node {
public:
    using Node::Node;
    void _process(double) override {
        queue_free();
        steps_after_free = name().size();  // still readable
    }
    size_t steps_after_free = 0;
};

TEST(Node, FreeDuringOwnProcessFinishesTheStep) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* n = tree.root()->make_child<FreesInProcess>("Self");
    auto* after = tree.root()->make_child<Probe>("After", &log);
    // n is deleted during the step, so only this reference may be asked afterwards.
    NodeRef<Node> r(n);
    tree.step(0.016);
    EXPECT_FALSE(r);
    EXPECT_EQ(after->processed, 1);  // siblings after it still ran this frame
}

TEST(Node, ProcessModesUnderPause) {
    std::vector<std::string> log;  // outlives the tree, whose teardown runs exit hooks
    SceneTree tree;
    auto* pausable = tree.root()->make_child<Probe>("Pausable", &log);
    auto* always = tree.root()->make_child<Node>("Fx");
    always->set_process_mode(ProcessMode::Always);
    // Spark sets no mode and takes Always from Fx, while Stopped sets Pausable itself, which
    // overrides the parent.
    auto* inherits = always->make_child<Probe>("Spark", &log);
    auto* forced = always->make_child<Probe>("Stopped", &log);
    forced->set_process_mode(ProcessMode::Pausable);
    tree.set_paused(true);
    tree.step(0.016);
    EXPECT_EQ(pausable->processed, 0);
    EXPECT_EQ(inherits->processed, 1);
    EXPECT_EQ(forced->processed, 0);
    tree.set_paused(false);
    tree.step(0.016);
    EXPECT_EQ(pausable->processed, 1);
    EXPECT_EQ(forced->processed, 1);
}

TEST(Node, MoveChildReorders) {
    SceneTree tree;
    Node* a = tree.root()->make_child<Node>("a");
    tree.root()->make_child<Node>("b");
    Node* c = tree.root()->make_child<Node>("c");
    tree.root()->move_child(c, 0);
    EXPECT_EQ(tree.root()->child(0), c);
    // An index past the end is clamped: the order c, a, b becomes c, b, a.
    tree.root()->move_child(a, 99);
    EXPECT_EQ(tree.root()->child(2), a);
    EXPECT_EQ(a->index_in_parent(), 2);
}

TEST(Node, DeferredCallsRunAtFrameEndUnlessOwnerGone) {
    SceneTree tree;
    Node* keep = tree.root()->make_child<Node>("keep");
    Node* gone = tree.root()->make_child<Node>("gone");
    std::vector<int> ran;
    keep->call_deferred([&] {
        ran.push_back(1);
        keep->call_deferred([&] { ran.push_back(3); });  // queued during the flush: same frame
    });
    gone->call_deferred([&] { ran.push_back(2); });
    // Resetting the returned pointer destroys the node at once, and its pending call is dropped
    // with it.
    tree.root()->remove_child(gone).reset();
    EXPECT_TRUE(ran.empty());
    tree.step(0.016);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace vt
