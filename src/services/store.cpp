#include "services/store.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "services/progress.h"
#include "services/service_links.h"
#include "services/singleton.h"

namespace vt {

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

Record Store::product(std::string_view id) const {
    for (const Record& p : products)
        if (get_str(p, "id") == id) return p;
    return Record::object();
}

int64_t Store::pass_days_left() const {
    int64_t until = get_int(save_data(), "pass_until");
    if (until <= 0) return 0;
    const Progress* progress = singleton<Progress>();
    int64_t now = progress ? progress->server_now() : static_cast<int64_t>(std::floor(clock().unix_time()));
    int64_t days = static_cast<int64_t>(std::ceil(static_cast<double>(until - now) / 86400.0));
    return days > 0 ? days : 0;
}

}  // namespace vt
