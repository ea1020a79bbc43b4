#include "services/gacha.h"

#include "engine/core/clock.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

Record* Gacha::monthly() {
    auto* save = singleton<SaveGame>();
    if (!save) return nullptr;
    Record& gacha = save->data["gacha"];
    if (!gacha.is_object()) gacha = Record::object();
    Record& m = gacha["monthly"];
    std::string month = clock().local_month();
    if (!m.is_object() || get_str(m, "month") != month)
        m = Record{{"month", month}, {"points", 0}, {"claimed", Record::array()}};
    return &m;
}

void Gacha::add_monthly_points(int64_t n) {
    Record* m = monthly();
    if (m) (*m)["points"] = get_int(*m, "points") + n;
}

}  // namespace vt
