// Notify: local reminders while the game is in the background: full stamina, the daily login gift
// (tomorrow at 10:00) and the next weekly event (an hour after it begins). They are scheduled when
// the app goes to the background or loses focus and cancelled when it comes back, so the player
// never sees one while playing; only after the tutorial and while the "notify" setting is on.
// Only mobile apps have a notification scheduler (NotificationScheduler; none on desktop, where every
// operation does nothing and test() says why). Runs while the game is paused.
//
// Neighbours: SaveGame (the "notify" setting, "notify_asked", stamina), GameData (tutorial done),
// Progress (the weekly events); the home screen asks for the permission, the settings screen shows
// the switch when supported().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/notification_scheduler.h"
#include "engine/scene/node.h"

namespace vt {

class Notify : public Node {
public:
    static constexpr const char* NAME = "Notify";
    static constexpr const char* CHANNEL = "vantaro";
    static constexpr int ID_STAMINA = 1;
    static constexpr int ID_LOGIN = 2;
    static constexpr int ID_EVENT = 3;
    static constexpr int ID_TEST = 99;
    static constexpr const char* SMALL_ICON = "ic_stat_vantaro";
    // Reminders due sooner than this are not worth sending.
    static constexpr int64_t MIN_DELAY = 60;

    Notify();

    // Takes the platform's scheduler when there is one, and listens to the app's background events.
    void _enter_tree() override;
    void _exit_tree() override;
    // Takes a scheduler (the platform's, or a fake in tests) and starts its initialisation.
    void set_scheduler(std::unique_ptr<NotificationScheduler> scheduler);
    NotificationScheduler* scheduler() const { return _scheduler.get(); }
    bool ready() const { return _ready; }

    // A notification scheduler exists on this platform.
    bool supported() const { return _scheduler != nullptr; }
    // A scheduler exists and the "notify" setting is on.
    bool enabled() const;
    // Asks for the posting permission once per save ("notify_asked").
    void request_permission_once();
    // Replaces the three reminders (when enabled, ready and past the tutorial).
    void schedule_all();
    void cancel_all();
    // Sends a test notification after delay seconds; the developer menu's message.
    std::string test(int64_t delay = 10);

    // The reminders' delays in seconds, 0 when there is none (exposed for the settings and tests).
    int64_t stamina_delay() const;
    static int64_t login_delay();
    int64_t event_delay() const;

private:
    // Hands a notification to the scheduler unless it is due within MIN_DELAY (force: the test one).
    void _send(int id, const std::string& title, const std::string& text, int64_t delay, bool force = false);
    void _on_initialized();

    std::unique_ptr<NotificationScheduler> _scheduler;
    bool _ready = false;
};

}  // namespace vt
