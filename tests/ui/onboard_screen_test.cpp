#include "ui/onboard_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "services/coach.h"
#include "services/lang.h"
#include "services/save_game.h"
#include "support/screen_world.h"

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
    s->name_field()->set_text("   ");
    tap(find_button("Continue")->global_rect().center());
    frame();
    EXPECT_EQ(s->step(), "starter");
    EXPECT_EQ(get_str(get_ref(saved(), "player"), "name"), "Striker");

    s->_name_step();
    frame();
    s->name_field()->grab_focus();
    s->name_field()->set_text("  Mika ");
    EventPump::push_key(SDLK_RETURN, true);
    frame();
    EXPECT_EQ(s->step(), "starter");
    EXPECT_EQ(get_str(get_ref(saved(), "player"), "name"), "Mika");
}

TEST_F(OnboardTest, ChooseWaitsForATapAndLookAgainKeepsTheSelection) {
    OnboardScreen* s = onboard();
    s->_starter_step();
    run(0.1);
    EXPECT_TRUE(s->go_button()->is_disabled());
    tap(s->card(0)->global_rect().center());
    EXPECT_EQ(s->pick(), 0);
    EXPECT_FALSE(s->go_button()->is_disabled());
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
    s->begin_with(0);
    Record sv = saved();
    EXPECT_TRUE(get_bool(sv, "onboarded"));
    EXPECT_EQ(get_str(sv, "starter"), GameData::STARTERS[0].form);
    ASSERT_EQ(get_list(sv, "box").size(), 1u);
    Record m = get_list(sv, "box")[0];
    EXPECT_EQ(get_int(m, "level"), 5);
    EXPECT_EQ(get_list(sv, "decks")[0], Record::array({get_int(m, "uid")}));
    frame();
    auto* coach = singleton<Coach>();
    ASSERT_TRUE(coach->is_showing());
    EXPECT_TRUE(started.empty());
    coach->press_button();
    run(0.1);
    EXPECT_EQ(get_str(started, "kind"), "tutorial");
}

}  // namespace
}  // namespace vt
