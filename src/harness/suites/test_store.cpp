/*
 * Buys a gem pack, a one-time pack and a monthly pass through the store's local purchase path and
 * checks what each one adds to the save. The steps form one sequence on one save: a later purchase
 * relies on the bonus, ownership or pass days left by an earlier one, so their order must be kept.
 */
#include "harness/suites/test_store.h"

#include "engine/core/strings.h"
#include "services/missions.h"
#include "services/save_game.h"
#include "services/store.h"

namespace vt {

namespace {

std::string fake_purchases_follow_the_rules(SaveGame& sg, Store& store, Missions& missions) {
    sg.reset();
    sg.set_setting("fake_store", true);
    // A release build ignores the setting; its local grants are still checked, called directly.
    if (DEVELOPER_BUILD && !store.fake()) return "fake purchases are not on";
    if (!store.first_bonus("gems_27")) return "first-buy bonus missing";
    int64_t gems = get_int(sg.data, "gems");
    // fake_buy returns an empty string on success and an error text otherwise.
    if (!store.fake_buy("gems_27").empty()) return "fake buy failed";
    int64_t got = get_int(sg.data, "gems") - gems;
    if (got != 54) return format("first buy should double 27 -> 54 (got +%d)", static_cast<int>(got));
    gems = get_int(sg.data, "gems");
    // The bonus was used up by the first buy, so the same pack now pays the plain 27.
    if (!store.fake_buy("gems_27").empty() || get_int(sg.data, "gems") - gems != 27 || store.first_bonus("gems_27"))
        return "second buy should pay 27";
    int64_t tickets = sg.item_count("summon_ticket");
    if (!store.fake_buy("starter_pack").empty() || sg.item_count("summon_ticket") - tickets != 10 ||
        !store.owned_once("starter_pack"))
        return "starter pack not granted";
    // Here an empty answer is the failure: a pack that is already owned must be refused.
    if (store.fake_buy("starter_pack").empty()) return "starter pack sold twice";
    (void)store.fake_buy("monthly_pass");
    int64_t days = store.pass_days_left();
    // The pass has just begun, so its running day may or may not be counted.
    if (days != 29 && days != 30) return format("pass days %d", static_cast<int>(days));
    (void)store.fake_buy("monthly_pass");
    days = store.pass_days_left();
    // The second pass must extend the first, not restart it.
    if (days < 59) return format("pass should stack to 60 days (got %d)", static_cast<int>(days));
    // An old date makes the login count as the first of a new day, which is when the pass mail is
    // due.
    sg.data["login"]["last_day"] = "2000-01-01";
    (void)missions.check_login();
    bool mailed = false;
    for (const auto& mail : get_list(sg.data, "mail")) mailed = mailed || starts_with(get_str(mail, "title"), "Monthly pass");
    if (!mailed) return "no monthly pass mail on login";
    return "";
}

}  // namespace

std::vector<SelfCheckSuite::Check> TestStore::checks() {
    return {
        with_services("test_fake_purchases_follow_the_rules",
                      [] {
                          // The check returns from many places, so the save is reset out here,
                          // where every outcome passes through.
                          std::string failure = fake_purchases_follow_the_rules(*save(), *store(), *missions());
                          save()->reset();
                          return failure;
                      }),
    };
}

}  // namespace vt
