// NotificationScheduler: the game's view of a mobile local-notification scheduler (Android and iOS),
// reached through a scheduler plug-in. Only the calls Notify makes and the one event it waits for
// are here. Desktop machines have none: platform() gives nullptr there and Notify does nothing.
// FakeNotificationScheduler stands in for it in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/signal.h"

namespace vt {

// One local notification, shown delay_seconds from the moment it is scheduled.
struct LocalNotification {
    int id = 0;
    std::string channel_id;
    std::string title;
    std::string text;
    std::string small_icon;
    int64_t delay_seconds = 0;
};

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;

    // The scheduler of this platform, or nullptr where there is none (every desktop build).
    static std::unique_ptr<NotificationScheduler> platform();

    // Starts initialising; `initialization_complete` follows.
    virtual void initialize() = 0;
    virtual bool has_post_permission() const = 0;
    // Asks the operating system for permission to post notifications.
    virtual void request_post_permission() = 0;
    virtual void create_channel(const std::string& id, const std::string& name, const std::string& description) = 0;
    // Schedules a notification; one with the same id replaces the pending one.
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancel(int id) = 0;

    Signal<> initialization_complete;
};

}  // namespace vt
