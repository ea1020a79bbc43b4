/*
 * Builds small layouts with one known fault, or none, and checks that LayoutAudit reports just
 * that. A row of CASES holds a function that fills the control "Main" and the findings expected
 * from it. The fixture supplies a 360 x 640 frame and a theme with a fixed font. The test then
 * runs the build function, steps the tree once and compares the findings in order, so an extra
 * finding fails a case just as a missing one does.
 */
#include "harness/layout_audit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/render_fixture.h"
#include "engine/text/font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/theme.h"

namespace vt {
namespace {

const std::string BODY_FONT = std::string(VANTARO_BUILD_DIR) + "/assets/fonts/PixelifySans.ttf";

// What a case builds its layout on: the root control "Main" and the theme it draws with.
struct Stage {
    Control* main;
    Theme& theme;
};

// Ownership moves to the parent in add_child, so the name is set while c still holds the control
// and the rest goes through the raw pointer. The pointer stays valid as long as the tree keeps the
// control. The position counts from the parent, not from the frame.
template <class T>
T* place(Node* parent, const std::string& name, Rect2 r, std::unique_ptr<T> c) {
    c->set_name(name);
    T* raw = parent->add_child(std::move(c));
    raw->set_position(r.position);
    raw->set_size(r.size);
    return raw;
}

Label* label(Node* parent, const std::string& name, Rect2 r, const std::string& text, HAlign align = HAlign::Left) {
    auto* l = place(parent, name, r, std::make_unique<Label>(text));
    l->set_horizontal_alignment(align);
    return l;
}

Button* button(Node* parent, const std::string& name, Rect2 r, const std::string& text) {
    return place(parent, name, r, std::make_unique<Button>(text));
}

// Elements are named by their path below Main, such as "Panel/Row". Widths that depend on the font
// are matched as [0-9]+, while those that follow from the layout's own numbers are written out.
struct AuditCase {
    const char* name;
    std::function<void(Stage&)> build;
    // One regular expression per expected finding, "element: rule", in report order.
    std::vector<std::string> expected;
};

const AuditCase CASES[] = {
    {"TwoOverlappingLabels",
     [](Stage& s) {
         // The finding names the later label as the element and quotes the earlier text first.
         label(s.main, "Hello", Rect2(10, 10, 0, 0), "Hello there");
         label(s.main, "General", Rect2(30, 14, 0, 0), "General Kenobi");
     },
     {"General: overlaps 'Hello there' with 'General Kenobi'"}},
    {"BoxesOverlapButTextsDoNot",
     [](Stage& s) {
         // The boxes share x from 100 to 160, but "Hi" starts at 10 and "Yo" ends at 250, so the
         // drawn texts stay apart.
         label(s.main, "Left", Rect2(10, 10, 150, 20), "Hi");
         label(s.main, "Right", Rect2(100, 10, 150, 20), "Yo", HAlign::Right);
     },
     {}},
    {"TextsOfTwoLayersAreNotCompared",
     [](Stage& s) {
         label(s.main, "Under", Rect2(10, 10, 0, 0), "Hello there");
         // The same places and texts as in the first case; the z index alone makes the difference.
         label(s.main, "Over", Rect2(30, 14, 0, 0), "General Kenobi")->set_z_index(30);
     },
     {}},
    {"DrawnTextOverlapsALabel",
     [](Stage& s) {
         auto* card = place(s.main, "Card", Rect2(0, 0, 200, 60), std::make_unique<Control>());
         // Stands for text that a control draws itself. The audit knows its rectangle but not its
         // words, hence 'drawn' in the finding.
         card->set_audit_rects({Rect2(10, 10, 80, 12)});
         label(s.main, "Level", Rect2(20, 12, 0, 0), "Level 5");
     },
     {"Level: overlaps 'drawn' with 'Level 5'"}},
    {"LabelScrolledOutOfItsListIsNotCompared",
     [](Stage& s) {
         auto* list = place(s.main, "List", Rect2(0, 100, 200, 100), std::make_unique<ScrollContainer>());
         auto* column = list->make_child<VBoxContainer>("Column");
         // The spacer pushes the row past the list's lower edge at 200 (100 + 100). The footer
         // then sits at the row's place on the frame, so comparing the two without regard to
         // clipping would report an overlap.
         column->make_child<Control>("Spacer")->set_custom_minimum_size(Vec2(10, 200));
         column->add_child(std::make_unique<Label>("Hidden row"));  // at 304 on the frame, below the list
         label(s.main, "Footer", Rect2(0, 304, 0, 0), "Footer text");
     },
     {}},
    {"LabelPastTheRightEdge",
     [](Stage& s) { label(s.main, "Far", Rect2(330, 10, 0, 0), "Overflowing"); },
     {"Far: extends past the right edge \\([0-9]+ > 360\\)"}},
    {"ColourRectPastTheEdgeIsABackdrop",
     [](Stage& s) { place(s.main, "Dim", Rect2(-20, 0, 400, 640), std::make_unique<ColorRect>()); },
     {}},
    {"ButtonGrownByItsText",
     [](Stage& s) { button(s.main, "Claim", Rect2(10, 10, 40, 30), "Claim every reward"); },
     {"Claim: button grew to fit its text 'Claim every reward' \\([0-9]+ px wide\\)"}},
    {"WrappingButtonIsNeitherGrownNorShortOfRoom",
     [](Stage& s) {
         place(s.main, "Card", Rect2(0, 0, 200, 100), std::make_unique<Control>());
         button(s.main, "Sigil", Rect2(10, 10, 90, 60), "Sigil of the Last Stand (200)")->set_autowrap(true);
     },
     {}},
    {"OverflowingBoxContainer",
     [](Stage& s) {
         auto* panel = place(s.main, "Panel", Rect2(10, 10, 100, 40), std::make_unique<Control>());
         auto* row = place(panel, "Row", Rect2(0, 0, 0, 0), std::make_unique<HBoxContainer>());
         // Three buttons at least 60 px wide need 180 px before any gap, in a panel of 100, so the
         // row runs at least 80 px over.
         for (const char* t : {"Alpha", "Beta", "Gamma"}) row->make_child<Button>(t)->set_custom_minimum_size(Vec2(60, 30));
     },
     {"Panel/Row: runs [0-9]+ px past its parent Panel"}},
    {"ColumnWiderThanItsList",
     [](Stage& s) {
         auto* list = place(s.main, "List", Rect2(0, 100, 200, 100), std::make_unique<ScrollContainer>());
         list->set_bar_hidden(true);
         auto* column = list->make_child<VBoxContainer>("Column");
         column->add_child(std::make_unique<Label>("Row"));
         // The column fills the list's 200 px, and 200 * 1.3 = 260 is the width in the finding.
         // The audit therefore has to take the scale into account, not the size alone.
         column->set_scale(Vec2(1.3, 1.3));  // caught in a pop
     },
     {"List/Column: wider than its vertical scroll list \\(260 > 200\\)"}},
    {"TextWiderThanItsLabel",
     [](Stage& s) {
         label(s.main, "Title", Rect2(10, 10, 0, 0), "Treasure");
         s.theme.set_default_font_size(32);  // the font grew after the label was measured
     },
     {"Title: text 'Treasure' needs [0-9]+ px, has [0-9]+"}},
    {"CleanLayout",
     [](Stage& s) {
         // Holds arrangements that look like faults and must stay silent: a backdrop under the
         // texts, a label inside its button, and a dozen rows in a list 100 px high.
         place(s.main, "Backdrop", Rect2(0, 0, 360, 640), std::make_unique<ColorRect>());
         auto* column = place(s.main, "Column", Rect2(20, 20, 320, 0), std::make_unique<VBoxContainer>());
         column->add_child(std::make_unique<Label>("Daily quests"));
         column->add_child(std::make_unique<Label>("Three left today"));
         auto* go = column->make_child<Button>("Go");
         go->make_child<Label>("Badge");  // a text inside its own button is not an overlap
         auto* list = place(s.main, "List", Rect2(20, 200, 320, 100), std::make_unique<ScrollContainer>());
         auto* rows = list->make_child<VBoxContainer>("Rows");
         for (int i = 0; i < 12; ++i) rows->add_child(std::make_unique<Label>("Row " + std::to_string(i)));
     },
     {}},
};

class LayoutAuditTest : public test::RenderTest, public ::testing::WithParamInterface<AuditCase> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Glyphs may come from the loaded font alone, so text widths do not depend on the fonts
        // installed on the machine. The switch outlives the test, which is why TearDown turns it
        // on again.
        Font::set_system_fonts_enabled(false);
        auto font = Font::load(BODY_FONT, FontOptions::crisp());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the body never runs
        // with main still null.
        ASSERT_TRUE(font) << "fonts come from the build (tools/setup, then cmake)";
        theme->set_default_font(font);
        theme->set_default_font_size(16);
        main = tree.root()->make_child<Control>("Main");
        main->set_size(Vec2(360, 640));
        main->set_theme(theme);
    }
    void TearDown() override {
        Font::set_system_fonts_enabled(true);
        RenderTest::TearDown();
    }
    std::vector<std::string> findings() {
        std::vector<std::string> out;
        for (const auto& f : LayoutAudit().audit(tree.root())) out.push_back(f.element + ": " + f.rule);
        return out;
    }
    // GoogleTest creates a new fixture for each case, so a case that changes the theme's font size
    // does not affect the next one.
    std::shared_ptr<Theme> theme = std::make_shared<Theme>();
    Control* main = nullptr;
};

TEST_P(LayoutAuditTest, ReportsExactlyTheFaultsOfTheLayout) {
    Stage stage{main, *theme};
    GetParam().build(stage);
    // A step of zero seconds lets the tree process the new controls before the audit, without
    // moving any clock.
    tree.step(0.0);
    std::vector<::testing::Matcher<std::string>> want;
    // MatchesRegex must match the whole finding, so words before or after the pattern fail it too.
    // With no patterns the list of findings has to be empty.
    for (const std::string& re : GetParam().expected) want.push_back(::testing::MatchesRegex(re));
    EXPECT_THAT(findings(), ::testing::ElementsAreArray(want));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutAuditTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<AuditCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
