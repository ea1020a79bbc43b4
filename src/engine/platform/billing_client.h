// BillingClient: the game's view of a platform billing service (Google Play on Android), reached
// through a billing plug-in. Only the calls Store makes and the four events it listens to are here,
// with the plug-in's own record keys ("response_code", "purchases", "purchase_token", ...), so a
// platform form is a thin adapter. Desktop machines have no billing service: platform() gives
// nullptr there and Store takes its "not on Android" paths. FakeBillingClient plays the events in
// tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/records.h"
#include "engine/scene/signal.h"

namespace vt {

class BillingClient {
public:
    virtual ~BillingClient() = default;

    // The billing service of this platform, or nullptr where there is none (every desktop build).
    static std::unique_ptr<BillingClient> platform();

    // Starts connecting to the service; `connected` follows when it succeeds.
    virtual void start_connection() = 0;
    virtual bool is_ready() const = 0;
    // Asks for the details of one-time products; answered by `product_details`.
    virtual void query_product_details(const std::vector<std::string>& product_ids) = 0;
    // Asks for the player's owned one-time purchases; answered by `owned_purchases`.
    virtual void query_purchases() = 0;
    // The account the next purchase flow is tied to (the service's obfuscated account id).
    virtual void set_obfuscated_account_id(const std::string& account_id) = 0;
    // Opens the purchase flow: {"response_code" (0 = started), "debug_message"}. The outcome comes
    // later through `purchase_updated`.
    virtual Record purchase(const std::string& product_id) = 0;
    // Consumes a delivered purchase so the product can be bought again.
    virtual void consume_purchase(const std::string& purchase_token) = 0;

    Signal<> connected;
    // {"product_details": [{"product_id", "one_time_purchase_offer_details_list": [{"formatted_price"}]}]}
    Signal<Record> product_details;
    // {"purchases": [purchase records]}
    Signal<Record> owned_purchases;
    // {"response_code" (0 success, 1 cancelled, other error), "debug_message", "purchases"}
    Signal<Record> purchase_updated;
};

}  // namespace vt
