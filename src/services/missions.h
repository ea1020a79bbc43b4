// Missions: the player's goals and gifts. Daily, weekly, beginner and achievement missions with their
// progress and one-time rewards; the counters of game events that missions count (`track`, called by
// the quest rewards, stamina spending, summons, power-ups and the box screen); the daily login bonus
// with its seven-day cycle and total-day milestones; the mail inbox ("Gifts") through which login
// rewards and other gifts arrive; granting a RewardBundle; and redeeming a code through the game server.
//
// All state lives in the save document ("missions", "login", "mail", "redeemed"); days roll over on the
// local date and weeks on Monday 00:00 UTC (time_bases.h). Counting and granting change the document
// without saving; claims and the login check save once. The more screen lists and claims, the home
// screen runs check_login.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/scene/completion.h"
#include "engine/scene/node.h"
#include "engine/scene/task.h"

namespace vt {

class Missions : public Node {
public:
    static constexpr const char* NAME = "Missions";

    // Mission definitions ("id", "name", "event" or "stat", "goal", "reward"), in table order.
    static const Record DAILY;
    static const Record WEEKLY;
    static const Record BEGINNER;
    static const Record ACHIEVEMENTS;
    // The arches of the adventurer drop-only families.
    static constexpr const char* ADVENTURERS[3] = {"warrior", "wizard", "ranger"};
    // The reward of each day of the seven-day login cycle.
    static const Record LOGIN_CYCLE;
    // Extra rewards on reaching a total of login days: a list of [days, RewardBundle], ascending.
    static const Record LOGIN_MILESTONES;
    static constexpr int MONTHLY_POINTS_PER_LOGIN = 100;
    static constexpr int PASS_GEMS_DAILY_DEFAULT = 5;

    Missions() : Node(NAME) {}

    // Adds n to the event's daily, weekly and total counts (no save).
    void track(std::string_view event, int64_t n = 1);
    // The mission state after the day and week rollovers (created when missing); nullptr without a
    // SaveGame.
    Record* state();
    // The MissionEntry list of "daily", "weekly", "beginner" or "achievement", in table order:
    // the definition plus "progress", "claimed" and "group".
    Record list(std::string_view group);
    // The first unclaimed beginner entry, or an empty record.
    Record next_beginner();
    // Entries of all four groups that are unclaimed and at or above their goal.
    int claimable_count();
    // Grants and marks a finished, unclaimed mission and saves; false (nothing changed) otherwise.
    bool claim(std::string_view id);
    // Adds a RewardBundle to the document (no save). Stamina runs the stamina clock first and may
    // pass the maximum.
    void grant(const Record& reward);
    // A bundle as text, in the player's language:
    // "50 gems, 1000 gold, 2 stamina, Summon Ticket x2, 10 friend pts".
    std::string reward_text(const Record& reward) const;
    // Redeems a code through the game server: {"ok": true, "reward"} (granted, the code recorded under
    // "redeemed", saved) or {"ok": false, "error"} with the player's message. The grant runs on this
    // service, so a screen closed while the answer travels loses nothing.
    Task<Record> redeem_code(std::string raw);
    // The value of a mission stat read from the save document (0 for an unknown one).
    int64_t stat(std::string_view name) const;

    // Mail.
    // Appends a MailEntry stamped now (no save).
    void send_mail(std::string_view title, const Record& reward);
    // Grants mail i, removes it and saves; false for an index out of range.
    bool claim_mail(int64_t i);
    // Grants every mail in order, empties the inbox, saves; the number claimed.
    int claim_all_mail();
    // Claims the newest mail with exactly that title; false when there is none.
    bool claim_mail_titled(std::string_view title);

    // Login.
    // The daily login step: an empty record when today was already counted, else the LoginBonus
    // ("day", "reward", "total", "streak", "milestone", "title"). Saves.
    Record check_login();
    // [days, bundle] of the smallest milestone above total, or an empty list.
    static Record next_login_milestone(int64_t total);

    // The drop-family statistics of the dex ("pirate_crews", "captains", "boss_kinds",
    // "boss_families", "adv_classes"); public for the self-checks that pin them.
    int64_t _drop_family_stat(std::string_view name) const;

private:
    // The mission state after the day and week rollovers.
    Record& _state();
    int64_t _progress(const Record& def, std::string_view group);
    bool _claimed(const Record& def, std::string_view group);
    Task<> _redeem(std::string raw, Completion<Record> done);
};

}  // namespace vt
