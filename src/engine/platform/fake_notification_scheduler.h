// FakeNotificationScheduler: a notification scheduler for tests. It keeps the pending notifications
// by id (a new one with the same id replaces the old, as real schedulers do), counts every call, and
// lets a test finish its initialisation and grant or withhold the posting permission.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/notification_scheduler.h"

namespace vt {

class FakeNotificationScheduler : public NotificationScheduler {
public:
    struct Channel {
        std::string id, name, description;
    };

    void initialize() override { ++initializes; }
    bool has_post_permission() const override { return permission; }
    void request_post_permission() override { ++permission_requests; }
    void create_channel(const std::string& id, const std::string& name, const std::string& description) override {
        channels.push_back({id, name, description});
    }
    void schedule(const LocalNotification& n) override {
        pending[n.id] = n;
        ++schedules;
    }
    void cancel(int id) override {
        pending.erase(id);
        cancelled.push_back(id);
    }

    // Ends the initialisation: emits `initialization_complete`.
    void play_initialized() { initialization_complete.emit(); }
    // The pending notification with that id, or nullptr.
    const LocalNotification* find(int id) const {
        auto it = pending.find(id);
        return it == pending.end() ? nullptr : &it->second;
    }

    bool permission = true;
    int initializes = 0;
    int permission_requests = 0;
    int schedules = 0;
    std::vector<Channel> channels;
    std::map<int, LocalNotification> pending;
    std::vector<int> cancelled;
};

}  // namespace vt
