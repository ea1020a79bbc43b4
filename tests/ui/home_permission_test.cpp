// The home screen asks for the notification permission on entry, once the tutorial is done.
#include <gtest/gtest.h>

#include "engine/platform/fake_notification_scheduler.h"
#include "services/notify.h"
#include "support/screen_world.h"

namespace vt::testing {
namespace {

// Counts permission requests with a fake scheduler across three visits to the home screen, one
// before the last tutorial quest is cleared and two after it.
class HomePermission : public ScreenWorld {};

TEST_F(HomePermission, AskedOnEntryOnlyAfterTheTutorial) {
    start_world();
    auto fake = std::make_unique<FakeNotificationScheduler>();
    // Ownership moves to Notify below, so this plain pointer is kept to read the counter later.
    FakeNotificationScheduler* s = fake.get();
    s->permission = false;
    singleton<Notify>()->set_scheduler(std::move(fake));
    s->play_initialized();
    data()["legacy"] = false;
    data()["cleared"] = Record::object();
    main->go_to("home");
    EXPECT_EQ(s->permission_requests, 0);
    EXPECT_FALSE(get_bool(data(), "notify_asked"));
    data()["cleared"]["tut_3"] = Record{{"clears", 1}};
    main->go_to("home");
    // The second visit must not ask again.
    main->go_to("home");
    EXPECT_EQ(s->permission_requests, 1);
    EXPECT_TRUE(get_bool(saved(), "notify_asked"));
}

}  // namespace
}  // namespace vt::testing
