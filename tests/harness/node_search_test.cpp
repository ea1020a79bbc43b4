/*
 * Checks how NodeSearch recognises game texts on screen and finds nodes in a tree. The text cases
 * compare a shown string with a source pattern whose %d and %s stand for filled-in values, first
 * in English and then through a translator. The tree test builds four nodes, one hidden and one
 * leaving, and asks the same questions of them while their state changes.
 */
#include "harness/node_search.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/translation.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace vt {
namespace {

// With prefix set, the pattern has to match the start of the shown text and more may follow;
// otherwise it has to match the whole text.
struct ReadsCase {
    const char* name;
    const char* shown;
    const char* pattern;
    bool prefix;
    bool reads;
};

class NodeSearchReads : public ::testing::TestWithParam<ReadsCase> {};

TEST_P(NodeSearchReads, MatchesTheGameTextWithItsNumbersAndNames) {
    const ReadsCase& c = GetParam();
    EXPECT_EQ(NodeSearch::reads_as(c.shown, c.pattern, c.prefix), c.reads);
}

// The two blanks in "Sell  for 40 gold?" are what remains when %s is filled with an empty name. %d
// is stricter: it takes digits with an optional minus sign and refuses "lots of".
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeSearchReads,
    ::testing::Values(ReadsCase{"Plain", "Claim!", "Claim!", false, true},
                      ReadsCase{"PlainDiffers", "Claim", "Claim!", false, false},
                      ReadsCase{"NumberFilled", "Sell for 120 gold", "Sell for %d gold", false, true},
                      ReadsCase{"NumberMustBeDigits", "Sell for lots of gold", "Sell for %d gold", false, false},
                      ReadsCase{"NegativeNumber", "Luck -3", "Luck %d", false, true},
                      ReadsCase{"NameAndNumber", "Sell Green Slime for 40 gold?", "Sell %s for %d gold?", false, true},
                      ReadsCase{"NameMayBeEmpty", "Sell  for 40 gold?", "Sell %s for %d gold?", false, true},
                      ReadsCase{"WholeTextWanted", "Sell for 40 gold now", "Sell for %d gold", false, false},
                      ReadsCase{"PrefixAllowsMore", "Sell for 40 gold now", "Sell for %d gold", true, true},
                      ReadsCase{"PrefixStillMatchesTheStart", "Locked: can't sell", "Sell for", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A translator that answers one text in its own words, with the number where the language puts it.
class OneText : public Translator {
public:
    std::string message(std::string_view source) override {
        // An empty answer stands for a text this translator does not know.
        return source == "Sell for %d gold" ? "以%d金币出售" : "";
    }
};

TEST(NodeSearchTranslated, ATranslatedTextReadsAsItsEnglishSource) {
    auto zh = std::make_shared<OneText>();
    zh->set_locale("zh");
    // The translations are shared by the whole process, so the locale and the translator are put
    // back below. Left in place, they would change what later tests read.
    translations().add(zh);
    translations().set_locale("zh");
    EXPECT_TRUE(NodeSearch::reads_as("以120金币出售", "Sell for %d gold"));
    EXPECT_TRUE(NodeSearch::reads_as("Sell for 120 gold", "Sell for %d gold")) << "English still reads";
    EXPECT_FALSE(NodeSearch::reads_as("以金币出售", "Sell for %d gold"));
    translations().set_locale("en");
    translations().remove(zh);
    EXPECT_FALSE(NodeSearch::reads_as("以120金币出售", "Sell for %d gold")) << "only the language on show counts";
}

// root - A(label "Claim!") - B(button "Claim!", hidden)
//      - C(button "Done") - D(label "Claim!", queued for freeing)
TEST(NodeSearchTree, FindsInTreeOrderSkipsWhatIsLeavingAndReadsOnlyVisibleTexts) {
    SceneTree tree;
    Node* root = tree.root();
    auto* a = root->make_child<Label>("Claim!");
    auto* b = a->make_child<Button>("Claim!");
    b->set_visible(false);
    auto* c = root->make_child<Button>("Done");
    auto* d = c->make_child<Label>("Claim!");
    // The node is only queued: this test never steps the tree, so the searches below run while it
    // is still waiting to be freed.
    d->queue_free();

    // A parent comes before its children, and hidden nodes are included: b is found although it is
    // invisible. Visibility matters to a search only through a predicate, as in the search for the
    // first visible button.
    EXPECT_EQ(NodeSearch::all<Control>(root), (std::vector<Control*>{a, b, c}));
    EXPECT_EQ(NodeSearch::first<Button>(root), b);
    EXPECT_EQ(NodeSearch::last<Button>(root), c);
    EXPECT_EQ(NodeSearch::first<Button>(root, [](Button& x) { return x.is_visible_in_tree(); }), c);
    EXPECT_EQ(NodeSearch::first<Label>(c), nullptr) << "a label on its way out is not found";
    EXPECT_TRUE(NodeSearch::shows(root, "Claim!"));
    EXPECT_FALSE(NodeSearch::shows(c, "Claim!"));
    // Hiding a also hides its child b, and d is on its way out, so no "Claim!" is left on show.
    a->set_visible(false);
    EXPECT_FALSE(NodeSearch::shows(root, "Claim!")) << "hidden texts are not on show";
    EXPECT_TRUE(NodeSearch::shows(root, "Done"));
}

}  // namespace
}  // namespace vt
