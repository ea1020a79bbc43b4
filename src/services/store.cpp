/*
 * Sells the catalog's products and records what was bought in the save document. A real purchase
 * passes through buy(), the billing client's update event and deliver(), which asks the server
 * before finish() grants the goods; a local grant goes from fake_buy() straight to finish().
 * Purchases reported as owned after a connection enter deliver() too, so an interrupted one is
 * taken up again. Three guards prevent doubles: _busy for the open flow, _confirming for tokens
 * being confirmed, and the saved token list for goods already granted. Consuming the purchase
 * comes last, after the save.
 */
#include "services/store.h"

#include <algorithm>
#include <cmath>

#include "engine/core/build_flags.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "services/missions.h"
#include "services/net.h"
#include "services/progress.h"
#include "services/service_links.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {

constexpr const char* GRANTED_KEY = "granted_tokens";
// What a purchase update without a code means: an error of the service.
constexpr int64_t CODE_MISSING = 6;

}  // namespace

// A missing file leaves the catalog empty without a log line, while malformed content is logged.
// Entries that are not objects are skipped, so the rest of the class can treat each product as a
// record.
Store::Store() : Node(NAME) {
    std::string path = data_path(PRODUCTS_FILE);
    auto text = read_file(path);
    if (!text) return;
    auto parsed = parse_json(*text);
    if (!parsed || !parsed->is_array()) {
        log_warn("products file %s is not a JSON list; no products", path.c_str());
        return;
    }
    for (const Record& p : *parsed)
        if (p.is_object()) products.push_back(p);
}

void Store::_enter_tree() {
    if (auto client = BillingClient::platform()) set_billing(std::move(client));
}

// A null client detaches billing. _busy is reset because the flow of the former client will no
// longer report here.
void Store::set_billing(std::unique_ptr<BillingClient> client) {
    _billing = std::move(client);
    _busy = false;
    if (!_billing) return;
    // The handlers are connected before start_connection(), so an event raised during that call is
    // not missed.
    _billing->connected.connect(this, [this] { _on_connected(); });
    _billing->product_details.connect(this, [this](const Record& e) { _on_product_details(e); });
    _billing->owned_purchases.connect(this, [this](const Record& e) { _on_owned(e); });
    _billing->purchase_updated.connect(this, [this](const Record& e) { _on_update(e); });
    _billing->start_connection();
}

bool Store::fake(bool developer_build) const {
    // Local grants exist only in developer builds: a released game ignores the setting.
    if (!developer_build) return false;
    const Record& settings = get_ref(save_data(), "settings");
    return get_bool(settings, "fake_store");
}

bool Store::available() const { return fake() || (_billing && _billing->is_ready()); }

// Checks run from the catalog to the network, and the local grant comes before the billing checks
// so it works without a client. The message is returned rather than emitted through announced.
Task<std::string> Store::buy(std::string id) {
    Record p = product(id);
    if (p.empty()) co_return "Unknown product";
    if (owned_once(id)) co_return "Already bought";
    if (_busy) co_return "A purchase is in progress";
    if (fake()) co_return fake_buy(id);
    if (!_billing) co_return "Purchases need the Google Play version of the game";
    if (!_billing->is_ready()) {
        _billing->start_connection();
        co_return "Connecting to Google Play: try again in a moment";
    }
    Net* net = singleton<Net>();
    if (!net || !co_await net->ensure_account()) co_return "Can't reach the server: check your connection";
    // A second press may have opened a flow, or the client gone, while the account was made.
    if (_busy) co_return "A purchase is in progress";
    if (!_billing) co_return "Purchases need the Google Play version of the game";
    _billing->set_obfuscated_account_id(get_str(net->account(), "id"));
    // Set before purchase() so that an update arriving during that call can still clear it.
    _busy = true;
    Record answer = _billing->purchase(id);
    // An answer without a code counts as a failure. A flow that did not start must release _busy
    // here, or each later buy() would be refused until some update came.
    if (get_int(answer, "response_code", CODE_MISSING) != 0) {
        _busy = false;
        std::string why = get_str(answer, "debug_message");
        co_return format("Google Play: %s", why.empty() ? std::string("purchase failed") : why);
    }
    co_return "";
}

std::string Store::fake_buy(std::string_view id) {
    Record p = product(id);
    if (p.empty()) return "Unknown product";
    if (owned_once(id)) return "Already bought";
    const std::string kind = get_str(p, "kind");
    Record reward = Record::object();
    if (kind == "gems") {
        // A pack of 100 gems gives 200 the first time and 100 afterwards. This must be worked out
        // before finish(), which adds the id to "bought" and so ends the bonus.
        reward["gems"] = get_int(p, "gems") * (first_bonus(id) ? 2 : 1);
    } else if (kind == "starter") {
        reward = get_map(p, "reward");
    } else if (kind == "pass") {
        reward["gems"] = get_int(p, "gems_now");
    }
    // The 1 only tells finish() that there is a pass to extend; being local, the real end is
    // computed there. -1 leaves the pass untouched.
    finish(p, reward, kind == "pass" ? 1 : -1, true, true);
    return "";
}

void Store::finish(const Record& p, const Record& reward, int64_t pass_end, bool announce, bool local) {
    Missions* missions = singleton<Missions>();
    if (missions) missions->grant(reward);
    Record& doc = save_data();
    const std::string id = get_str(p, "id");
    if (!doc["bought"].is_array()) doc["bought"] = Record::array();
    // Each id is listed once, however often the product is bought; first_bonus() and owned_once()
    // only ask whether it is there.
    if (!list_has(doc["bought"], Record(id))) doc["bought"].push_back(id);
    if (get_str(p, "kind") == "pass" && pass_end > 0) {
        int64_t end = pass_end;
        if (local || fake()) {
            // Local passes stack: a new one starts where the running one ends.
            int64_t now = static_cast<int64_t>(std::floor(clock().unix_time()));
            // With a pass ending one day from now, a 30-day pass ends 31 days from now. If the old
            // end has passed, the maximum picks now, so no days are lost to the gap.
            end = std::max(get_int(doc, "pass_until"), now) + get_int(p, "days", 30) * DAY_SECONDS;
        }
        doc["pass_until"] = end;
    }
    save_document();
    // An empty reward gives no toast, but changed is emitted either way because ownership or the
    // pass may have moved.
    if (announce && !reward.empty()) {
        std::string text = missions ? missions->reward_text(reward) : reward.dump();
        announced.emit(format("%s: %s", get_str(p, "name", id), text), UiTheme::GOOD);
    }
    changed.emit();
}

// The record is taken by value since the coroutine waits on the network after the event's own
// record may be gone. Each early return leaves the purchase unconsumed.
Task<> Store::deliver(Record purchase, bool announce) {
    if (get_int(purchase, "purchase_state") != 1) {
        if (announce) announced.emit("Payment pending: your purchase arrives once it clears", UiTheme::GOOD);
        co_return;
    }
    const Record& ids = get_ref(purchase, "product_ids");
    // Only the first product id of a purchase is used; a missing or odd list reads as an empty id.
    const std::string product_id = ids.is_array() && !ids.empty() && ids[0].is_string() ? ids[0].get<std::string>() : "";
    Record p = product(product_id);
    if (p.empty()) {
        log_warn("STORE a purchase of \"%s\", which the catalog lacks, is left alone", product_id.c_str());
        co_return;
    }
    const std::string token = get_str(purchase, "purchase_token");
    if (token.empty()) {
        log_warn("STORE a purchase of %s without a token cannot be confirmed", product_id.c_str());
        co_return;
    }
    // The same purchase may arrive twice at once (an update and the owned list): one confirmation.
    if (_confirming.count(token)) co_return;
    Net* net = singleton<Net>();
    if (!net) co_return;
    // Inserted before the first wait, so a second delivery of the same token stops at the check
    // above. From here on, each way out has to erase it, or the token could not be confirmed again
    // in this run.
    _confirming.insert(token);
    bool has_account = co_await net->ensure_account();
    if (!has_account) {
        _confirming.erase(token);
        co_return;  // unconsumed: the next connection's owned purchases bring it back
    }
    Record body = Record{{"platform", "google"},
                         {"product_id", product_id},
                         {"token", token},
                         {"order_id", get_str(purchase, "order_id")}};
    Record r = co_await net->call_api("POST", "/api/purchase", body);
    // Nothing waits between this line and the marking of the token, so a second delivery cannot
    // slip in between.
    _confirming.erase(token);
    const Record& answer = get_ref(r, "data");
    if (!get_bool(r, "ok")) {
        if (announce) {
            std::string why = get_str(answer, "error");
            if (why.empty()) why = std::to_string(get_int(r, "code"));
            announced.emit(format("Couldn't confirm the purchase yet: it will arrive automatically (%s)", why),
                           UiTheme::BAD);
        }
        co_return;
    }
    const int64_t pass_until = get_int(answer, "pass_until");
    // Both tests are needed: the server may know a purchase this save does not, and this save may
    // hold a token the server reports as new.
    if (!get_bool(answer, "already") && !_granted(token)) {
        _mark_granted(token);  // written by finish's save together with the goods
        finish(p, get_map(answer, "reward"), pass_until, announce);
    } else if (pass_until > 0) {
        // Confirmed before (on this device or another): no goods, but the pass end is the server's.
        save_data()["pass_until"] = pass_until;
        save_document();
        changed.emit();
    }
    // Consumed only after the goods are saved. If the game stops before this line, the purchase
    // comes back, its token is found and only the consuming is repeated. The client is tested
    // again because it may have been removed during the waits.
    if (_billing) _billing->consume_purchase(token);
}

// Returns a copy. For an unknown id the empty object lets callers read fields with their defaults
// instead of handling a null.
Record Store::product(std::string_view id) const {
    for (const Record& p : products)
        if (get_str(p, "id") == id) return p;
    return Record::object();
}

std::string Store::price_text(std::string_view id) const {
    auto it = _prices.find(id);
    if (it != _prices.end()) return it->second;
    return format("$%.2f", get_real(product(id), "price_usd", 0.0));
}

// An unknown product has no kind and so gets no bonus.
bool Store::first_bonus(std::string_view id) const {
    Record p = product(id);
    return get_str(p, "kind") == "gems" && !list_has(get_ref(save_data(), "bought"), Record(std::string(id)));
}

bool Store::owned_once(std::string_view id) const {
    Record p = product(id);
    return get_bool(p, "once") && list_has(get_ref(save_data(), "bought"), Record(std::string(id)));
}

// 90000 seconds left is about 1.04 days and shows as 2; a single second shows as 1. Without
// Progress, the device clock stands in for server time.
int64_t Store::pass_days_left() const {
    int64_t until = get_int(save_data(), "pass_until");
    if (until <= 0) return 0;
    const Progress* progress = singleton<Progress>();
    int64_t now = progress ? progress->server_now() : static_cast<int64_t>(std::floor(clock().unix_time()));
    int64_t days = static_cast<int64_t>(std::ceil(static_cast<double>(until - now) / 86400.0));
    return days > 0 ? days : 0;
}

// Runs on each connection: prices are refreshed, and the owned purchases bring back those not yet
// consumed.
void Store::_on_connected() {
    if (!_billing) return;
    std::vector<std::string> ids;
    for (const Record& p : products) ids.push_back(get_str(p, "id"));
    _billing->query_product_details(ids);
    _billing->query_purchases();
}

void Store::_on_product_details(const Record& event) {
    const Record& list = get_ref(event, "product_details");
    if (!list.is_array()) return;
    for (const Record& d : list) {
        const Record& offers = get_ref(d, "one_time_purchase_offer_details_list");
        // Checked before offers[0] is read. A product without an offer or a price keeps its
        // earlier price, or the catalog's.
        if (!offers.is_array() || offers.empty()) continue;
        std::string id = get_str(d, "product_id"), price = get_str(offers[0], "formatted_price");
        if (!id.empty() && !price.empty()) _prices[id] = price;
    }
    changed.emit();
}

void Store::_on_owned(const Record& event) {
    const Record& list = get_ref(event, "purchases");
    if (!list.is_array()) return;
    // Each purchase is delivered by its own task, without toasts, because the player did not just
    // ask for it.
    for (const Record& p : list)
        if (p.is_object()) spawn(deliver(p, false));
}

void Store::_on_update(const Record& event) {
    // Cleared before the code is looked at, so a failed or abandoned flow also frees buy().
    _busy = false;
    const int64_t code = get_int(event, "response_code", CODE_MISSING);
    // Code 1 ends the flow without a message; other codes except 0 are shown to the player.
    if (code == 1) return;
    if (code != 0) {
        std::string why = get_str(event, "debug_message");
        if (why.empty()) why = std::to_string(code);
        announced.emit(format("Purchase failed (%s)", why), UiTheme::BAD);
        return;
    }
    const Record& list = get_ref(event, "purchases");
    if (!list.is_array()) return;
    for (const Record& p : list)
        if (p.is_object()) spawn(deliver(p, true));
}

bool Store::_granted(const std::string& token) const {
    return list_has(get_ref(save_data(), GRANTED_KEY), Record(token));
}

// Changes the document only; the caller must see that it is saved.
void Store::_mark_granted(const std::string& token) {
    Record& doc = save_data();
    // Indexing a missing key yields a null entry, which is turned into a list before the first
    // token is added.
    if (!doc[GRANTED_KEY].is_array()) doc[GRANTED_KEY] = Record::array();
    doc[GRANTED_KEY].push_back(token);
}

}  // namespace vt
