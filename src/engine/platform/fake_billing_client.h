// FakeBillingClient: a scriptable billing service for tests. It records every call Store makes
// (connections, detail and purchase queries, started flows with their account, consumed tokens)
// and lets a test play the service's events: a connection, product details, owned purchases and
// purchase updates, each in the plug-in's record shape.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/billing_client.h"

namespace vt {

class FakeBillingClient : public BillingClient {
public:
    // One started purchase flow.
    struct Flow {
        std::string product_id;
        std::string account_id;
    };

    void start_connection() override { ++connects; }
    bool is_ready() const override { return ready; }
    void query_product_details(const std::vector<std::string>& product_ids) override {
        detail_queries.push_back(product_ids);
    }
    void query_purchases() override { ++purchase_queries; }
    void set_obfuscated_account_id(const std::string& account_id) override { _account = account_id; }
    Record purchase(const std::string& product_id) override;
    void consume_purchase(const std::string& purchase_token) override { consumed.push_back(purchase_token); }

    // Marks the service ready and emits `connected`.
    void play_connected();
    // Emits product details giving each (product id, formatted price) pair one one-time offer.
    void play_prices(const std::vector<std::pair<std::string, std::string>>& prices);
    void play_owned(const std::vector<Record>& purchases);
    void play_update(int response_code, const std::vector<Record>& purchases = {},
                     const std::string& debug_message = "");

    // A purchase record: "purchase_state" (1 = purchased), "product_ids", "purchase_token", "order_id".
    static Record purchase_record(const std::string& product_id, const std::string& token, int state = 1,
                                  const std::string& order_id = "GPA.0001");

    bool ready = false;
    // What purchase() answers.
    Record start_answer = Record{{"response_code", 0}, {"debug_message", ""}};
    int connects = 0;
    int purchase_queries = 0;
    std::vector<std::vector<std::string>> detail_queries;
    std::vector<Flow> flows;
    std::vector<std::string> consumed;

private:
    std::string _account;
};

}  // namespace vt
