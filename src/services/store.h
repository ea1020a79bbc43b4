// Store: real-money products (gem packs, a once-only starter bundle, the monthly pass). So far it
// holds the products catalog ("data/products.json", optional: missing or malformed reads as empty)
// and the days left on the monthly pass, which the daily login reads to mail the pass's gems; the
// purchase flow (billing, server confirmation, local developer grants) joins it in its own change.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Store : public Node {
public:
    static constexpr const char* NAME = "Store";
    static constexpr const char* PRODUCTS_FILE = "data/products.json";

    // Reads the products catalog.
    Store();

    // The Product records in catalog order.
    Record products = Record::array();

    // The first product with that id, or an empty record.
    Record product(std::string_view id) const;
    // Whole days left on the pass: the larger of 0 and the ceiling of ("pass_until" - server time) / 86400.
    int64_t pass_days_left() const;
};

}  // namespace vt
