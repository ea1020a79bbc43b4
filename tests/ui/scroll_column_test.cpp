#include "ui/scroll_column.h"

#include <gtest/gtest.h>

#include "engine/ui/color_rect.h"
#include "support/screen_world.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// A 200 px column, 8 px gaps, in a 206 x 300 scroll: room for its bar beside the entries.
class ScrollColumnTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        column = start_on_blank_screen()->make_child<ScrollColumn>("Column", 200, 8);
        column->set_rect(Rect2(0, 100, 206, 300));
    }
    Control* block(double w, double h) {
        auto* c = column->entries()->make_child<ColorRect>(Color(1, 1, 1), "Block");
        c->set_size(Vec2(w, h));
        return column->add(c, h);
    }
    ScrollColumn* column = nullptr;
};

TEST_F(ScrollColumnTest, EntriesStackWithTheGapAndNarrowOnesSitInTheMiddle) {
    Control* a = block(200, 40);
    Control* b = block(192, 14);
    Control* c = block(200, 30);
    frame();
    EXPECT_EQ(a->position(), Vec2(0, 0));
    EXPECT_EQ(a->size(), Vec2(200, 40));
    EXPECT_EQ(b->position(), Vec2(4, 48));
    EXPECT_EQ(b->size(), Vec2(192, 14));
    EXPECT_EQ(c->position(), Vec2(0, 70));
    // The scroll's bar is hidden while the entries fit, yet the column keeps its width.
    EXPECT_EQ(column->entries()->size().x, 200);
}

TEST_F(ScrollColumnTest, AnEntryThatGrowsPushesTheEntriesBelowIt) {
    // As a wrapped label does when its text is rewritten longer: its minimum height rises.
    Control* note = block(200, 14);
    Control* below = block(200, 30);
    frame();
    EXPECT_EQ(below->position().y, 22);
    note->set_custom_minimum_size(Vec2(200, 40));
    frame();
    EXPECT_EQ(note->size().y, 40);
    EXPECT_EQ(below->position().y, 48);
}

TEST_F(ScrollColumnTest, RestartEmptiesTheColumnAndTheListScrollsOnlyOverTheNewEntries) {
    for (int i = 0; i < 10; ++i) block(200, 60);
    frame();
    EXPECT_GT(column->max_scroll(), 0);
    column->set_scroll_vertical(200);
    VBoxContainer* fresh = column->restart();
    EXPECT_EQ(column->entries(), fresh);
    block(200, 60);
    frame();
    frame();
    EXPECT_EQ(column->entries()->child_count(), 1u);
    EXPECT_EQ(column->max_scroll(), 0);
    EXPECT_EQ(column->scroll_vertical(), 0);
}

}  // namespace
}  // namespace vt
