/*
 * Drives the onboarding screen with simulated taps and keys inside a started world, then checks
 * its step, its selection and the save record. onboard() navigates to the screen and runs it for
 * 0.3 s; most tests then enter a step directly through _name_step or _starter_step instead of
 * walking through the earlier ones. The battle factory is a stub that keeps the quest record in
 * started and returns a plain node, so a non-empty started shows that a battle was asked for.
 */
#include "ui/onboard_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/lang.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/starter_card.h"

namespace vt {
namespace {

using testing::ScreenWorld;

class OnboardTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
        main->set_battle_factory([this](const BattleSetup& s, Main::Finished) -> std::unique_ptr<Node> {
            started = s.quest;
            return std::make_unique<Node>("Battle");
        });
    }
    // The cast gives null when another screen is showing. Each call navigates again, so it also
    // serves to see what a second visit opens with.
    OnboardScreen* onboard() {
        main->go_to("onboard");
        run(0.3);
        return dynamic_cast<OnboardScreen*>(main->screen());
    }
    Button* find_button(const char* name) { return dynamic_cast<Button*>(main->screen()->find_child(name)); }
    Record started;
};

TEST_F(OnboardTest, ANewPlayerChoosesALanguageFirst) {
    OnboardScreen* s = onboard();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->step(), "lang");
    tap(find_button("Lang_ko")->global_rect().center());
    frame();
    EXPECT_EQ(s->step(), "welcome");
    EXPECT_EQ(singleton<Lang>()->code, "ko");
    EXPECT_EQ(onboard()->step(), "welcome");  // chosen before: straight to the welcome
}

TEST_F(OnboardTest, BlankNamesBecomeStrikerAndEnterSubmits) {
    OnboardScreen* s = onboard();
    s->_name_step();
    // Three spaces are not an empty string, so this passes only if the name is trimmed before the
    // test for blank.
    s->name_field()->set_text("   ");
    tap(find_button("Continue")->global_rect().center());
    frame();
    EXPECT_EQ(s->step(), "starter");
    EXPECT_EQ(get_str(get_ref(saved(), "player"), "name"), "Striker");

    s->_name_step();
    frame();
    // The Return key goes to the control that has the focus, so the field must hold it before the
    // key is pushed.
    s->name_field()->grab_focus();
    s->name_field()->set_text("  Mika ");
    EventPump::push_key(SDLK_RETURN, true);
    frame();
    EXPECT_EQ(s->step(), "starter");
    EXPECT_EQ(get_str(get_ref(saved(), "player"), "name"), "Mika");
}

TEST_F(OnboardTest, StarterCardsShowTheWholeNameTranslatedAndStandUnderTheSubtitle) {
    const std::string subtitle = "Your first monster. Each one plays differently; you'll meet the others later.";
    struct Case {
        const char* lang;
        const char* subtitle;  // its translation ("" for none)
        bool one_line;         // the name on one line (no spaces in the translation)
    };
    const Case cases[] = {
        {"en", "", false},
        {"zh", "\u4f60\u7684\u7b2c\u4e00\u53ea\u602a\u517d\u3002\u6bcf\u4e00\u53ea\u7684\u6253\u6cd5\u90fd\u4e0d\u540c\uff0c"
               "\u5176\u4ed6\u7684\u4f19\u4f34\u4f60\u4ee5\u540e\u4f1a\u9047\u5230\u3002\u6162\u6162\u6311\u9009\uff0c"
               "\u4e0d\u7528\u7740\u6025\uff0c\u6bcf\u4e00\u79cd\u9009\u62e9\u90fd\u6709\u8da3\u3002", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        singleton<Lang>()->apply(c.lang, false);
        std::string form = GameData::STARTERS[0].form;
        std::string name = get_str(singleton<GameData>()->form(form), "name");
        // The pairs go in before the screen is opened, so the cards and the subtitle are built
        // with them. The name's translation has no space to break at and must come out as one
        // line, while the untranslated name breaks at each space.
        if (auto t = singleton<Lang>()->translation()) {
            t->add_pair(name, "\u6d9f\u6f2a\u89c1\u4e60\u751f");
            t->add_pair(subtitle, c.subtitle);
        }
        OnboardScreen* s = onboard();
        s->_starter_step();
        frame();
        std::vector<std::string> lines = s->card(0)->name_lines();
        if (c.one_line) EXPECT_EQ(lines, std::vector<std::string>{"\u6d9f\u6f2a\u89c1\u4e60\u751f"});
        else EXPECT_EQ(lines, split(name, " "));
        // The label is found by the English sentence in both languages: text() keeps the source
        // text even while a translation is in use.
        Label* sub = nullptr;
        for (const auto& ch : s->find_child("Steps")->children())
            if (auto* l = dynamic_cast<Label*>(ch.get()); l && l->text() == subtitle) sub = l;
        ASSERT_NE(sub, nullptr);
        // The height is rounded up to a whole pixel: a subtitle at y 100 that is 40.2 high ends at
        // 141, so a card must stand at 141 + LIFT or lower to clear it when lifted. Both positions
        // are local, which assumes that the label and the cards share the same origin.
        double bottom = sub->position().y + std::ceil(sub->text_size().y);
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(s->card(i)->position().y - StarterCard::LIFT, bottom) << "a lifted card stays under the text";
    }
    singleton<Lang>()->apply("en", false);
}

TEST_F(OnboardTest, ChooseWaitsForATapAndLookAgainKeepsTheSelection) {
    OnboardScreen* s = onboard();
    s->_starter_step();
    run(0.1);
    EXPECT_TRUE(s->go_button()->is_disabled());
    tap(s->card(0)->global_rect().center());
    EXPECT_EQ(s->pick(), 0);
    EXPECT_FALSE(s->go_button()->is_disabled());
    // rfind with start 0 can match only at the beginning, so this is a prefix test; what follows
    // "Choose " is left open.
    EXPECT_EQ(s->go_button()->text().rfind("Choose ", 0), 0u);
    EXPECT_TRUE(s->card(0)->selected);
    tap(s->go_button()->global_rect().center());
    frame();
    auto* look = find_button("Option1");
    ASSERT_NE(look, nullptr);
    tap(look->global_rect().center());
    frame();
    EXPECT_EQ(s->step(), "starter");
    EXPECT_EQ(s->pick(), 0);
    EXPECT_FALSE(get_bool(data(), "onboarded"));
}

TEST_F(OnboardTest, BeginWithSavesTheStarterAndStartsTrainingAfterTheDialog) {
    OnboardScreen* s = onboard();
    s->_starter_step();
    // Called directly, this skips the card tap and the question that follows it. The save is
    // complete as soon as the call returns, before any frame runs.
    s->begin_with(0);
    Record sv = saved();
    EXPECT_TRUE(get_bool(sv, "onboarded"));
    EXPECT_EQ(get_str(sv, "starter"), GameData::STARTERS[0].form);
    ASSERT_EQ(get_list(sv, "box").size(), 1u);
    Record m = get_list(sv, "box")[0];
    EXPECT_EQ(get_int(m, "level"), 5);
    // A deck lists monsters by uid and not by place in the box: a starter with uid 17 gives the
    // first deck [17].
    EXPECT_EQ(get_list(sv, "decks")[0], Record::array({get_int(m, "uid")}));
    frame();
    auto* coach = singleton<Coach>();
    ASSERT_TRUE(coach->is_showing());
    // The battle waits for the coach's button, so nothing has reached the factory while the dialog
    // is up.
    EXPECT_TRUE(started.empty());
    coach->press_button();
    run(0.1);
    EXPECT_EQ(get_str(started, "kind"), "tutorial");
}

}  // namespace
}  // namespace vt
