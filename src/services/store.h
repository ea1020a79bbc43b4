// Store: real-money products (gem packs, a once-only starter bundle, the monthly pass) and their
// purchase. The catalog is "data/products.json" (optional: missing or malformed reads as empty).
//
// A real purchase runs through the platform's billing service (BillingClient; none on desktop):
// buy() opens the flow, the service's purchase update brings the outcome, and each paid purchase is
// confirmed by the game server ("/api/purchase" through Net) before anything is granted, then
// consumed so the product can be bought again. A purchase whose confirmation failed stays
// unconsumed and comes back with the owned purchases of the next connection. The tokens granted so
// far are kept in the save ("granted_tokens"), so a purchase whose answer was lost and that the
// server confirms again is never granted twice. The developer setting "fake_store" grants products
// locally (fake_buy) without billing or server.
//
// Neighbours: SaveGame (the document: "bought", "pass_until", the settings), Missions (grant and
// reward texts; it also mails the pass's daily gems), Net (account and confirmation), Progress (server
// time for the pass). Toasts go out through `announced`; the app shows them on the current screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/build_flags.h"
#include "engine/core/color.h"
#include "engine/core/records.h"
#include "engine/platform/billing_client.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

namespace vt {

class Store : public Node {
public:
    static constexpr const char* NAME = "Store";
    static constexpr const char* PRODUCTS_FILE = "data/products.json";
    static constexpr int64_t DAY_SECONDS = 86400;

    // Reads the products catalog.
    Store();

    // The Product records in catalog order.
    Record products = Record::array();

    // Connects the platform's billing service when there is one.
    void _enter_tree() override;
    // Takes a billing client (the platform's, or a fake in tests), listens to its events and starts
    // connecting.
    void set_billing(std::unique_ptr<BillingClient> client);
    BillingClient* billing() const { return _billing.get(); }

    // The developer setting "fake_store"; always false in a release build (the parameter lets a test
    // ask as either kind of build).
    bool fake(bool developer_build = DEVELOPER_BUILD) const;
    // Purchases can be made: the developer setting is on, or the billing service is ready.
    bool available() const;
    // A purchase flow is open (from its start until the next purchase update).
    bool busy() const { return _busy; }

    // "" when the flow started (or a local grant was made), else the player's message.
    Task<std::string> buy(std::string id);
    // Grants a product locally: "" or the message of buy's first two checks.
    std::string fake_buy(std::string_view id);

    // The first product with that id, or an empty record.
    Record product(std::string_view id) const;
    // The billing service's local price when known, else "$%.2f" of the catalog's "price_usd".
    std::string price_text(std::string_view id) const;
    // A gem pack never bought: its next purchase is doubled.
    bool first_bonus(std::string_view id) const;
    // A once-only product already bought.
    bool owned_once(std::string_view id) const;
    // Whole days left on the pass: the larger of 0 and the ceiling of ("pass_until" - server time) / 86400.
    int64_t pass_days_left() const;

    // Confirms one purchase record with the server and grants it; announce: toast the outcome.
    Task<> deliver(Record purchase, bool announce);
    // Grants a product: the reward, "bought", the pass end (pass_end > 0), a save, the toast, changed.
    // A local grant (fake_buy, or any grant under the developer setting) stacks a pass from its
    // current end instead of taking pass_end as the end.
    void finish(const Record& product, const Record& reward, int64_t pass_end, bool announce, bool local = false);

    // Prices, ownership or the pass changed.
    Signal<> changed;
    // A message for the player with its colour (GOOD for success, BAD for failure).
    Signal<std::string, Color> announced;

private:
    void _on_connected();
    void _on_product_details(const Record& event);
    void _on_owned(const Record& event);
    void _on_update(const Record& event);
    bool _granted(const std::string& token) const;
    void _mark_granted(const std::string& token);

    std::unique_ptr<BillingClient> _billing;
    std::map<std::string, std::string, std::less<>> _prices;
    bool _busy = false;
    // Tokens whose confirmation is on its way.
    std::set<std::string> _confirming;
};

}  // namespace vt
