/*
 * Checks how switches are looked up: has matches a whole argument, has_prefix its beginning, and
 * value returns what follows a key that includes the equals sign.
 */
#include "engine/core/args.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(Args, SwitchesAndValues) {
    Args a({"--speed=4", "--coop-test=drop", "--shots", "--api="});
    EXPECT_TRUE(a.has("--shots"));
    EXPECT_FALSE(a.has("--shot"));
    EXPECT_FALSE(a.has("--speed"));
    EXPECT_TRUE(a.has_prefix("--coop-test"));
    EXPECT_EQ(a.value("--speed=").value_or(""), "4");
    // A key given with nothing after it yields an empty value, not a missing one, so the fallback
    // is not used.
    EXPECT_EQ(a.value("--api=").value_or("unset"), "");
    EXPECT_FALSE(a.value("--lang=").has_value());
    EXPECT_EQ(a.value_or("--lang=", "en"), "en");
}

}  // namespace
}  // namespace vt
