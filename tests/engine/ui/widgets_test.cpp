/*
 * Drives widgets through an InputRouter on a bare SceneTree, without the render fixture, and
 * checks their text, layout, signals and focus. Events go in by send() or click(), and the results
 * are read back from the controls at once. Layout tests change a size or a minimum and read the
 * new rectangles without stepping the tree, so those values have to be current whenever they are
 * asked for. The translation registry is reached through a global function and outlives a single
 * test, so the test that fills it also empties it.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/core/strings.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/check_button.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/input_router.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/translation.h"

namespace vt {
namespace {

class WidgetTest : public ::testing::Test {
protected:
    // Taking the event by value gives dispatch() a named object of its own, so tests can pass
    // temporaries.
    void send(InputEvent e) { router.dispatch(e); }
    void click(Vec2 p) {
        send(InputEvent::pointer_down(p));
        send(InputEvent::pointer_up(p));
    }
    SceneTree tree;
    // Must stay below tree: members are built in this order and the router is made from the tree.
    // In the reverse order of destruction the router also goes first.
    InputRouter router{tree};
};

TEST_F(WidgetTest, LineEditCountsCodePointsAndTakesImeTextWhole) {
    auto* e = tree.root()->make_child<LineEdit>();
    e->set_rect(Rect2(0, 0, 200, 30));
    // The limit counts code points, not bytes: the three characters sent first are already 9 bytes
    // in UTF-8.
    e->set_max_length(5);
    std::vector<std::string> changes, submits;
    e->text_changed.connect(e, [&](const std::string& t) { changes.push_back(t); });
    e->text_submitted.connect(e, [&](const std::string& t) { submits.push_back(t); });
    click({10, 10});
    ASSERT_TRUE(e->has_focus());
    EXPECT_TRUE(Os::get().virtual_keyboard_shown()) << "focus asks for text input";
    send(InputEvent::text_event("日本語"));  // one IME commit of three code points
    EXPECT_EQ(e->text(), "日本語");
    EXPECT_EQ(e->caret_column(), 3);
    // 3 of 5 places are taken, so the text is cut to its first two characters and not refused as a
    // whole.
    send(InputEvent::text_event("éàü"));  // only two fit
    EXPECT_EQ(e->text(), "日本語éà");
    EXPECT_EQ(utf8_length(e->text()), 5u);
    send(InputEvent::text_event("x"));
    EXPECT_EQ(e->text(), "日本語éà") << "full: nothing more goes in";
    send(InputEvent::key_event(SDLK_BACKSPACE, true));
    EXPECT_EQ(e->text(), "日本語é");
    // Home puts the caret before the first character, so Delete takes away the one after the
    // caret, while Backspace above took the one before it.
    send(InputEvent::key_event(SDLK_HOME, true));
    send(InputEvent::key_event(SDLK_DELETE, true));
    EXPECT_EQ(e->text(), "本語é");
    send(InputEvent::key_event(SDLK_RETURN, true));
    EXPECT_EQ(submits, std::vector<std::string>{"本語é"});
    // The four changes are the first commit, the shortened insert, Backspace and Delete. The
    // refused "x", Home and Return leave the text as it was and emit nothing.
    EXPECT_EQ(changes.size(), 4u);
    // The point lies outside the 200 by 30 field; a press there takes the focus away and hides the
    // keyboard with it.
    send(InputEvent::pointer_down({300, 300}));
    EXPECT_FALSE(e->has_focus());
    EXPECT_FALSE(Os::get().virtual_keyboard_shown());
}

TEST_F(WidgetTest, LineEditShowsACompositionUntilItIsCommitted) {
    auto* e = tree.root()->make_child<LineEdit>();
    e->set_rect(Rect2(0, 0, 200, 30));
    e->grab_focus();
    send(InputEvent::composition_event("ㅎ"));
    // Each composition event carries the whole composition so far, so it replaces the one before
    // and is not appended.
    send(InputEvent::composition_event("한"));
    EXPECT_EQ(e->composition(), "한");
    EXPECT_EQ(e->text(), "") << "a composition is not text yet";
    Canvas canvas;  // no renderer: counts what would be drawn
    canvas.begin_frame(nullptr, Transform2D());
    e->_draw(canvas);
    canvas.end_frame();
    // Must be read before the next begin_frame(), since the canvas reports the triangles of one
    // frame at a time.
    int with_composition = canvas.triangles();
    send(InputEvent::composition_event(""));
    canvas.begin_frame(nullptr, Transform2D());
    e->_draw(canvas);
    canvas.end_frame();
    EXPECT_GT(with_composition, canvas.triangles()) << "the composition is drawn";
    send(InputEvent::composition_event("한"));
    // The commit arrives as a text event and must clear the composition as well, or the character
    // would show twice.
    send(InputEvent::text_event("한"));
    EXPECT_EQ(e->composition(), "");
    EXPECT_EQ(e->text(), "한");
    send(InputEvent::composition_event("글"));
    e->release_focus();
    EXPECT_EQ(e->composition(), "") << "leaving the field drops an unfinished composition";
}

TEST_F(WidgetTest, LineEditDropsControlCharactersAndCutsOnShorterLimit) {
    auto* e = tree.root()->make_child<LineEdit>();
    e->set_text("abc\tdef");
    e->set_caret_column(0);
    // The return value is the number of characters that went in: the newline is dropped, so 2 of
    // 3.
    EXPECT_EQ(e->insert_text_at_caret("x\ny"), 2);
    EXPECT_EQ(e->text(), "xyabc\tdef") << "set_text keeps what code put there; typing drops controls";
    // A shorter limit cuts the existing text from the end and keeps its first three characters.
    // The caret must not be left beyond the new end.
    e->set_max_length(3);
    EXPECT_EQ(e->text(), "xya");
    EXPECT_LE(e->caret_column(), 3);
}

TEST_F(WidgetTest, KeysWithoutFocusGoToUnhandledHandlers) {
    // Counts the key events that nothing handled before they got to the unhandled stage.
    struct Catcher : Node {
        int keys = 0;
        void _unhandled_input(InputEvent& e) override {
            if (e.type == InputType::Key) ++keys;
        }
    };
    auto* c = tree.root()->make_child<Catcher>();
    auto* e = tree.root()->make_child<LineEdit>();
    e->set_rect(Rect2(0, 0, 100, 30));
    send(InputEvent::key_event(SDLK_a, true));
    EXPECT_EQ(c->keys, 1);
    e->grab_focus();
    // The field is empty, so Backspace has nothing to delete, yet the focused field still uses the
    // key up.
    send(InputEvent::key_event(SDLK_BACKSPACE, true));
    EXPECT_EQ(c->keys, 1) << "the field used it";
    send(InputEvent::key_event(SDLK_F5, true));
    EXPECT_EQ(c->keys, 2) << "keys the field has no use for go on";
}

// A translator that prefixes its locale, for every locale.
class Prefixer : public Translator {
public:
    // The reply names the locale, so an expectation also shows which of the two registered
    // translators gave it.
    std::string message(std::string_view source) override { return locale() + ":" + std::string(source); }
};

TEST_F(WidgetTest, TextsFollowTheTranslationRegistry) {
    auto* label = tree.root()->make_child<Label>("Hello");
    auto* fixed = tree.root()->make_child<Label>("Logo");
    fixed->set_auto_translate(false);
    auto* button = tree.root()->make_child<Button>("Play");
    EXPECT_EQ(label->shown_text(), "Hello");
    auto xx = std::make_shared<Prefixer>(), yy = std::make_shared<Prefixer>();
    xx->set_locale("xx");
    yy->set_locale("yy");
    translations().add(xx);
    translations().add(yy);
    translations().set_locale("xx");
    // set_locale() alone does not refresh the controls; the router's process() does that for the
    // whole tree.
    router.process(0.0);  // the frame after a language switch
    EXPECT_EQ(label->shown_text(), "xx:Hello");
    EXPECT_EQ(button->shown_text(), "xx:Play");
    EXPECT_EQ(fixed->shown_text(), "Logo");
    translations().set_locale("yy");
    router.process(0.0);
    EXPECT_EQ(label->shown_text(), "yy:Hello") << "a new language re-translates what is shown";
    // New text, and auto translation switched on further down, are translated right away with no
    // frame in between.
    label->set_text("Bye");
    EXPECT_EQ(label->shown_text(), "yy:Bye");
    EXPECT_EQ(tr("drawn"), "yy:drawn");
    fixed->set_auto_translate(true);
    EXPECT_EQ(fixed->shown_text(), "yy:Logo");
    // No translator is registered for "en", so the source text comes back. translation_changed()
    // does the refresh here in place of a router frame.
    translations().set_locale("en");
    translation_changed();
    EXPECT_EQ(label->shown_text(), "Bye");
    // Later tests share this registry, so the translators must come out again. The checks above
    // are all EXPECT, which does not end the test, so a failed one still lets this run.
    translations().remove(xx);
    translations().remove(yy);
}

TEST_F(WidgetTest, MinimumSizesPropagateUpThroughContainers) {
    auto* panel = tree.root()->make_child<PanelContainer>();
    auto sb = StyleBoxFlat::make();
    sb->set_content_margin_all(8);
    panel->add_theme_stylebox_override("panel", sb);
    auto* box = panel->make_child<VBoxContainer>();
    box->add_theme_constant_override("separation", 10);
    auto* a = box->make_child<Control>();
    a->set_custom_minimum_size(Vec2(50, 20));
    auto* b = box->make_child<Control>();
    b->set_custom_minimum_size(Vec2(80, 30));
    // A vertical box takes the widest child and adds up the heights: max(50, 80) by 20 + 10 + 30.
    // The panel adds its margin of 8 on both sides, which gives 96 by 76.
    EXPECT_EQ(box->get_combined_minimum_size(), Vec2(80, 60));
    EXPECT_EQ(panel->get_combined_minimum_size(), Vec2(96, 76));
    EXPECT_EQ(panel->size(), Vec2(96, 76)) << "a container grows to its minimum";
    EXPECT_EQ(b->position(), Vec2(0, 30));
    EXPECT_EQ(b->size(), Vec2(80, 30));
    // The new width travels up through the box to the panel: 120 + 2 * 8 = 136.
    b->set_custom_minimum_size(Vec2(120, 30));
    EXPECT_EQ(panel->size(), Vec2(136, 76)) << "a child's growth reaches the outer container";
    EXPECT_EQ(a->size().x, 120) << "fill: every row takes the box's width";
    b->hide();
    // A hidden child gives up its separation along with its size, so 20 remains and not 30.
    EXPECT_EQ(box->get_combined_minimum_size(), Vec2(50, 20));
}

TEST_F(WidgetTest, BoxesShareExtraSpaceByExpandAndRatio) {
    auto* row = tree.root()->make_child<HBoxContainer>();
    row->add_theme_constant_override("separation", 0);
    auto* fixed = row->make_child<Control>();
    fixed->set_custom_minimum_size(Vec2(40, 10));
    auto* one = row->make_child<Control>();
    one->set_size_flags_horizontal(SIZE_FILL | SIZE_EXPAND);
    auto* two = row->make_child<Control>();
    two->set_size_flags_horizontal(SIZE_FILL | SIZE_EXPAND);
    two->set_stretch_ratio(2);
    auto* centred = row->make_child<Control>();
    centred->set_custom_minimum_size(Vec2(10, 4));
    // Shrinking keeps the child at its own height of 4; with fill it would take the row's 20.
    centred->set_size_flags_vertical(SIZE_SHRINK_CENTER);
    row->set_size(Vec2(350, 20));
    // The fixed minimums use 40 + 10 of the 350, which leaves 300 to share 1:2 as 100 and 200. The
    // starts are then 0, 40, 140 and 340, and the last child sits at (20 - 4) / 2 = 8 from the
    // top.
    EXPECT_EQ(fixed->size().x, 40);
    EXPECT_EQ(one->size().x, 100);
    EXPECT_EQ(two->size().x, 200);
    EXPECT_EQ(two->position().x, 140);
    EXPECT_EQ(centred->position(), Vec2(340, 8));
    EXPECT_EQ(centred->size(), Vec2(10, 4));
}

TEST_F(WidgetTest, WrappingLabelHeightFollowsItsWidth) {
    auto* box = tree.root()->make_child<VBoxContainer>();
    auto* label = box->make_child<Label>("A fairly long text that must wrap over several lines here");
    label->set_autowrap(true);
    // The height of 0 is only a request: the box grows to the height that the label needs at a
    // width of 120.
    box->set_size(Vec2(120, 0));
    int lines = label->line_count();
    EXPECT_GE(lines, 3);
    EXPECT_EQ(label->size().y, label->text_size().y);
    EXPECT_EQ(box->size().y, label->size().y) << "the wrapped height reaches the box";
    box->set_size(Vec2(340, box->size().y));
    EXPECT_LT(label->line_count(), lines);
}

TEST_F(WidgetTest, ScrollContainerScrollsTallContentByWheel) {
    auto* sc = tree.root()->make_child<ScrollContainer>();
    sc->set_rect(Rect2(0, 0, 200, 100));
    auto* content = sc->make_child<Control>();
    content->set_custom_minimum_size(Vec2(10, 400));
    EXPECT_TRUE(sc->v_scroll_bar()->is_visible());
    // The content is 400 high in a view of 100, so the scroll range is 300 and the bar shows.
    EXPECT_EQ(sc->max_scroll(), 300);
    // A negative wheel value scrolls down: the offset grows and the content moves up by the same
    // amount.
    send(InputEvent::wheel_at({50, 50}, {0, -2}));
    EXPECT_EQ(sc->scroll_vertical(), 25);
    EXPECT_EQ(content->position().y, -25);
    sc->set_scroll_vertical(1000);
    EXPECT_EQ(sc->scroll_vertical(), 300);
    // Content shorter than the view gives a range of 0, not 50 - 100, and the old offset of 300 is
    // pulled back to 0.
    content->set_custom_minimum_size(Vec2(10, 50));
    EXPECT_EQ(sc->max_scroll(), 0);
    EXPECT_EQ(sc->scroll_vertical(), 0);
    EXPECT_FALSE(sc->v_scroll_bar()->is_visible());
}

TEST_F(WidgetTest, SliderFollowsThePointerInSteps) {
    auto* s = tree.root()->make_child<HSlider>();
    s->set_rect(Rect2(0, 0, 110, 20));
    s->set_max(1.0);
    s->set_step(0.1);
    std::vector<double> values;
    s->value_changed.connect(s, [&](double v) { values.push_back(v); });
    // 10 of the 110 px are not travel, 5 at each end, so x = 55 gives (55 - 5) / 100 = 0.5.
    send(InputEvent::pointer_down({55, 10}));  // the middle of the 100 px travel
    EXPECT_NEAR(s->value(), 0.5, 1e-9);
    send(InputEvent::pointer_motion({500, 10}, {440, 0}, 1));
    EXPECT_NEAR(s->value(), 1.0, 1e-9) << "captured: the drag goes on outside";
    send(InputEvent::pointer_up({500, 10}));
    EXPECT_FALSE(s->is_dragging());
    // One change for the press and one for the drag; the release does not report the value again.
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(WidgetTest, ProgressBarFillAndCheckButtonSwitch) {
    auto* bar = tree.root()->make_child<ProgressBar>();
    bar->set_rect(Rect2(0, 0, 200, 10));
    bar->set_max(40);
    bar->set_value(10);
    // 10 of 40 is a quarter of the 200 px width. A value above the maximum, as set next, is
    // clamped to it.
    EXPECT_EQ(bar->fill_rect().size.x, 50);
    bar->set_value(99);
    EXPECT_EQ(bar->value(), 40);
    auto* sw = tree.root()->make_child<CheckButton>("Music");
    sw->set_rect(Rect2(0, 100, 200, 30));
    // A check button toggles without being told to, so it stays pressed after the click's release.
    EXPECT_TRUE(sw->toggle_mode());
    click({100, 110});
    EXPECT_TRUE(sw->is_button_pressed());
    EXPECT_GT(sw->switch_rect().position.x, 100) << "the switch sits on the right";
}

struct AspectCase {
    StretchMode mode;
    Rect2 want;
};

class TextureRectTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(TextureRectTest, PlacesTheTextureByMode) {
    // A 2:1 texture in a square of 100 by 100 makes the modes differ: fitting is limited by the
    // width and covering by the height.
    auto tex = Texture::from_image(Image(20, 10));
    TextureRect r(tex);
    r.set_expand(true);
    r.set_size(Vec2(100, 100));
    r.set_stretch_mode(GetParam().mode);
    EXPECT_EQ(r.draw_rect(), GetParam().want);
}

// KeepCentered leaves (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45. Keeping the aspect uses the
// smaller scale, min(5, 10), for 100 by 50, with 25 above when centred. Covering uses the larger
// one, 10, for 200 by 100, and starts at (100 - 200) / 2 = -50.
INSTANTIATE_TEST_SUITE_P(Widgets, TextureRectTest,
                         ::testing::Values(AspectCase{StretchMode::Scale, Rect2(0, 0, 100, 100)},
                                           AspectCase{StretchMode::Keep, Rect2(0, 0, 20, 10)},
                                           AspectCase{StretchMode::KeepCentered, Rect2(40, 45, 20, 10)},
                                           AspectCase{StretchMode::KeepAspect, Rect2(0, 0, 100, 50)},
                                           AspectCase{StretchMode::KeepAspectCentered, Rect2(0, 25, 100, 50)},
                                           AspectCase{StretchMode::KeepAspectCovered, Rect2(-50, 0, 200, 100)}));

TEST(StyleBoxFlatTest, MarginsDefaultToBordersAndCanBeSetPerSide) {
    auto sb = StyleBoxFlat::make();
    sb->set_border_width_all(2);
    sb->set_border_width(SIDE_BOTTOM, 5);
    // With no content margin set, the borders count: 2 + 2 across and 2 + 5 down.
    EXPECT_EQ(sb->minimum_size(), Vec2(4, 7));
    sb->set_content_margin_all(6);
    sb->set_content_margin(SIDE_TOP, 9);
    // Content margins replace the borders and are not added to them: the width is 100 - 6 - 6 and
    // the height 50 - 9 - 6.
    EXPECT_EQ(sb->content_rect(Rect2(0, 0, 100, 50)), Rect2(6, 9, 88, 35));
    auto copy = sb->duplicate();
    copy->set_bg_color(Color(1, 0, 0));
    EXPECT_NE(copy->bg_color(), sb->bg_color());
}

}  // namespace
}  // namespace vt
