#include "ui/main.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/start_up.h"
#include "engine/render/window.h"
#include "engine/ui/label.h"
#include "services/ui_theme.h"
#include "services/save_game.h"
#include "ui/coming_soon_screen.h"
#include "support/service_world.h"

namespace vt {
namespace {

using testing::ServiceWorld;

Args args_of(std::vector<std::string> v) { return Args(std::move(v)); }

TEST(MainSpeed, ReadsTheLastSpeedSwitchClamped) {
    struct Case {
        std::vector<std::string> args;
        double speed;
    };
    // No switch gives 0, which means no override. A number is held between 1 and 8, so 20 becomes
    // 8 and 0.5 becomes 1. What is not a finite number gives 1, including 1e999, which overflows a
    // double: it must not end up at 8. Of several switches the last one counts.
    const Case cases[] = {
        {{}, 0.0},
        {{"--speed=3"}, 3.0},
        {{"--speed=20"}, 8.0},
        {{"--speed=0.5"}, 1.0},
        {{"--speed=fast"}, 1.0},
        {{"--speed=nan"}, 1.0},
        {{"--speed=inf"}, 1.0},
        {{"--speed=1e999"}, 1.0},
        {{"--speed="}, 1.0},
        {{"--speed=2", "--headless", "--speed=5"}, 5.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Main::speed_from(args_of(c.args)), c.speed) << c.args.size();
}

TEST(MainDispatch, TheFirstSwitchInTheTablesOrderWins) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        const char* mode;  // nullptr: the player's game
    };
    // Priority comes from the table inside `Main` and not from the command line: "--balance" beats
    // "--autotest" in either order. Unknown switches are passed over, and the co-op test is
    // matched with or without a value after it.
    const Case cases[] = {
        {{}, "", nullptr},
        {{"--headless", "--frames=5"}, "", nullptr},
        {{"--animcapture"}, "", "anim_capture"},
        {{"--balance", "--autotest"}, "", "balance"},
        {{"--autotest", "--balance"}, "", "balance"},
        {{"--coop-test=guest"}, "", "coop_test"},
        {{"--coop-test"}, "", "coop_test"},
        {{"--unittests", "--autotest"}, "", "autoplay"},
        {{}, "1", "autoplay"},
        {{"--playthrough"}, "yes", "playthrough"},
        {{"--ftue", "--scrolltest"}, "", "scroll_test"},
        {{"--uiaudit"}, "", "ui_audit"},
        {{"--weaktest", "--bossgallery", "--attackfx"}, "", "weak_test"},
        {{"--attackfx", "--ftue"}, "", "attack_fx"},
        {{"--ftue"}, "", "ftue_test"},
        {{"--balance=1"}, "", nullptr},  // exact switches do not match by prefix
    };
    for (const auto& c : cases) {
        const char* got = Main::dev_mode_from(args_of(c.args), c.env, true);
        // `EXPECT_STREQ` accepts two null pointers as equal and a null against a string as
        // different, so the cases with no mode need no branch of their own.
        EXPECT_STREQ(got, c.mode) << (c.args.empty() ? std::string("(none)") : c.args[0]) << " env=" << c.env;
    }
}

// The autotest variable is a developer build's trigger only: a released game ignores it, while its
// switches still start their modes.
TEST(MainDispatch, TheAutotestVariableCountsOnlyInDeveloperBuilds) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* env;
        bool developer_build;
        const char* mode;
    };
    // The variable acts like the automatic play switch, which ranks above "--uiaudit". With both
    // given, a developer build plays automatically, while a release drops the variable and falls
    // through to the switch.
    const Case cases[] = {
        {"variable_alone_developer", {}, "1", true, "autoplay"},
        {"variable_alone_release", {}, "1", false, nullptr},
        {"variable_and_later_switch_release", {"--uiaudit"}, "yes", false, "ui_audit"},
        {"variable_and_later_switch_developer", {"--uiaudit"}, "yes", true, "autoplay"},
        {"switch_release", {"--autotest"}, "", false, "autoplay"},
        {"empty_variable_developer", {}, "", true, nullptr},
    };
    for (const auto& c : cases) EXPECT_STREQ(Main::dev_mode_from(args_of(c.args), c.env, c.developer_build), c.mode) << c.name;
}

// A screen for the router's tests: it records its arguments and may write into them.
class ProbeScreen : public Node {
public:
    // Keeps the handle it was given, not a copy of the map behind it. What is written through
    // `args` is therefore seen by the caller of `go_to`.
    ProbeScreen(Main& main, NavArgs args) : Node("ProbeScreen"), main(&main), args(std::move(args)) {}
    Main* main;
    NavArgs args;
    // Has to be set before the screen joins the tree, since `_ready` looks at it once and skips it
    // when empty.
    std::function<void(ProbeScreen&)> on_ready;
    void _ready() override {
        if (on_ready) on_ready(*this);
    }
};

class MainTest : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        saved_args = user_args();
        // A value left in the shell that runs the tests would otherwise turn a plain start into
        // automatic play.
        unsetenv("VANTARO_AUTOTEST");
    }
    void TearDown() override {
        // The arguments are global to the process; without this the next test would inherit the
        // switches of this one.
        set_user_args(saved_args);
        ServiceWorld::TearDown();
    }
    // Starts the services and Main, with the probe registered under the given names.
    Main* boot(std::vector<std::string> args, std::vector<std::string> probes = {}) {
        // Set first, so that the services and `Main` both start with these switches in place.
        set_user_args(Args(std::move(args)));
        start();
        auto main = std::make_unique<Main>();
        for (const auto& name : probes)
            main->register_screen(name, [](Main& m, const NavArgs& a) { return std::make_unique<ProbeScreen>(m, a); });
        main->set_coming_soon([](Main& m, const NavArgs& a) {
            auto s = std::make_unique<ProbeScreen>(m, a);
            s->set_name("ComingSoon");
            return s;
        });
        main->register_mode("balance", [](Main&) { return std::make_unique<Node>("balance"); });
        // The tree takes ownership here; callers get a plain pointer that is good while the node
        // lives.
        return tree->root()->add_child(std::move(main));
    }
    Args saved_args;
};

TEST_F(MainTest, AFreshSaveOpensOnboardingAndAnOnboardedOneHome) {
    Main* main = boot({});
    ASSERT_NE(main->screen(), nullptr);
    EXPECT_EQ(main->screen()->parent(), main);
    EXPECT_EQ(main->screen()->name(), "ComingSoon");
    EXPECT_EQ(get_str(*dynamic_cast<ProbeScreen*>(main->screen())->args, "title"), "onboard");
    EXPECT_EQ(main->dev_mode(), "");
    EXPECT_EQ(tree->root()->get_node("/root/Main"), main);

    // The second start reads a save that is already onboarded and has "home" registered, so the
    // probe itself opens.
    write_save(R"({"onboarded": true})");
    main = boot({}, {"home"});
    EXPECT_NE(dynamic_cast<ProbeScreen*>(main->screen()), nullptr);
}

TEST_F(MainTest, StartUpPaintsTheWindowInTheThemesBackground) {
    Window window;
    WindowConfig cfg;
    cfg.headless = true;
    ASSERT_TRUE(window.open(cfg));
    // Red is no theme background, so the comparison below can pass only if the start really sets
    // the colour.
    window.set_clear_color(Color(1, 0, 0, 1));
    boot({"--balance"});  // also before a developer mode takes over
    EXPECT_EQ(window.clear_color(), UiTheme::BG);
}

TEST_F(MainTest, WithoutAnyFactoryTheComingSoonScreenShowsTheNameOnItsBackdrop) {
    Window window;
    WindowConfig cfg;
    cfg.headless = true;
    ASSERT_TRUE(window.open(cfg));
    set_user_args(Args(std::vector<std::string>{}));
    start();
    Main* main = tree->root()->add_child(std::make_unique<Main>());  // nothing registered at all
    auto* screen = dynamic_cast<ComingSoonScreen*>(main->screen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(get_str(*screen->args, "title"), "onboard");
    EXPECT_NE(screen->back_button(), nullptr);
    auto* label = dynamic_cast<Label*>(screen->find_child("Title"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "ONBOARD");
    window.set_clear_color(Color(1, 0, 0, 1));  // the view itself covers the frame
    window.draw(tree->root());
    // The window clears to red, so a low red value in this corner pixel means that the screen's
    // own backdrop covers it.
    Color corner = window.read_frame().get_pixel(2, 300);
    EXPECT_LT(corner.r, 0.5);
}

TEST_F(MainTest, ADeveloperSwitchAddsItsModeAndOpensNoScreen) {
    // Both switches are given and "balance" wins by rank. Its factory is registered, so the mode's
    // node is added and the run isn't asked to quit.
    Main* main = boot({"--autotest", "--balance"});
    EXPECT_EQ(main->screen(), nullptr);
    EXPECT_EQ(main->dev_mode(), "balance");
    EXPECT_NE(main->get_node("balance"), nullptr);
    EXPECT_FALSE(tree->quit_requested());
}

TEST_F(MainTest, TheAutotestVariableAloneStartsAutomaticPlay) {
    if (!DEVELOPER_BUILD) GTEST_SKIP() << "a release build ignores the variable (MainDispatch covers it)";
    setenv("VANTARO_AUTOTEST", "1", 1);
    Main* main = boot({});
    // Removed right after the start, before any check can fail, so that the variable can't leak
    // into later tests.
    unsetenv("VANTARO_AUTOTEST");
    EXPECT_EQ(main->dev_mode(), "autoplay");
    EXPECT_EQ(main->screen(), nullptr);
    // That mode is not in this build: the run says so and ends with status 1.
    EXPECT_NE(dynamic_cast<MissingDevMode*>(main->get_node("autoplay")), nullptr);
    EXPECT_TRUE(tree->quit_requested());
    EXPECT_EQ(tree->exit_status(), 1);
    EXPECT_TRUE(logged("FAIL developer mode autoplay is not in this build"));
}

TEST_F(MainTest, SpeedSwitchHoldsTheTimeScaleWhateverTheSetting) {
    write_save(R"({"settings": {"speed": 2}})");
    boot({"--speed=3"});
    EXPECT_DOUBLE_EQ(tree->time_scale(), 3.0);
    EXPECT_DOUBLE_EQ(save().speed_override, 3.0);
    // The setting still changes in the save, but the override from the switch keeps the tree's
    // time scale at 3.
    save().set_setting("speed", 6.0);
    EXPECT_DOUBLE_EQ(tree->time_scale(), 3.0);
}

TEST_F(MainTest, GotoUnpausesAndReleasesTheOldViewAtTheFramesEnd) {
    Main* main = boot({}, {"home", "quests"});
    main->go_to("home");
    // A `NodeRef` turns null once its node is freed, which makes the release testable. A plain
    // pointer would dangle after the step below.
    NodeRef<Node> old = main->screen();
    tree->set_paused(true);
    main->go_to("quests");
    EXPECT_FALSE(tree->paused());
    EXPECT_NE(main->screen(), old.get());
    // The old view stays valid until the frame ends; the new one is complete and current now.
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->is_queued_for_deletion());
    EXPECT_TRUE(main->screen()->is_ready());
    // One frame is enough to free the queued view, and the new screen is then the sole child.
    tree->step(1.0 / 60.0);
    EXPECT_FALSE(old);
    EXPECT_EQ(main->child_count(), 1u);
}

TEST_F(MainTest, UnknownNamesGiveComingSoonTitledInTheCallersMap) {
    Main* main = boot({});
    // Holds a key of the caller's own, to show that adding the title leaves the other entries
    // alone.
    NavArgs args = make_nav_args(Record{{"back", "more"}});
    main->go_to("guilds", args);
    EXPECT_EQ(main->screen()->name(), "ComingSoon");
    EXPECT_EQ(get_str(*args, "title"), "guilds");
    EXPECT_EQ(get_str(*args, "back"), "more");
    // A registry name whose screen is not built yet gives the coming-soon screen too.
    NavArgs plain = make_nav_args();
    main->go_to("shop", plain);
    EXPECT_EQ(main->screen()->name(), "ComingSoon");
    EXPECT_EQ(get_str(*plain, "title"), "shop");
}

TEST_F(MainTest, AScreensWritesIntoItsArgsReachTheCaller) {
    Main* main = boot({}, {"coop"});
    NavArgs args = make_nav_args(Record{{"mode", "join"}, {"code", "ABCD"}});
    main->go_to("coop", args);
    auto* screen = dynamic_cast<ProbeScreen*>(main->screen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->args, args);  // the very map, not a copy
    EXPECT_EQ(screen->main, main);
    (*screen->args)["back"] = "arena";
    EXPECT_EQ(get_str(*args, "back"), "arena");
}

TEST_F(MainTest, AScreenMayGoElsewhereWhileItIsBuilt) {
    Main* main = boot({}, {"home"});
    main->register_screen("results", [](Main& m, const NavArgs& a) {
        auto s = std::make_unique<ProbeScreen>(m, a);
        s->set_name("Results");
        // Moves on from inside `_ready`, while the outer `go_to("results")` is still running. When
        // that call resumes it must not make the results current again over home.
        s->on_ready = [](ProbeScreen& self) { self.main->go_to("home"); };
        return s;
    });
    main->go_to("results");
    ASSERT_NE(main->screen(), nullptr);
    EXPECT_EQ(main->screen()->name(), "ProbeScreen");  // home is current, results is on its way out
    tree->step(1.0 / 60.0);
    // After a frame the results view is gone, and home is not only current but the one child left.
    EXPECT_EQ(main->child_count(), 1u);
    EXPECT_EQ(main->child(0), main->screen());
}

TEST_F(MainTest, TheStartUpFunctionBuildsTheGamesOwnMain) {
    set_user_args(Args());
    start();
    // The program's own start-up path, not `boot()`, so no probe is involved.
    Main* main = add_main(tree->root());
    ASSERT_NE(main->screen(), nullptr);
    EXPECT_TRUE(logged("start-up: opening \"onboard\""));
    // Singletons come first under the root, in start-up order, then Main.
    std::vector<std::string> names;
    for (const auto& c : tree->root()->children()) names.push_back(c->name());
    EXPECT_EQ(names.front(), "GameData");
    EXPECT_EQ(names.back(), "Main");
    auto pos = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    // Children under the root stand in the order they were added. `Sfx` and `Fx` have to come
    // before `SaveGame`, which the smaller index shows.
    EXPECT_LT(pos("Sfx"), pos("SaveGame"));
    EXPECT_LT(pos("Fx"), pos("SaveGame"));
}

}  // namespace
}  // namespace vt
