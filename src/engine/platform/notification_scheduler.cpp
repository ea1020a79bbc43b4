#include "engine/platform/notification_scheduler.h"

namespace vt {

// No platform this project builds for has a notification scheduler: Android and iOS builds are not
// made here, and their adapters would be returned from this function.
std::unique_ptr<NotificationScheduler> NotificationScheduler::platform() { return nullptr; }

}  // namespace vt
