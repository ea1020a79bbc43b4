/*
 * Ties local reminders to the app's background and foreground events. Leaving the app runs
 * schedule_all, which works out fresh delays and hands them to _send; coming back runs cancel_all.
 * Both do nothing until _ready is true, and that takes set_scheduler followed by the scheduler's
 * initialization_complete signal.
 */
#include "services/notify.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/os.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/service_links.h"
#include "services/singleton.h"

namespace vt {

Notify::Notify() : Node(NAME) { set_process_mode(ProcessMode::Always); }

void Notify::_enter_tree() {
    Os& os = Os::get();
    os.paused.connect(this, [this] { schedule_all(); });
    os.focus_out.connect(this, [this] { schedule_all(); });
    os.resumed.connect(this, [this] { cancel_all(); });
    os.focus_in.connect(this, [this] { cancel_all(); });
    if (auto s = NotificationScheduler::platform()) set_scheduler(std::move(s));
}

void Notify::_exit_tree() {
    Os& os = Os::get();
    os.paused.disconnect_all(this);
    os.focus_out.disconnect_all(this);
    os.resumed.disconnect_all(this);
    os.focus_in.disconnect_all(this);
}

void Notify::set_scheduler(std::unique_ptr<NotificationScheduler> scheduler) {
    _scheduler = std::move(scheduler);
    // A new scheduler has not initialised yet, so readiness earned by the former one must not
    // carry over.
    _ready = false;
    if (!_scheduler) return;
    // Connected before initialize, so a scheduler that reports completion from inside that call is
    // still heard.
    _scheduler->initialization_complete.connect(this, [this] { _on_initialized(); });
    _scheduler->initialize();
}

void Notify::_on_initialized() {
    // Set before cancel_all below, which returns early while this is false.
    _ready = true;
    _scheduler->create_channel(CHANNEL, "Vantaro", "Stamina, daily gifts and events");
    // Reminders left from an earlier run would show while the player is in the game.
    cancel_all();
}

bool Notify::enabled() const {
    if (!_scheduler) return false;
    const SaveGame* save = save_game();
    const Record& on = save ? save->setting("notify") : Record();
    // A missing or non-boolean setting counts as on.
    return on.is_boolean() ? on.get<bool>() : true;
}

void Notify::request_permission_once() {
    if (!_scheduler) return;
    Record& doc = save_data();
    if (get_bool(doc, "notify_asked")) return;
    // Marked and saved before the permission is looked at, so a player who had already granted it
    // also counts as asked.
    doc["notify_asked"] = true;
    save_document();
    if (!_scheduler->has_post_permission()) _scheduler->request_post_permission();
}

void Notify::cancel_all() {
    if (!_scheduler || !_ready) return;
    // ID_TEST is left out, so a pending test notification survives a return to the app.
    for (int id : {ID_STAMINA, ID_LOGIN, ID_EVENT}) _scheduler->cancel(id);
}

void Notify::schedule_all() {
    if (!enabled() || !_ready || !catalog().tutorial_done()) return;
    // _send may skip a reminder that is due too soon; without this, an older one with the same id
    // would stay scheduled.
    cancel_all();
    _send(ID_STAMINA, "Stamina is full!", "Your strikers are rested and ready. Jump back in!", stamina_delay());
    _send(ID_LOGIN, "Your daily gift is waiting", "Log in to claim today's reward and keep your streak.",
          login_delay());
    if (const Progress* progress = singleton<Progress>()) {
        Record next = progress->weekly_event(1);
        _send(ID_EVENT, format("%s has started!", get_str(next, "name")), get_str(next, "desc"), event_delay());
    }
}

int64_t Notify::stamina_delay() const {
    SaveGame* save = save_game();
    if (!save) return 0;
    const int64_t missing = save->max_stamina() - save->stamina();
    if (missing <= 0) return 0;
    // The first missing point has its own countdown, the others take a full interval: 3 missing
    // with 100 s to go gives 100 + 2 x STAMINA_SECONDS.
    return save->seconds_to_next_stamina() + (missing - 1) * SaveGame::STAMINA_SECONDS;
}

// Rest of today plus ten hours: at 22:00 that is 7200 + 36000 = 43200 s.
int64_t Notify::login_delay() { return 86400 - clock().seconds_since_midnight() + 10 * 3600; }

int64_t Notify::event_delay() const {
    const Progress* progress = singleton<Progress>();
    if (!progress) return 0;
    // The current event's end serves as the next one's start: 7200 s left gives 10800.
    return get_int(progress->weekly_event(0), "ends_in") + 3600;
}

std::string Notify::test(int64_t delay) {
    if (!_scheduler) return "Notifications only work in the iOS / Android app";
    if (!_scheduler->has_post_permission()) {
        _scheduler->request_post_permission();
        return "Allow notifications, then press again";
    }
    // Forced, because the default delay of 10 s is below MIN_DELAY.
    _send(ID_TEST, "Vantaro test", format("Notifications work! (sent %d s ago)", static_cast<int>(delay)), delay,
          true);
    return format("Sent: leave the app, it arrives in %d s", static_cast<int>(delay));
}

void Notify::_send(int id, const std::string& title, const std::string& text, int64_t delay, bool force) {
    if (!_scheduler) return;
    // Also drops the 0 that the delay methods return for "no reminder".
    if (delay < MIN_DELAY && !force) return;
    LocalNotification n;
    n.id = id;
    n.channel_id = CHANNEL;
    n.title = title;
    n.text = text;
    n.small_icon = SMALL_ICON;
    n.delay_seconds = delay;
    _scheduler->schedule(n);
}

}  // namespace vt
