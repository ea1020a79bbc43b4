/*
 * Checks who is called when a Signal is emitted while its connections change. Handlers run inside
 * emit, in connection order, and may connect, disconnect, emit again or destroy the signal. A
 * connection made with a node as receiver ends when that node is destroyed, not when it is queued.
 */
#include "engine/scene/signal.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

TEST(Signal, HandlersRunInConnectionOrderWithArguments) {
    Signal<int, std::string> sig;
    std::vector<std::string> got;
    sig.connect([&](int n, const std::string& s) { got.push_back("a" + std::to_string(n) + s); });
    sig.connect([&](int n, const std::string& s) { got.push_back("b" + std::to_string(n) + s); });
    sig.emit(1, "x");
    EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(Signal, ConnectionBreaksWhenReceiverIsFreed) {
    SceneTree tree;
    Signal<> sig;
    int calls = 0;
    Node* r = tree.root()->make_child<Node>("receiver");
    sig.connect(r, [&] { ++calls; });
    sig.emit();
    r->queue_free();
    sig.emit();  // still valid until the frame ends
    EXPECT_EQ(calls, 2);
    tree.step(0.016);
    sig.emit();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sig.connection_count(), 0u);
}

TEST(Signal, EmissionWorksOnASnapshot) {
    SceneTree tree;
    Signal<> sig;
    std::vector<std::string> got;
    Node* victim = tree.root()->make_child<Node>("victim");
    // Declared ahead of the first handler, which captures it by reference, and filled in below
    // before anything is emitted.
    Connection second;
    sig.connect([&] {
        got.push_back("first");
        // Connect a new handler, drop the next one and free a receiver, all mid-emission.
        sig.connect([&] { got.push_back("late"); });
        sig.disconnect(second);
        tree.root()->remove_child(victim).reset();
    });
    second = sig.connect([&] { got.push_back("second"); });
    sig.connect(victim, [&] { got.push_back("victim"); });
    sig.connect([&] { got.push_back("last"); });
    sig.emit();
    // The snapshot keeps late out of this round, yet second and victim are skipped too: a
    // connection that has ended since the snapshot is not called.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "last"}));
    got.clear();
    sig.emit();
    // The late handler added in the first round now runs. The one added in this round does not.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "last", "late"}));
}

TEST(Signal, HandlerMayDestroyTheSignal) {
    auto sig = std::make_unique<Signal<>>();
    int after = 0;
    // emit is still running when its signal goes, so it has to stop there and leave the second
    // handler uncalled.
    sig->connect([&] { sig.reset(); });
    sig->connect([&] { ++after; });
    sig->emit();
    EXPECT_EQ(sig, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(Signal, NestedEmissionAndOneShot) {
    Signal<int> sig;
    std::vector<int> got;
    sig.connect([&](int n) {
        got.push_back(n);
        // The check on n ends the recursion after one level.
        if (n == 0) sig.emit(1);
    });
    sig.connect([&](int n) { got.push_back(100 + n); }, /*one_shot=*/true);
    sig.emit(0);
    // The one-shot handler fires once, in the first emission that reaches it (the inner one).
    EXPECT_EQ(got, (std::vector<int>{0, 1, 101}));
    got.clear();
    sig.emit(5);
    EXPECT_EQ(got, (std::vector<int>{5}));
}

TEST(Signal, DisconnectAllForReceiver) {
    SceneTree tree;
    Node* r = tree.root()->make_child<Node>("r");
    Signal<> sig;
    int n = 0;
    auto c = sig.connect(r, [&] { ++n; });
    sig.connect(r, [&] { ++n; });
    EXPECT_TRUE(sig.is_connected(c));
    // Drops both connections of r, including the one whose handle was not kept.
    sig.disconnect_all(r);
    EXPECT_FALSE(sig.is_connected(c));
    sig.emit();
    EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace vt
