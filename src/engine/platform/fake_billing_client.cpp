/*
 * Plays a billing service by hand: calls are recorded in public fields, and the play_ methods wrap
 * plain test values in records and emit them on the inherited signals. Nothing is linked
 * automatically, so purchase() only logs the flow and returns start_answer; the test must call
 * play_update() itself to deliver an outcome.
 */
#include "engine/platform/fake_billing_client.h"

namespace vt {

Record FakeBillingClient::purchase(const std::string& product_id) {
    // Pairs the product with the account set last, or an empty one if none was set.
    flows.push_back({product_id, _account});
    return start_answer;
}

void FakeBillingClient::play_connected() {
    // Set before the signal, so a listener that asks is_ready() gets true.
    ready = true;
    connected.emit();
}

void FakeBillingClient::play_prices(const std::vector<std::pair<std::string, std::string>>& prices) {
    Record list = Record::array();
    for (const auto& [id, price] : prices) {
        // The price sits in a one-element offer list, as real details can hold several offers.
        Record offer = Record{{"formatted_price", price}};
        list.push_back(Record{{"product_id", id}, {"one_time_purchase_offer_details_list", Record::array({offer})}});
    }
    product_details.emit(Record{{"product_details", list}});
}

void FakeBillingClient::play_owned(const std::vector<Record>& purchases) {
    Record list = Record::array();
    for (const Record& p : purchases) list.push_back(p);
    owned_purchases.emit(Record{{"purchases", list}});
}

void FakeBillingClient::play_update(int response_code, const std::vector<Record>& purchases,
                                    const std::string& debug_message) {
    Record list = Record::array();
    for (const Record& p : purchases) list.push_back(p);
    purchase_updated.emit(
        Record{{"response_code", response_code}, {"debug_message", debug_message}, {"purchases", list}});
}

Record FakeBillingClient::purchase_record(const std::string& product_id, const std::string& token, int state,
                                          const std::string& order_id) {
    return Record{{"purchase_state", state},
                  {"product_ids", Record::array({product_id})},
                  {"purchase_token", token},
                  {"order_id", order_id}};
}

}  // namespace vt
