// The co-op test mode's options: its role from the switch itself, the shared room code, and the
// turns at which it drops its connection or pauses.
#include "harness/coop_test.h"

#include <gtest/gtest.h>

#include "engine/core/args.h"

namespace vt {
namespace {

// A command line and the four values the mode should read from it; -1 stands for a turn that was
// not asked for.
struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    std::string role;
    std::string code;
    int drop_at;
    int pause_at;
};

class CoopTestOptions : public ::testing::TestWithParam<OptionCase> {
protected:
    // The arguments are shared by the whole process, so they are kept here and put back in
    // TearDown; otherwise later tests would run with this case's switches.
    void SetUp() override { saved = user_args(); }
    void TearDown() override { set_user_args(saved); }
    Args saved;
};

TEST_P(CoopTestOptions, ReadTheRoleRoomAndTroubleTurns) {
    // This must come before the mode is built: it takes no arguments of its own and picks them up
    // from the shared ones.
    set_user_args(Args(GetParam().args));
    CoopTest mode;
    EXPECT_EQ(mode.role, GetParam().role);
    EXPECT_EQ(mode.code, GetParam().code);
    EXPECT_EQ(mode.drop_at, GetParam().drop_at);
    EXPECT_EQ(mode.pause_at, GetParam().pause_at);
}

// Both roles fall back to the same room code, so two bare runs meet. A turn such as "soon" reads
// as -1, the same as no option.
INSTANTIATE_TEST_SUITE_P(
    Switches, CoopTestOptions,
    ::testing::Values(
        OptionCase{"BareSwitchHostsTheDefaultRoom", {"--coop-test"}, "host", "KUPVN", -1, -1},
        OptionCase{"JoinWithoutCodeMeetsTheHostInTheDefaultRoom", {"--coop-test=join"}, "join", "KUPVN", -1, -1},
        OptionCase{"CodeAndDropTurn", {"--coop-test=host", "--code=ABCDE", "--drop-at=3"}, "host", "ABCDE", 3, -1},
        OptionCase{"PauseTurn", {"--coop-test=join", "--pause-at=2"}, "join", "KUPVN", -1, 2},
        OptionCase{"ADropTurnThatIsNoNumberNeverDrops", {"--coop-test=join", "--drop-at=soon"}, "join", "KUPVN", -1,
                   -1}),
    [](const ::testing::TestParamInfo<OptionCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vt
