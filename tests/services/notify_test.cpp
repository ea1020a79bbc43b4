// Notify: the reminders' delays and texts, when nothing is scheduled, the background and foreground
// cycle through the app's events, the permission asked once, and the developer test message.
#include <gtest/gtest.h>

#include "engine/platform/fake_notification_scheduler.h"
#include "engine/platform/os.h"
#include "services/notify.h"
#include "services/progress.h"
#include "support/service_world.h"

namespace vt::testing {
namespace {

// 2026-01-01 is a Thursday; local time is UTC here.
constexpr double THURSDAY_NOON = 1767225600.0 + 12 * 3600;

// Each test gives Notify a fake scheduler and then reads back what Notify asked of it. SetUp fixes
// the clock and leaves a save that is past the tutorial with a full stamina bar, so a test changes
// only the condition it is about. Reminders are set off either by calling schedule_all() or by
// emitting the pause and focus signals of Os. The delays depend on fake_clock and on the save's
// stamina keys, so both have to be in place before the trigger.
class NotifyWorld : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        fake_clock.set_unix_time(THURSDAY_NOON);
        start();
        data()["legacy"] = true;  // past the tutorial
        set_stamina_short(0, 0);
    }
    Notify& notify() { return *singleton<Notify>(); }
    // Notify takes ownership of the fake, so the raw pointer is taken before the move. Each call
    // installs a new fake with empty lists; use only the reference from the latest call. With
    // `initialised` false the fake stays in the state before its start-up callback, and Notify is
    // not ready.
    FakeNotificationScheduler& scheduler(bool initialised = true) {
        auto fake = std::make_unique<FakeNotificationScheduler>();
        FakeNotificationScheduler* raw = fake.get();
        notify().set_scheduler(std::move(fake));
        if (initialised) raw->play_initialized();
        return *raw;
    }
    // Stamina `missing` points below the bar with `next` seconds to the next point.
    void set_stamina_short(int64_t missing, int64_t next) {
        data()["stamina"] = save().max_stamina() - missing;
        // The time stamp is set back by the part of the current point that has already passed.
        // With 180 seconds a point and `next` 40, it lies 140 seconds before now.
        data()["stamina_ts"] = fake_clock.unix_time() - (SaveGame::STAMINA_SECONDS - next);
    }
    // Returns -1 when no reminder with this id is pending, so a test can expect -1 to say that
    // none was scheduled.
    int64_t delay_of(const FakeNotificationScheduler& s, int id) {
        const LocalNotification* n = s.find(id);
        return n ? n->delay_seconds : -1;
    }
};

TEST_F(NotifyWorld, DesktopHasNoSchedulerSoNothingHappens) {
    EXPECT_FALSE(notify().supported());
    EXPECT_FALSE(notify().enabled());
    notify().request_permission_once();
    notify().schedule_all();
    // Without a scheduler the save must not be marked as asked, since no question was put to the
    // player.
    EXPECT_FALSE(get_bool(data(), "notify_asked"));
    EXPECT_EQ(notify().test(), "Notifications only work in the iOS / Android app");
}

TEST_F(NotifyWorld, InitialisingMakesTheChannelAndClearsLeftoverReminders) {
    FakeNotificationScheduler& s = scheduler(false);
    EXPECT_EQ(s.initializes, 1);
    EXPECT_FALSE(notify().ready());
    s.play_initialized();
    EXPECT_TRUE(notify().ready());
    ASSERT_EQ(s.channels.size(), 1u);
    EXPECT_EQ(s.channels[0].id, "vantaro");
    EXPECT_EQ(s.channels[0].name, "Vantaro");
    EXPECT_EQ(s.channels[0].description, "Stamina, daily gifts and events");
    // 1, 2 and 3 are the stamina, daily gift and event reminders. The test message, 99, is not
    // among them.
    EXPECT_EQ(s.cancelled, (std::vector<int>{1, 2, 3}));
}

TEST_F(NotifyWorld, StaminaReminderComesWhenTheBarIsFull) {
    struct Case {
        const char* name;
        int64_t missing, next;
        int64_t expect;  // -1: none
    };
    // The delay is `next` plus a full interval for each further missing point: three short with 40
    // s to go gives 40 + 2 * 180 = 400. The last two rows pin the lower limit: 60 s is still
    // scheduled, 30 s is not.
    for (const Case& c : {Case{"three short, 40 s to the next", 3, 40, 400}, Case{"one short", 1, 100, 100},
                          Case{"full", 0, 0, -1}, Case{"due in 30 s: not worth it", 1, 30, -1},
                          Case{"due in exactly 60 s", 1, 60, 60}}) {
        SCOPED_TRACE(c.name);
        FakeNotificationScheduler& s = scheduler();
        set_stamina_short(c.missing, c.next);
        notify().schedule_all();
        EXPECT_EQ(delay_of(s, Notify::ID_STAMINA), c.expect);
        if (c.expect > 0) {
            EXPECT_EQ(s.find(1)->title, "Stamina is full!");
            EXPECT_EQ(s.find(1)->text, "Your strikers are rested and ready. Jump back in!");
            EXPECT_EQ(s.find(1)->channel_id, "vantaro");
            EXPECT_EQ(s.find(1)->small_icon, "ic_stat_vantaro");
        }
    }
}

TEST_F(NotifyWorld, DailyGiftReminderIsTomorrowAtTen) {
    struct Case {
        const char* name;
        double local_hour;
        int64_t zone;
        int64_t expect;
    };
    // Tomorrow means the next local calendar day, not the next ten o'clock: at 00:15 the delay is
    // 33 h 45 min, although ten o'clock the same day is only 9 h 45 min away. 23:00 gives 11 h in
    // either zone.
    for (const Case& c : {Case{"23:00", 23, 0, 11 * 3600}, Case{"noon", 12, 0, 22 * 3600},
                          Case{"just after midnight", 0.25, 0, 34 * 3600 - 900},
                          Case{"23:00 in UTC+9", 23, 9 * 3600, 11 * 3600}}) {
        SCOPED_TRACE(c.name);
        fake_clock.set_utc_offset(c.zone);
        // The hour is local, so the zone offset is subtracted to get Unix time: 23:00 in UTC+9 is
        // 14:00 UTC.
        fake_clock.set_unix_time(1767225600.0 + c.local_hour * 3600 - static_cast<double>(c.zone));
        FakeNotificationScheduler& s = scheduler();
        set_stamina_short(0, 0);
        notify().schedule_all();
        EXPECT_EQ(delay_of(s, Notify::ID_LOGIN), c.expect);
        EXPECT_EQ(s.find(2)->title, "Your daily gift is waiting");
        EXPECT_EQ(s.find(2)->text, "Log in to claim today's reward and keep your streak.");
    }
}

TEST_F(NotifyWorld, EventReminderIsAnHourIntoTheNextEvent) {
    FakeNotificationScheduler& s = scheduler();
    notify().schedule_all();
    // Thursday noon: the week ends on Monday 00:00 UTC, three and a half days away.
    EXPECT_EQ(delay_of(s, Notify::ID_EVENT), 3 * 86400 + 12 * 3600 + 3600);
    Record next = singleton<Progress>()->weekly_event(1);
    // An empty name would let the title check below pass on a bare " has started!".
    ASSERT_FALSE(get_str(next, "name").empty());
    EXPECT_EQ(s.find(3)->title, get_str(next, "name") + " has started!");
    EXPECT_EQ(s.find(3)->text, get_str(next, "desc"));
}

TEST_F(NotifyWorld, NothingIsScheduledBeforeTheTutorialWithTheSettingOffOrBeforeTheSchedulerIsReady) {
    struct Case {
        const char* name;
        bool tutorial_done, setting_on, ready;
    };
    for (const Case& c : {Case{"tutorial not done", false, true, true}, Case{"setting off", true, false, true},
                          Case{"scheduler not ready", true, true, false}}) {
        SCOPED_TRACE(c.name);
        data()["legacy"] = c.tutorial_done;
        data()["settings"]["notify"] = c.setting_on;
        set_stamina_short(3, 40);
        FakeNotificationScheduler& s = scheduler(c.ready);
        // The stamina reminder would be due in 400 s here, so an empty list can only come from the
        // condition under test.
        Os::get().paused.emit();
        EXPECT_EQ(s.schedules, 0);
        EXPECT_TRUE(s.pending.empty());
    }
}

TEST_F(NotifyWorld, LeavingAndComingBackKeepsAtMostOneOfEachReminder) {
    FakeNotificationScheduler& s = scheduler();
    set_stamina_short(3, 40);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Os::get().paused.emit();
        Os::get().focus_out.emit();
        // Leaving the app emits both signals. The second one must replace the reminders of the
        // first, which leaves three and not six.
        EXPECT_EQ(s.pending.size(), 3u);
        Os::get().resumed.emit();
        EXPECT_TRUE(s.pending.empty());
        Os::get().focus_out.emit();
        EXPECT_EQ(s.pending.size(), 3u);
        Os::get().focus_in.emit();
        EXPECT_TRUE(s.pending.empty());
    }
    // Switched off while away: whatever was scheduled goes at the return.
    Os::get().paused.emit();
    data()["settings"]["notify"] = false;
    Os::get().resumed.emit();
    EXPECT_TRUE(s.pending.empty());
    Os::get().paused.emit();
    EXPECT_TRUE(s.pending.empty());
}

TEST_F(NotifyWorld, PermissionIsAskedOncePerSaveAndOnlyWhenMissing) {
    FakeNotificationScheduler& s = scheduler();
    s.permission = false;
    notify().request_permission_once();
    notify().request_permission_once();
    EXPECT_EQ(s.permission_requests, 1);
    // The mark is read from the written save, so the question is not repeated after a restart.
    EXPECT_TRUE(get_bool(saved(), "notify_asked"));
    // A fresh save on a device that already allows it: marked, nothing asked.
    data().erase("notify_asked");
    s.permission = true;
    notify().request_permission_once();
    EXPECT_EQ(s.permission_requests, 1);
    EXPECT_TRUE(get_bool(data(), "notify_asked"));
}

TEST_F(NotifyWorld, TestNotificationAsksForPermissionOrGoesOutEvenWithinAMinute) {
    FakeNotificationScheduler& s = scheduler();
    s.permission = false;
    EXPECT_EQ(notify().test(), "Allow notifications, then press again");
    EXPECT_EQ(s.permission_requests, 1);
    EXPECT_EQ(s.find(Notify::ID_TEST), nullptr);
    s.permission = true;
    EXPECT_EQ(notify().test(), "Sent: leave the app, it arrives in 10 s");
    ASSERT_NE(s.find(99), nullptr);
    EXPECT_EQ(s.find(99)->title, "Vantaro test");
    EXPECT_EQ(s.find(99)->text, "Notifications work! (sent 10 s ago)");
    // Ten seconds is below the 60 s limit that holds for the stamina reminder; the test message is
    // exempt from it.
    EXPECT_EQ(s.find(99)->delay_seconds, 10);
}

}  // namespace
}  // namespace vt::testing
