/*
 * Sends made-up pointer events through an InputRouter and compares the handlers they reach with a
 * written-out list. Each test builds a fresh Scene, fills its tree and dispatches events; probes
 * and listeners append to the Scene's one log, so the order of entries is the order of delivery. A
 * press goes to the raw handlers first, then to the topmost control under the point and up through
 * its parents, and last to the unhandled handlers. The later tests use real buttons, where state
 * carries over between events: the held press, focus, hover and the tooltip delay.
 */
#include "engine/ui/input_router.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/tooltip_popup.h"

namespace vt {
namespace {

using Log = std::vector<std::string>;

// A control that logs what reaches it and may consume it.
class Probe : public Control {
public:
    Probe(Log& log, std::string name, Rect2 r, MouseFilter f = MouseFilter::Stop) : Control(std::move(name)), _log(log) {
        set_rect(r);
        set_mouse_filter(f);
    }
    void _gui_input(InputEvent& e) override {
        // Logged before consuming, so a probe that takes the event still shows up in the list.
        // Other event types leave no entry, which keeps the expected lists to presses alone.
        if (e.type == InputType::PointerDown) _log.push_back(this->name());
        if (consume) accept_event();
    }
    bool consume = false;

private:
    Log& _log;
};

// A plain node with raw and unhandled handlers.
class Listener : public Node {
public:
    Listener(Log& log, std::string name, bool eat_raw = false) : Node(std::move(name)), _log(log), _eat(eat_raw) {}
    void _input(InputEvent& e) override {
        if (e.type != InputType::PointerDown) return;
        _log.push_back(name() + ":raw");
        // Marking the event ends its journey: raw handlers that have not run yet, the controls and
        // the unhandled handlers no longer get it.
        if (_eat) e.handled = true;
    }
    void _unhandled_input(InputEvent& e) override {
        if (e.type == InputType::PointerDown) _log.push_back(name() + ":unhandled");
    }

private:
    Log& _log;
    bool _eat;
};

struct Scene {
    SceneTree tree;
    // Built from tree, so it has to be declared after it. Members are destroyed in reverse order,
    // which also means the router goes before the tree it refers to.
    InputRouter router{tree};
    Log log;
    Node* root() { return tree.root(); }
    Probe* probe(Node* parent, std::string name, Rect2 r, MouseFilter f = MouseFilter::Stop) {
        return parent->make_child<Probe>(log, std::move(name), r, f);
    }
    void press(Vec2 p) {
        InputEvent e = InputEvent::pointer_down(p);
        router.dispatch(e);
    }
};

struct RouteCase {
    const char* name;
    std::function<void(Scene&)> build;
    Vec2 at;
    // The complete log, in order: an extra entry fails the case just as a missing one does.
    Log want;
};

class RoutingTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RoutingTest, PressReachesTheRightHandlers) {
    Scene s;
    GetParam().build(s);
    s.press(GetParam().at);
    EXPECT_EQ(s.log, GetParam().want) << GetParam().name;
}

const Rect2 BOX(0, 0, 100, 100);

const std::vector<RouteCase> ROUTES = {
    {"later_sibling_is_on_top",
     [](Scene& s) {
         s.probe(s.root(), "A", BOX);
         s.probe(s.root(), "B", BOX);
     },
     {50, 50}, {"B"}},
    {"higher_z_beats_tree_order",
     [](Scene& s) {
         s.probe(s.root(), "A", BOX)->set_z_index(1);
         s.probe(s.root(), "B", BOX);
     },
     {50, 50}, {"A"}},
    {"higher_layer_beats_z",
     [](Scene& s) {
         auto* hud = s.root()->make_child<CanvasLayer>(5);
         // The layer is compared before z, so -10 on layer 5 still lies above 100 outside it.
         s.probe(hud, "A", BOX)->set_z_index(-10);
         s.probe(s.root(), "B", BOX)->set_z_index(100);
     },
     {50, 50}, {"A"}},
    {"stop_hides_what_lies_beneath",
     [](Scene& s) {
         // The listener sees the press raw, before any control does. That it has no unhandled
         // entry shows that B's Stop ended the event.
         s.root()->make_child<Listener>(s.log, "L");
         s.probe(s.root(), "A", BOX);
         s.probe(s.root(), "B", BOX, MouseFilter::Stop);
     },
     {50, 50}, {"L:raw", "B"}},
    {"pass_bubbles_to_the_parent_control",
     [](Scene& s) {
         s.root()->make_child<Listener>(s.log, "L");
         Probe* parent = s.probe(s.root(), "P", BOX, MouseFilter::Stop);
         // The point (15, 15) lies in both rectangles. The child gets the press first and passes
         // it on; the parent's Stop then keeps it from the unhandled handler.
         s.probe(parent, "C", Rect2(10, 10, 20, 20), MouseFilter::Pass);
     },
     {15, 15}, {"L:raw", "C", "P"}},
    {"pass_without_a_stopper_reaches_unhandled",
     [](Scene& s) {
         s.root()->make_child<Listener>(s.log, "L");
         // The probe's parent is the root node, with no stopping control above it, so the press
         // goes on to the unhandled handlers.
         s.probe(s.root(), "A", BOX, MouseFilter::Pass);
     },
     {50, 50}, {"L:raw", "A", "L:unhandled"}},
    {"pass_does_not_reach_siblings_below",
     [](Scene& s) {
         s.probe(s.root(), "Below", BOX);
         // Pass hands the event to parents, not to whatever is drawn beneath, so a covered sibling
         // gets nothing.
         s.probe(s.root(), "Top", BOX, MouseFilter::Pass);
     },
     {50, 50}, {"Top"}},
    {"a_view_being_released_takes_no_press",
     [](Scene& s) {
         s.probe(s.root(), "Below", BOX);
         Probe* old = s.probe(s.root(), "Old", BOX, MouseFilter::Pass);
         s.probe(old, "OldButton", BOX);
         // No step runs before the press, so the view is still in the tree. Its button would stop
         // the press if a queued removal did not also rule out the children.
         old->queue_free();
     },
     {50, 50}, {"Below"}},
    {"ignore_lets_the_control_below_take_it",
     [](Scene& s) {
         s.probe(s.root(), "Below", BOX);
         s.probe(s.root(), "Top", BOX, MouseFilter::Ignore);
     },
     {50, 50}, {"Below"}},
    {"a_consuming_handler_stops_pass",
     [](Scene& s) {
         Probe* parent = s.probe(s.root(), "P", BOX, MouseFilter::Pass);
         // Consuming ends the bubbling even with a Pass filter: neither the parent nor the
         // unhandled handler follows in the log.
         s.probe(parent, "C", BOX, MouseFilter::Pass)->consume = true;
         s.root()->make_child<Listener>(s.log, "L");
     },
     {50, 50}, {"L:raw", "C"}},
    {"raw_handler_that_handles_hides_it_from_everyone",
     [](Scene& s) {
         s.probe(s.root(), "A", BOX);
         s.root()->make_child<Listener>(s.log, "First");
         // Added last, so it is asked first, and the other listener and the control never see the
         // press.
         s.root()->make_child<Listener>(s.log, "Last", true);
     },
     {50, 50}, {"Last:raw"}},
    {"raw_handlers_run_in_reverse_tree_order",
     [](Scene& s) {
         // Tree order is Parent, Child, Sibling, and both rounds run it backwards. The press at
         // (500, 500) hits no control, so the second round takes place.
         Node* a = s.root()->make_child<Listener>(s.log, "Parent");
         a->make_child<Listener>(s.log, "Child");
         s.root()->make_child<Listener>(s.log, "Sibling");
     },
     {500, 500}, {"Sibling:raw", "Child:raw", "Parent:raw", "Sibling:unhandled", "Child:unhandled", "Parent:unhandled"}},
    {"empty_space_goes_to_unhandled",
     [](Scene& s) {
         s.root()->make_child<Listener>(s.log, "L");
         s.probe(s.root(), "A", BOX);
     },
     {150, 150}, {"L:raw", "L:unhandled"}},
    {"clipped_child_is_not_hit_outside_the_clip",
     [](Scene& s) {
         Probe* clip = s.probe(s.root(), "Clip", Rect2(0, 0, 50, 50));
         clip->set_clip_contents(true);
         s.probe(clip, "Child", Rect2(0, 0, 100, 100));
         // The lower z matters. As the later sibling this probe would otherwise lie on top and get
         // the press whether or not the clip worked.
         s.probe(s.root(), "Under", Rect2(0, 0, 200, 200))->set_z_index(-1);
     },
     {75, 75}, {"Under"}},
    {"hidden_controls_are_not_hit",
     [](Scene& s) {
         s.probe(s.root(), "Below", BOX);
         s.probe(s.root(), "Hidden", BOX)->hide();
     },
     {50, 50}, {"Below"}},
    {"transformed_control_hit_in_its_own_coordinates",
     [](Scene& s) {
         Probe* p = s.probe(s.root(), "Scaled", Rect2(100, 100, 10, 10));
         // The hit test has to map the point back: (135 - 100) / 4 = 8.75, which is inside the
         // unscaled 10 px box.
         p->set_scale(Vec2(4, 4));  // covers 100..140
     },
     {135, 135}, {"Scaled"}},
    {"paused_control_gets_nothing_but_still_covers",
     [](Scene& s) {
         // This one could act during the pause, so the empty log shows that the paused control
         // above it still covers it.
         s.probe(s.root(), "Below", BOX)->set_process_mode(ProcessMode::Always);
         s.probe(s.root(), "Paused", BOX);
         s.tree.set_paused(true);
     },
     {50, 50}, {}},
    {"always_control_works_while_paused",
     [](Scene& s) {
         Node* overlay = s.root()->make_child<Node>("Overlay");
         // Set on the parent only; the probe below it takes the mode over from there.
         overlay->set_process_mode(ProcessMode::Always);
         s.probe(overlay, "Menu", BOX);
         s.tree.set_paused(true);
     },
     {50, 50}, {"Menu"}},
};

INSTANTIATE_TEST_SUITE_P(Input, RoutingTest, ::testing::ValuesIn(ROUTES),
                         [](const auto& info) { return std::string(info.param.name); });

// Button presses through the router: the sequence of events and how often pressed fires.
struct PressCase {
    const char* name;
    std::function<void(Scene&, Button*)> run;
    // How many times the pressed signal must fire during the whole run.
    int pressed;
};

class ButtonPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(ButtonPressTest, FiresOnlyOnReleaseInside) {
    Scene s;
    auto* b = s.root()->make_child<Button>("Go");
    // Covers x 10 to 110 and y 10 to 50, so (20, 20), (25, 25) and (30, 30) are inside and (200,
    // 200) is outside.
    b->set_rect(Rect2(10, 10, 100, 40));
    int count = 0;
    b->pressed.connect(b, [&] { ++count; });
    GetParam().run(s, b);
    EXPECT_EQ(count, GetParam().pressed) << GetParam().name;
}

// Takes the event by value, so a handled mark set during one dispatch cannot carry over into
// another.
void send(Scene& s, InputEvent e) { s.router.dispatch(e); }

const std::vector<PressCase> PRESSES = {
    {"press_and_release_inside",
     [](Scene& s, Button*) {
         send(s, InputEvent::pointer_down({20, 20}));
         send(s, InputEvent::pointer_up({30, 30}));
     },
     1},
    {"release_outside",
     [](Scene& s, Button*) {
         send(s, InputEvent::pointer_down({20, 20}));
         send(s, InputEvent::pointer_motion({200, 200}, {180, 180}, 1));
         send(s, InputEvent::pointer_up({200, 200}));
     },
     0},
    {"drag_out_and_back_in",
     [](Scene& s, Button*) {
         send(s, InputEvent::pointer_down({20, 20}));
         send(s, InputEvent::pointer_motion({200, 200}, {180, 180}, 1));
         // The second argument is the movement since the last position, here 25 - 200 = -175.
         // Leaving the button did not end the press; where the release happens decides.
         send(s, InputEvent::pointer_motion({25, 25}, {-175, -175}, 1));
         send(s, InputEvent::pointer_up({25, 25}));
     },
     1},
    {"cancelled_press",
     [](Scene& s, Button* b) {
         send(s, InputEvent::pointer_down({20, 20}));
         // The result counts the presses that were cancelled. The release that follows is inside
         // the button and must still not fire.
         EXPECT_EQ(BaseButton::cancel_presses_at(s.root(), b->global_rect().center()), 1);
         send(s, InputEvent::pointer_up({20, 20}));
     },
     0},
    {"disabled_during_the_press",
     [](Scene& s, Button* b) {
         send(s, InputEvent::pointer_down({20, 20}));
         // Disabling drops the held press, and enabling again before the release does not bring it
         // back.
         b->set_disabled(true);
         b->set_disabled(false);
         send(s, InputEvent::pointer_up({20, 20}));
     },
     0},
    {"disabled_button",
     [](Scene& s, Button* b) {
         b->set_disabled(true);
         send(s, InputEvent::pointer_down({20, 20}));
         send(s, InputEvent::pointer_up({20, 20}));
     },
     0},
    {"touch_press_and_release",
     [](Scene& s, Button*) {
         send(s, InputEvent::pointer_down({20, 20}, BUTTON_LEFT, true, 0));
         send(s, InputEvent::pointer_up({20, 20}, BUTTON_LEFT, true, 0));
     },
     1},
    {"right_button_does_nothing",
     [](Scene& s, Button*) {
         send(s, InputEvent::pointer_down({20, 20}, BUTTON_RIGHT));
         send(s, InputEvent::pointer_up({20, 20}, BUTTON_RIGHT));
     },
     0},
    {"release_without_a_press",
     [](Scene& s, Button*) { send(s, InputEvent::pointer_up({20, 20})); },
     0},
};

INSTANTIATE_TEST_SUITE_P(Input, ButtonPressTest, ::testing::ValuesIn(PRESSES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonSignals, HandlersRunInConnectionOrderAndToggleComesFirst) {
    Scene s;
    auto* b = s.root()->make_child<Button>("T");
    b->set_rect(Rect2(0, 0, 50, 50));
    b->set_toggle_mode(true);
    Log order;
    b->toggled.connect(b, [&](bool on) { order.push_back(on ? "toggled:on" : "toggled:off"); });
    b->pressed.connect(b, [&] { order.push_back("first"); });
    b->pressed.connect(b, [&] { order.push_back("second"); });
    send(s, InputEvent::pointer_down({5, 5}));
    send(s, InputEvent::pointer_up({5, 5}));
    EXPECT_EQ(order, (Log{"toggled:on", "first", "second"}));
    // In toggle mode the button stays down after the release, until another click.
    EXPECT_TRUE(b->is_button_pressed());
}

TEST(Focus, PressMovesFocusUnlessTheControlTakesNone) {
    Scene s;
    auto* field = s.root()->make_child<Button>("field");
    field->set_rect(Rect2(0, 0, 50, 50));
    auto* ok = s.root()->make_child<Button>("ok");
    ok->set_rect(Rect2(100, 0, 50, 50));
    ok->set_focus_mode(FocusMode::None);
    send(s, InputEvent::pointer_down({5, 5}));
    send(s, InputEvent::pointer_up({5, 5}));
    EXPECT_TRUE(field->has_focus());
    send(s, InputEvent::pointer_down({105, 5}));
    send(s, InputEvent::pointer_up({105, 5}));
    EXPECT_TRUE(field->has_focus()) << "a focus-none button leaves the focus where it was";
    // Outside both buttons, which end at x = 50 and x = 150. Unlike a press on the focus-none
    // button, this one clears the focus.
    send(s, InputEvent::pointer_down({300, 300}));
    EXPECT_EQ(Control::focus_owner(), nullptr) << "a press on nothing releases it";
}

TEST(Hover, EnterExitAndTooltipAfterTheDelay) {
    Scene s;
    auto* b = s.root()->make_child<Button>("Tip");
    b->set_rect(Rect2(0, 0, 50, 50));
    b->set_tooltip_text("Locked");
    int entered = 0, exited = 0;
    b->mouse_entered.connect(b, [&] { ++entered; });
    b->mouse_exited.connect(b, [&] { ++exited; });
    send(s, InputEvent::pointer_motion({10, 10}, {}));
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(b->is_hovered());
    // Two waits of 0.3 s bracket the delay: no tooltip after the first, one after 0.6 s in all.
    s.router.process(0.3);
    EXPECT_EQ(s.router.tooltip(), nullptr);
    s.router.process(0.3);
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_NE(s.router.tooltip(), nullptr);
    EXPECT_EQ(s.router.tooltip()->text(), "Locked");
    send(s, InputEvent::pointer_motion({200, 200}, {}));
    EXPECT_EQ(exited, 1);
    // Gone as soon as the pointer leaves, with no further call to process.
    EXPECT_EQ(s.router.tooltip(), nullptr);
    // Enters once more so that there is a hover for pointer_left to end; without it the exit count
    // would stay at 1.
    send(s, InputEvent::pointer_motion({10, 10}, {}));
    s.router.pointer_left();
    EXPECT_EQ(exited, 2) << "leaving the window ends the hover";
    EXPECT_FALSE(b->is_hovered());
}

}  // namespace
}  // namespace vt
